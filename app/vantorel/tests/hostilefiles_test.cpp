// Files made to freeze or swamp the window: FIFOs and other things that are
// not regular files, tiny files declaring huge pictures, frames of extreme
// shapes and cut 16-bit PNGs. Each is refused with a message, or shown
// within bounds, and leaves the window as it was.
#include "claimed_size.h"
#include "kvt/tests/claimedjpeg.h"
#include "rawanswer.h"
#include "thumbnail/thumbnail.h"
#include "thumbnail/thumbnailview.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"
#include "windowfixture.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <opencv2/imgcodecs.hpp>

#include <sys/stat.h>

namespace {

// Writes the bytes to path, replacing any file there; the open is verified so that a scratch
// folder that cannot be written shows up as a failure.
void writeFile(const QString& path, const std::vector<uchar>& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

} // namespace

// Every slot runs against the one window started in initTestCase; init calls reset and drops any
// maxPixels setting, so a limit one slot sets does not reach the next.
class HostileFilesTest : public QObject, private WindowFixture {
    Q_OBJECT

    // What a refused file must leave alone.
    struct State {
        QString file;
        QString title;
        // Read from the stored recentFileList setting, so a refused file must also stay off the
        // saved list.
        QStringList recent;
        // Addresses of the decoded frame's pixels and of the image panel 0 paints; equal addresses
        // afterwards show that no new picture replaced the kept one, even a picture with the same
        // content.
        const uchar* pixels;
        const uchar* shown;
    };

    // Returns whether the window took the file, with false as the second argument to fileOpen in
    // every slot.
    bool open(QString file) { return mWindow->fileOpen(file, false); }

    // Opens a small picture: the state a refused file must keep.
    State openKeptPicture()
    {
        // An 8 x 8 picture of one colour, small enough to open under every limit these slots set.
        const QString kept = path("kept.png");
        cv::imwrite(kept.toStdString(), cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3)));
        if (!open(kept))
            qWarning("kept.png did not open");
        // Cleared after the kept picture opens, so the slot sees only the boxes and dialogs its
        // hostile file raises.
        mModal.clear();
        return state();
    }
    State state() const
    {
        // Reads frame 0 and panel 0, where the kept picture sits.
        return {mWindow->mCurFile, mWindow->windowTitle(), settings().value("recentFileList").toStringList(),
                mWindow->mFrames[0].mat.data, mWindow->mVideoView->panel(0)->image().constBits()};
    }
    void expectUnchanged(const State& before) const
    {
        const State now = state();
        QCOMPARE(now.file, before.file);
        QCOMPARE(now.title, before.title);
        QCOMPARE(now.recent, before.recent);
        QCOMPARE(now.pixels, before.pixels);
        QCOMPARE(now.shown, before.shown);
    }
    // Builds the exact refusal text expected, using the limit as the window reads it now and the
    // settings file's path, so changing the maxPixels setting changes the expected text too.
    QString tooLarge(const QString& file, int width, int height) const
    {
        return QString("Error: Vantorel does not open %1: its pictures of %2 x %3 pixels are more than the %4 "
                       "pixels it is set to show.\nThe limit is the setting maxPixels in %5.")
            .arg(file)
            .arg(width)
            .arg(height)
            .arg(Vantorel::maxPixels())
            .arg(settings().fileName());
    }

