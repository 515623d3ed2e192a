// Files as the window reads them: each read through the one descriptor
// that passed the regular-file check, so that a shown file replaced by a
// FIFO blocks nothing; pixels and frames bounded before memory is taken;
// and a picture that cannot be read said to be one before the raw settings
// are offered.
#include "exifjpeg.h"
#include "fifo_watch.h"
#include "kvt/picturecodecs.h"
#include "kvt/rawload.h"
#include "kvt/tests/exhaustedmemory.h"
#include "kvt/tests/greytiff.h"
#include "kvt/tests/largestallocation.h"
#include "rawanswer.h"
#include "thumbnail/thumbnailview.h"
#include "windowfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QTest>

#include <opencv2/imgcodecs.hpp>

#include <sys/stat.h>

namespace {

void writeBytes(const QString& path, const std::vector<uchar>& bytes)
{
    writeFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
}

} // namespace

class FileReadsTest : public QObject, private WindowFixture {
    Q_OBJECT

    bool open(QString file) { return mWindow->fileOpen(file, false); }

    // Replaces the file by a FIFO of the same name.
    void becomeFifo(const QString& file)
    {
        QVERIFY(QFile::remove(file));
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    }

private slots:
    void initTestCase() { start(); }
    void cleanupTestCase() { stop(); }
    void init()
    {
        reset();
        settings().remove("maxPixels");
    }

    void damagedPicturesAreSaidBeforeTheRawSettings()
    {
        std::vector<uchar> png, bmp;
        QVERIFY(cv::imencode(".png", cv::Mat(480, 640, CV_8UC3, cv::Scalar(1, 2, 3)), png));
        QVERIFY(cv::imencode(".bmp", cv::Mat(48, 64, CV_8UC3, cv::Scalar(1, 2, 3)), bmp));
        png.resize(69);
        bmp.resize(bmp.size() / 2);
        const struct {
            QString name;
            std::vector<uchar> bytes;
            QString format;
        } cases[] = {{path("cut.png"), png, "PNG"}, {path("cut.bmp"), bmp, "BMP"}};
        for (const auto& c : cases) {
            mModal.clear();
            writeBytes(c.name, c.bytes);
            int dialogsBeforeBox = -1;
            mModal.whileBoxOpen = [this, &dialogsBeforeBox] { dialogsBeforeBox = mModal.dialogs.size(); };
            QVERIFY(!open(c.name));
            QCOMPARE(mModal.boxLines(),
                     QStringList({"Error: Vantorel failed to open " + c.name + "!!!\nIt starts as a " + c.format
                                  + " picture but cannot be decoded: it is damaged or cut short."}));
            QCOMPARE(dialogsBeforeBox, 0);
            QCOMPARE(mModal.dialogs.size(), 1);
            QCOMPARE(mModal.dialogs[0].title, QString("Raw Image Settings"));
        }
    }

    // An intact picture is not called damaged when memory runs out, nor
    // offered as a raw dump: no raw settings would make it smaller.
    void aPictureThatMemoryCannotHoldIsSaidSo()
    {
        const QString picture = path("large.png");
        QVERIFY(cv::imwrite(picture.toStdString(), cv::Mat(480, 640, CV_8UC3, cv::Scalar(1, 2, 3))));
        // The codecs load, and hold their readers to the limits, first.
        KvtFrame loaded;
        QVERIFY(kvtLoadImage(QFile::encodeName(picture).constData(), loaded));
        {
            const ExhaustedMemory exhausted(640 * 480 - 1);
            QVERIFY(!open(picture));
        }
        QCOMPARE(mModal.boxLines(),
                 QStringList({"Error: Vantorel failed to open " + picture
                              + "!!!\nThere is not enough memory to decode its picture of 640 x "
                                "480 pixels."}));
        QVERIFY(mModal.dialogs.isEmpty());
    }

    void readsOfAShownFileReplacedByAFifoNeverWait()
    {
        const QString shot = path("shot.jpg");
        writeFile(shot, jpegWithExif());
        QVERIFY(open(shot));
        becomeFifo(shot);

        QAction rgb;
        rgb.setData("RGB");
        connect(&rgb, &QAction::triggered, mWindow, &Vantorel::onSelectComponent);
        mModal.dialogAnswer = [](QDialog* dialog) {
            dialog->findChildren<QCheckBox*>().first()->setChecked(false);
            return int(QDialog::Accepted);
        };
        const QList<std::pair<const char*, std::function<void()>>> reads = {
            {"Exif", [this] { mWindow->onShowExif(); }},
            // The picture shown again with its caption's Exif.
            {"component selection", [&rgb] { rgb.trigger(); }},
            {"frame shown again", [this, shot] { mWindow->showFrame(0, shot, ImageInput); }},
        };
        for (const auto& [name, read] : reads) {
            FifoWatch watch(QFile::encodeName(shot).toStdString());
            QVERIFY2(!watch.waited(read), name);
        }

        // A 16-bit grey PNG asked for its settings again.
        const QString grey16 = path("grey16.png");
        QVERIFY(cv::imwrite(grey16.toStdString(), cv::Mat(30, 40, CV_16UC1, cv::Scalar(900))));
        mModal.dialogAnswer = [](QDialog*) { return int(QDialog::Accepted); };
        QVERIFY(open(grey16));
        QCOMPARE(mWindow->mInputType[0], int(PngRawInput));
        becomeFifo(grey16);
        FifoWatch watch(QFile::encodeName(grey16).toStdString());
        bool nothingRead = false;
        QVERIFY(!watch.waited([&] { nothingRead = mWindow->onRawSettings().empty(); }));
        QVERIFY(nothingRead);
    }

    // Asked again for its settings, a raw dump that is gone or has become
    // something else says so.
    void rawSettingsOfAFileNoLongerThereSayWhy()
    {
        const QString dump = path("bayer_8x8.raw");
        writeFile(dump, QByteArray(8 * 8 * 2, '\x10'));
        mModal.dialogAnswer = rawAnswer(8, 8, "Raw(Bayer)", 0, 1);
        QVERIFY(open(dump));
        const struct {
            const char* what;
            std::function<void()> make;
            QString why;
        } cases[] = {
            {"a FIFO", [this, dump] { becomeFifo(dump); }, "not a regular file"},
            {"removed", [dump] { QFile::remove(dump); }, "No such file or directory"},
        };
        for (const auto& c : cases) {
            c.make();
            mModal.clear();
            mModal.dialogAnswer = [](QDialog*) { return int(QDialog::Accepted); };
            QVERIFY2(mWindow->onRawSettings().empty(), c.what);
            QCOMPARE(mModal.boxLines(),
                     QStringList({"Error: Failed to load raw image!!!\n" + dump + " cannot be read: " + c.why + "."}));
        }
    }

    void picturesPastTheLimitAreRefusedBeforeAnyLargeAllocation()
    {
        // The first sizes of a TIFF are the ones libtiff decodes: 20000 x
        // 20000, 1.2 GB as 8-bit BGR, in a file of 1.2 MB.
        const QString tiff = path("dup.tif");
        writeBytes(tiff, greyTiff({{256, 20000}, {256, 40}, {257, 20000}, {257, 30}}, 1200 * 1000));
        const LargestAllocation largest;
        QVERIFY(!open(tiff));
        QCOMPARE(mModal.boxes.size(), 1);
        QVERIFY(mModal.boxes[0].text.contains("its pictures of 20000 x 20000 pixels are more than the 300000000"));
        QVERIFY(mModal.dialogs.isEmpty());
        if (largest.available())
            QVERIFY(largest.bytes() < size_t(16) << 20);

        // A setting past what the readers read counts as that much.
        settings().setValue("maxPixels", qint64(1) << 40);
        QCOMPARE(Vantorel::maxPixels(), kvtPictureReadersMaxPixels);
    }

    void rawFramesPastTheStripGetNoCell()
    {
        // 10001 grey frames of 8 x 8: the strip holds frames 0 to 9999.
        const QString file = path("frames.yuv");
        QByteArray frames(8 * 8 * (DecodeThread::MaxItems + 1), '\x40');
        writeFile(file, frames);
        mModal.dialogAnswer = rawAnswer(8, 8, "YUV", 4);
        QVERIFY(open(file));
        QTRY_VERIFY_WITH_TIMEOUT(decodingDone(*mWindow, file), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(mWindow->mThumbnailView->getFrameCount(file), DecodeThread::MaxItems, 10000);
        ViewID cell;
        QVERIFY(mWindow->mThumbnailView->getCellVid(file, DecodeThread::MaxItems - 1, cell));
        QVERIFY(!mWindow->mThumbnailView->getCellVid(file, DecodeThread::MaxItems, cell));
    }
};

QTEST_MAIN(FileReadsTest)
#include "filereads_test.moc"