private slots:
    void initTestCase() { start(); }
    void cleanupTestCase() { stop(); }
    void init()
    {
        reset();
        // Without the setting, the default limit applies, which the raw-size slot's text gives as
        // 300000000 pixels.
        settings().remove("maxPixels");
    }

    void nonRegularFilesAreRefusedOnEveryRoad()
    {
        // The kept picture opens first, so each refusal is checked against a real state rather
        // than an empty window.
        const State before = openKeptPicture();
        QStringList others;
        // One FIFO for each extension, so each reader the window might pick by extension meets a
        // FIFO.
        for (const char* name : {"fifo.png", "fifo.yuv", "fifo.mp4", "fifo.264"}) {
            others << path(name);
            // mkfifo returns 0 on success; mode 0600 lets only this user read or write it.
            QCOMPARE(mkfifo(QFile::encodeName(others.last()).constData(), 0600), 0);
        }
        // A directory whose name looks like a JPEG, refused by the same rule.
        others << path("folder.jpg");
        QVERIFY(QDir().mkdir(others.last()));

        QAction recent;
        // The slot is reached through a real action's triggered signal with the path as its data,
        // the way a recent-file entry carries it.
        connect(&recent, &QAction::triggered, mWindow, &Vantorel::onOpenRecentFile);
        // Three ways in: the Open dialog answered with the path, a recent-file action, and a drop
        // on panel 0; each of the five paths takes every road, fifteen attempts in all.
        const auto roads = {
            std::function<void(const QString&)>([this](const QString& other) {
                mModal.openAnswer = other;
                mWindow->onFileOpen();
            }),
            std::function<void(const QString&)>([&recent](const QString& other) {
                recent.setData(other);
                recent.trigger();
            }),
            std::function<void(const QString&)>([this](const QString& other) {
                QMimeData mime;
                mime.setUrls({QUrl::fromLocalFile(other)});
                // The drag enters before it drops, at the same point, as a real drag delivers
                // them.
                QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(mWindow->mVideoView->panel(0), &enter);
                QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(mWindow->mVideoView->panel(0), &drop);
            }),
        };
        // Opening any of them for reading would block this test until
        // ctest's timeout.
        for (const QString& other : others)
            for (const auto& road : roads) {
                // Cleared for each attempt, so each must raise exactly one box of its own.
                mModal.clear();
                road(other);
                // The box names the path as given, no dialog such as the raw settings follows, and
                // the kept picture stays.
                QCOMPARE(mModal.boxLines(),
                         QStringList({"Error: Vantorel opens only regular files; " + other + " is not one."}));
                QVERIFY(mModal.dialogs.isEmpty());
                expectUnchanged(before);
            }
    }

    void picturesOverThePixelLimitAreRefused()
    {
        const State before = openKeptPicture();
        // 2 kB claiming 400 megapixels: 1.2 GB once decoded.
        const QString huge = path("huge.jpg");
        // jpegClaiming writes a JPEG whose header declares 20000 x 20000; 400000000 pixels exceed
        // the default 300000000.
        writeFile(huge, jpegClaiming(20000, 20000));
        QVERIFY(!open(huge));
        QCOMPARE(mModal.boxLines(), QStringList({tooLarge(huge, 20000, 20000)}));
        QVERIFY(mModal.dialogs.isEmpty());
        expectUnchanged(before);

        // The limit is a setting; the 16-bit PNG road keeps to it as well.
        settings().setValue("maxPixels", 40 * 30 - 1);
        // 40 x 30 is 1200 pixels, one over the limit of 1199 just set, so both the 8-bit and the
        // 16-bit PNG are refused.
        const QString picture = path("picture.png");
        const QString grey16 = path("grey16.png");
        QVERIFY(cv::imwrite(picture.toStdString(), cv::Mat(30, 40, CV_8UC3, cv::Scalar(9, 9, 9))));
        QVERIFY(cv::imwrite(grey16.toStdString(), cv::Mat(30, 40, CV_16UC1, cv::Scalar(900))));
        for (const QString& file : {picture, grey16}) {
            mModal.clear();
            QVERIFY(!open(file));
            QCOMPARE(mModal.boxLines(), QStringList({tooLarge(file, 40, 30)}));
            QVERIFY(mModal.dialogs.isEmpty());
            expectUnchanged(before);
        }
        // At exactly 1200 the same picture opens, so the limit itself is allowed.
        settings().setValue("maxPixels", 40 * 30);
        QVERIFY(open(picture));
        // The work frame holds the picture at its full 40 x 30.
        QCOMPARE(mWindow->mWorkFrame.mat.size(), cv::Size(40, 30));
    }

    void hundredMegapixelPictureOpensAndIsShownWithoutCopies()
    {
        const QString file = path("hundred.jpg");
        // 10000 x 10000 is 100000000 pixels, under the default limit of 300000000.
        writeFile(file, jpegClaiming(10000, 10000));
        QVERIFY(open(file));
        QVERIFY(mModal.boxes.isEmpty());
        QCOMPARE(mWindow->mWorkFrame.mat.size(), cv::Size(10000, 10000));
        // The panel shows the frame's own pixels: no full-size copy.
        YuvWindow* panel = mWindow->mVideoView->panel(0);
        QCOMPARE(panel->image().constBits(), mWindow->mFrames[0].mat.data);
        // Fitted, it holds one small scaled picture, made once for its size.
        QVERIFY(mWindow->mVideoView->getResizable());
        // Under 2000 pixels on each side, the scaled picture is far below the 10000 of the frame.
        const QImage shown = panel->shownImage();
        QVERIFY(shown.width() < 2000 && shown.height() < 2000);
        // Turning fitting on again must not rebuild the scaled picture; an equal cacheKey means
        // the same image.
        mWindow->mVideoView->setResizable(true);
        QCOMPARE(panel->shownImage().cacheKey(), shown.cacheKey());
        // Waits up to 60 s for this file's decoding to end, so it does not run on into the next
        // slot.
        QTRY_VERIFY_WITH_TIMEOUT(decodingDone(*mWindow, file), 60000);
    }

    void videosOverThePixelLimitAreRefused()
    {
        const State before = openKeptPicture();
        // 8000 x 6000 is 48000000 pixels, over this limit of 10000000.
        settings().setValue("maxPixels", 10000000);
        // A few kilobytes whose frames claim 48 megapixels. The AVI's header
        // says so, the FLV's first frame does while the stream is probed:
        // both are refused, and say why, before any picture is decoded.
        for (const char* name : {"declared.avi", "frames.flv"}) {
            const QString file = path(name);
            std::string why;
            // The fifth argument is true for these two files and false for frames.avi below, whose
            // size only its frames claim.
            QVERIFY2(
                writeClipClaiming(file.toStdString(), QFileInfo(file).suffix().toStdString(), 8000, 6000, true, &why),
                why.c_str());
            mModal.clear();
            QVERIFY(!open(file));
            QCOMPARE(mModal.boxLines(), QStringList({tooLarge(file, 8000, 6000)}));
            QVERIFY(mModal.dialogs.isEmpty());
            expectUnchanged(before);
        }
        // Only its frames claim the size: the decoder refuses them as it reads
        // their header, and the file goes on to the raw settings, cancelled.
        const QString frames = path("frames.avi");
        std::string why;
        QVERIFY2(writeClipClaiming(frames.toStdString(), "avi", 8000, 6000, false, &why), why.c_str());
        mModal.clear();
        QVERIFY(!open(frames));
        // Here one box is worded by the decoder rather than by tooLarge, and one dialog follows:
        // the raw settings the file goes on to.
        QCOMPARE(mModal.boxLines().size(), 1);
        QVERIFY2(mModal.boxLines()[0].contains("larger than the 10000000 pixels of the setting maxPixels"),
                 qPrintable(mModal.boxLines()[0]));
        QCOMPARE(mModal.dialogs.size(), 1);
        // Even after the raw settings were shown, the kept picture is still the one displayed.
        expectUnchanged(before);
    }

    void rawSizesOverThePixelLimitAreNotRead()
    {
        const State before = openKeptPicture();
        // Room for one 30000 x 30000 4:2:0 frame, and no blocks on disk.
        const QString file = path("clip_30000x30000.yuv");
        QFile sparse(file);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // The qint64 comes first because 30000 * 30000 * 3 overflows int before the division; the
        // length is 1350000000 bytes, one 4:2:0 frame at one byte a sample.
        QVERIFY(sparse.resize(qint64(30000) * 30000 * 3 / 2));
        sparse.close();
        const QString reason = "Frames of 30000 x 30000 pixels are more than the 300000000 pixels Vantorel is set to "
                               "show (the setting maxPixels).";
        QString size, shownReason;
        // Starts true, so seeing it false proves the answer ran and found OK disabled.
        bool okEnabled = true;
        mModal.dialogAnswer = [&](QDialog* dialog) {
            auto* raw = qobject_cast<RawSettings*>(dialog);
            size = raw->mWidth->text() + "x" + raw->mHeight->text();
            okEnabled = raw->okButton()->isEnabled();
            shownReason = raw->problem();
            return int(QDialog::Accepted); // as if OK could be pressed
        };
        // Although the answer accepts despite the disabled OK, the file is still refused and no
        // frame over the limit is read.
        QVERIFY(!open(file));
        QCOMPARE(size, QString("30000x30000"));
        QVERIFY(!okEnabled);
        QCOMPARE(shownReason, reason);
        // The same reason reaches the error box, after the fixed line about the load failing.
        QCOMPARE(mModal.boxLines(), QStringList({"Error: Failed to load raw image!!!\n" + reason}));
        expectUnchanged(before);
    }

    void thumbnailsOfNarrowFramesAreNotEnlarged()
    {
        // Four 8 x 800 grey frames: their cells were 80 x 8000 pictures.
        const QString file = path("narrow_8x800.yuv");
        // 25600 bytes make four frames of 8 x 800 one-byte samples, 6400 bytes each, every sample
        // 100.
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::WriteOnly));
        raw.write(QByteArray(4 * 8 * 800, char(100)));
        raw.close();
        // Layout index 4 is YUV MONO in the dialog's YUV list, at one byte a pixel, which is why
        // four frames fill the file.
        mModal.dialogAnswer = rawAnswer(8, 800, "YUV", 4);
        QVERIFY(open(file));
        QTRY_VERIFY_WITH_TIMEOUT(decodingDone(*mWindow, file), 20000);
        // Waits until all four frames reach the strip before its cells are counted.
        QTRY_COMPARE(mWindow->mThumbnailView->getFrameCount(file), 4);
        int cells = 0;
        for (const Thumbnail* thumbnail : mWindow->mThumbnailView->findChildren<Thumbnail*>())
            if (thumbnail->viewId().getID() == file) {
                // 18 x 825 is the frame's 8 x 800 with 10 and 25 added, never scaled up.
                QCOMPARE(thumbnail->size(), QSize(8 + 10, 800 + 25));
                ++cells;
            }
        QCOMPARE(cells, 4);
    }

    void cutSixteenBitPngChangesNothing()
    {
        const State before = openKeptPicture();
        const QString file = path("cut16.png");
        // Random 16-bit samples compress poorly, so cutting the file in half ends it inside the
        // pixel data.
        cv::Mat samples(48, 64, CV_16UC1);
        cv::randu(samples, 0, 65535);
        QVERIFY(cv::imwrite(file.toStdString(), samples));
        QFile png(file);
        // Resizing by name truncates the closed file to half its length.
        QVERIFY(png.resize(png.size() / 2));
        QVERIFY(!open(file));
        QCOMPARE(mModal.boxLines(),
                 QStringList({"Error: Vantorel failed to read " + file + ": the PNG is cut short or damaged."}));
        QVERIFY(mModal.dialogs.isEmpty());
        expectUnchanged(before);
        // The kept picture's input type is still ImageInput; the cut file did not switch it.
        QCOMPARE(mWindow->mInputType[0], int(ImageInput));
    }
};

// QTEST_MAIN builds the application and runs each private slot in turn, with init before each one.
QTEST_MAIN(HostileFilesTest)
#include "hostilefiles_test.moc"
