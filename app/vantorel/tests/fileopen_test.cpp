// The road of a file through the real window: open, first frame, thumbnails,
// any frame on request, playback and the recent-file list. Every dialog is
// answered through the modal seam.
#include "audio_clip.h"
#include "exifjpeg.h"
#include "greyclipfile.h"
#include "kvt/framereader.h"
#include "rawanswer.h"
#include "showncolours.h"
#include "thumbnail/thumbnail.h"
#include "thumbnail/thumbnailview.h"
#include "vantorel/decodethread.h"
#include "vantorel/rawsettings.h"
#include "vantorel/vantorel.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"
#include "windowfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <fstream>
#include <functional>

namespace {

// Luma plane of frame k holds 40 + 50k, chroma is neutral.
void writeYuv420(const QString& path, int width, int height, int frames)
{
    // Each frame is a full luma plane followed by one block of neutral chroma half its size, the
    // I420 layout. For 64 x 48 that is 3072 + 1536 = 4608 bytes a frame, so three frames make
    // 13824 bytes.
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (int k = 0; k < frames; ++k) {
        // Frame 0 gets luma 40, frame 1 gets 90 and frame 2 gets 140; the tests compare the shown
        // pixels against these values.
        const std::string luma(size_t(width) * height, char(40 + 50 * k));
        const std::string chroma(size_t(width) * height / 2, char(128));
        out << luma << chroma;
    }
}

// Builds the I420 buffer of a flat frame and lets OpenCV convert it, giving the BGR colour the
// window should show for that luma. Callers compare element 0, blue in BGR order, with the blue of
// the shown pixel.
cv::Vec3b expectedGreyOfYuv(int luma)
{
    // 72 rows of 64: the 48 luma rows, then 24 rows that hold both quarter-size chroma planes, all
    // left at the neutral 128.
    cv::Mat plane(48 * 3 / 2, 64, CV_8UC1, cv::Scalar(128));
    plane.rowRange(0, 48).setTo(luma);
    cv::Mat bgr;
    cv::cvtColor(plane, bgr, cv::COLOR_YUV2BGR_I420);
    // Every pixel of a flat frame converts alike, so pixel (0, 0) stands for the whole picture.
    return bgr.at<cv::Vec3b>(0, 0);
}

// Reads the picture of the source panel, panel 0, at (1, 1) unless told otherwise.
QRgb shownPixel(Vantorel& window, int x = 1, int y = 1)
{
    return window.mVideoView->panel(0)->image().pixel(x, y);
}

QString shownCaption(Vantorel& window)
{
    return window.mVideoView->caption(0)->text();
}

// QVERIFY inside a helper returns from the helper only: a failed resize marks the test failed, but
// the caller goes on.
void truncateFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    QVERIFY(file.resize(bytes));
}

// Where the frames of an MP4 start: after the top-level boxes ahead of its
// "mdat" box and that box's own header.
qint64 mp4FramesStart(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    // Walks the top-level boxes, each starting with a four-byte big-endian size and a four-byte
    // type. For example, a 32-byte "ftyp" at 0 followed by "mdat" at 32 gives 32 + 8 = 40.
    for (qint64 at = 0; at + 8 <= bytes.size();) {
        const auto* box = reinterpret_cast<const uchar*>(bytes.constData() + at);
        // Assembles the big-endian size; the bytes are unsigned, so no sign bits leak into the
        // shifts.
        const qint64 size = qint64(box[0]) << 24 | box[1] << 16 | box[2] << 8 | box[3];
        if (bytes.mid(at + 4, 4) == "mdat")
            return at + 8;
        // ISO base media sizes 0 (box runs to the end) and 1 (64-bit size follows) would not move
        // the walk forward, so any size under 8 gives up with -1 instead of looping.
        if (size < 8)
            return -1;
        at += size;
    }
    // No "mdat" box was found; the caller requires a positive result.
    return -1;
}

// Flat 4:2:0 frames of the given Y, U, V.
void writeFlatYuv420(const QString& path, int width, int height, const QList<QVector<int>>& frames)
{
    // Planar Y, U, V per frame, the chroma planes a quarter of the luma each: 3072 + 768 + 768 =
    // 4608 bytes for 64 x 48. That is the same frame size as writeYuv420, so the same raw answer
    // reads both.
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (const QVector<int>& yuv : frames)
        out << std::string(size_t(width) * height, char(yuv[0]))
            << std::string(size_t(width) * height / 4, char(yuv[1]))
            << std::string(size_t(width) * height / 4, char(yuv[2]));
}

} // namespace

// One window serves every test function. It is started in initTestCase and stopped in
// cleanupTestCase, and reset() runs before each function. A function that needs a window never
// painted stops and starts it itself.
class FileOpenTest : public QObject, private WindowFixture {
    Q_OBJECT
private:
    // The name is taken by value, so nothing fileOpen does with the string it is handed reaches
    // the caller's copy.
    bool open(QString file) { return mWindow->fileOpen(file, false); }
    // Three 64x48 YUV 420 frames, opened through the raw-settings dialog.
    bool openYuvScene(const QString& file)
    {
        // The dialog runs inside fileOpen, so its answer must be in place before opening.
        writeYuv420(file, 64, 48, 3);
        mModal.dialogAnswer = rawAnswer(64, 48, "YUV", 0);
        return open(file);
    }
    // The first label of every dialog run: what it asked for.
    QStringList dialogQuestions() const
    {
        // value(0) yields an empty string for a dialog that recorded no label, instead of
        // asserting.
        QStringList questions;
        for (const RecordingModal::DialogRecord& dialog : mModal.dialogs)
            questions << dialog.labels.value(0);
        return questions;
    }
    // Waits first for the file's decoding to finish, then for the strip to hold the expected
    // number of cells. Slow decoding gets 20 s, the strip 5 s more.
    void waitForThumbnails(const QString& file, int count)
    {
        QTRY_VERIFY_WITH_TIMEOUT(decodingDone(*mWindow, file), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(mWindow->mThumbnailView->getFrameCount(file), count, 5000);
    }

private slots:
    // Starting once per case keeps the window, its decoders and its thumbnail strip alive across
    // test functions.
    void initTestCase() { start(); }
    void cleanupTestCase() { stop(); }
    void init() { reset(); }

    void rawFileThroughTheDialog()
    {
        const QString file = path("scene_64x48.yuv");
        QVERIFY(openYuvScene(file));
        // Exactly one dialog, the raw settings: a .yuv file needs its size and type told.
        QCOMPARE(dialogQuestions(), QStringList({"Please choose settings:"}));
        QCOMPARE(mWindow->mCurFile, file);
        QCOMPARE(mWindow->windowTitle(), file);
        QCOMPARE(mWindow->mInputType[0], int(YuvFileInput));

        // The first frame is on screen at once, with its caption.
        const cv::Vec3b first = expectedGreyOfYuv(40);
        // Frame 0 holds luma 40, so the panel must show the colour expectedGreyOfYuv(40) gives,
        // right after fileOpen returns.
        QCOMPARE(qBlue(shownPixel(*mWindow)), int(first[0]));
        QCOMPARE(mWindow->mVideoView->panel(0)->image().size(), QSize(64, 48));
        const QString caption = shownCaption(*mWindow);
        // The caption begins with the path and the frame number. The statistics after it average
        // the whole stored plane: (3072 × 40 + 1536 × 128) / 4608 = 69.3333.
        QVERIFY2(caption.startsWith(file + "\nFrame 0\n"), qPrintable(caption));
        // The stored plane: luma 40, chroma 128, a third of it chroma.
        QVERIFY2(caption.contains("Resolution: 64x48. Pixel Range: [40, 128], Average: 69.3333, "),
                 qPrintable(caption));

        waitForThumbnails(file, 3);
        ViewID cell;
        // Cell 2 is the third frame; its size must match the typed 64 x 48.
        QVERIFY(mWindow->mThumbnailView->getCellVid(file, 2, cell));
        QCOMPARE(cell.width, 64);
        QCOMPARE(cell.height, 48);
        // The cell refers to the same raw-frame entry the window keeps for this file.
        QCOMPARE(cell.frame, mWindow->mRawFrames.value(file));
        QCOMPARE(cell.state, 2);

        // The third argument of showFrame is passed as -1 throughout these tests. Frame 2 holds
        // luma 140.
        QVERIFY(mWindow->showFrame(2, file, -1));
        QCOMPARE(qBlue(shownPixel(*mWindow)), int(expectedGreyOfYuv(140)[0]));
        QVERIFY(shownCaption(*mWindow).contains("Frame 2\n"));
        QCOMPARE(mWindow->mCurFrame, 2);
        // Past the end and before the start nothing changes.
        QVERIFY(!mWindow->showFrame(3, file, -1));
        QVERIFY(!mWindow->showFrame(-1, file, -1));
        QCOMPARE(mWindow->mCurFrame, 2);
        // A refused index is silent: no message box.
        QVERIFY(mModal.boxes.isEmpty());
    }

    void rawFileOpenedAsTheWindowAppearsIsPaintedFirst()
    {
        // A window that has never been painted: its first paint shows the
        // picture, and the rest of the opening follows that paint.
        stop();
        // A fresh window that has never been painted; show() follows, but the open comes before
        // the window is exposed.
        start();
        const QString file = path("early_64x48.yuv");
        writeYuv420(file, 64, 48, 3);
        mModal.dialogAnswer = rawAnswer(64, 48, "YUV", 0);
        mWindow->show();
        QVERIFY(open(file));
        QCOMPARE(qBlue(shownPixel(*mWindow)), int(expectedGreyOfYuv(40)[0]));
        // At first only the picture is there; the statistics part of the caption comes later.
        QVERIFY2(!shownCaption(*mWindow).contains("Pixel Range"), qPrintable(shownCaption(*mWindow)));
        // No decode thread exists for the file yet; it is started only after the first paint.
        QVERIFY(mWindow->mThreads.values(file).isEmpty());

        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        // Then the caption as a hidden or painted window shows it at once.
        QTRY_VERIFY(!mWindow->mThreads.values(file).isEmpty());
        const QString caption = shownCaption(*mWindow);
        QVERIFY2(caption.startsWith(file + "\nFrame 0\n"), qPrintable(caption));
        QVERIFY2(caption.contains("Resolution: 64x48. Pixel Range: [40, 128], Average: 69.3333, "),
                 qPrintable(caption));
        // The deferred part also puts the file at the top of the recent list in the settings.
        QCOMPARE(QSettings(Vantorel::mCompName, Vantorel::mAppName).value("recentFileList").toStringList().value(0),
                 file);
        waitForThumbnails(file, 3);
        // Hidden again, so the following functions run on a window that is not on screen.
        mWindow->hide();
    }

    void playbackOfRawFileStopsAtItsLastFrame()
    {
        const QString file = path("playback_64x48.yuv");
        QVERIFY(openYuvScene(file));
        QVERIFY(mWindow->showFrame(0, file, -1));
        // The slot is driven through a QAction carrying ">>" as its data, standing in for the play
        // control, connected here by pointer to member.
        QAction play(mWindow);
        play.setData(">>");
        connect(&play, &QAction::triggered, mWindow, &Vantorel::onPlayBtn);
        play.trigger();
        // Playing right after the trigger; QTRY then waits for play mode to drop back to 0 when
        // the frames run out, on the last of three.
        QCOMPARE(mWindow->mPlayMode, 1);
        QTRY_COMPARE(mWindow->mPlayMode, 0);
        QCOMPARE(mWindow->mCurFrame, 2);
        QVERIFY(shownCaption(*mWindow).contains("Frame 2\n"));
    }

    void newRawSettingsDecodeTheFileAgain()
    {
        const QString file = path("resettings_64x48.yuv");
        QVERIFY(openYuvScene(file));
        waitForThumbnails(file, 3);
        // The same bytes read as 32x24 frames: twelve of them.
        mModal.dialogAnswer = rawAnswer(32, 24, "YUV", 0);
        // A non-empty result means the new settings were applied. The same 13824 bytes read at
        // 1152 bytes per 32 x 24 frame give the twelve frames awaited below.
        QVERIFY(!mWindow->onRawSettings().empty());
        QCOMPARE(mWindow->mVideoView->panel(0)->image().size(), QSize(32, 24));
        waitForThumbnails(file, 12);
        // The file keeps a single row in the strip: decoding again replaces its cells instead of
        // adding a second row.
        QCOMPARE(mWindow->mThumbnailView->getViewList().count(file), 1);
        QCOMPARE(mWindow->mRawFrames.value(file)->width, 32);
        QVERIFY(mWindow->showFrame(11, file, -1));
        QCOMPARE(mWindow->mVideoView->panel(0)->image().size(), QSize(32, 24));
    }

    void unreadableFileWithDialogCancelledChangesNothing()
    {
        const QString kept = path("kept.png");
        QVERIFY(cv::imwrite(kept.toStdString(), cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3))));
        QVERIFY(open(kept));
        const QString before = mWindow->mCurFile;
        // The pixel buffer and the decoder are kept by address, to prove afterwards that neither
        // was replaced.
        const uchar* pixels = mWindow->mFrames[0].mat.data;
        Vidlet* decoder = mWindow->mDecoders[0];
        const QStringList recent
            = QSettings(Vantorel::mCompName, Vantorel::mAppName).value("recentFileList").toStringList();
        const QString file = path("notes.txt");
        writeFile(file, "nothing a loader accepts\n");
        mModal.dialogAnswer = nullptr; // cancel
        // A text file no loader takes falls through to the raw-settings dialog, and cancelling it
        // makes fileOpen fail.
        QVERIFY(!open(file));
        QCOMPARE(dialogQuestions(), QStringList({"Please choose settings:"}));
        QCOMPARE(mWindow->mCurFile, before);
        QCOMPARE(mWindow->mFrames[0].mat.data, pixels);
        QCOMPARE(mWindow->mDecoders[0], decoder);
        QCOMPARE(QSettings(Vantorel::mCompName, Vantorel::mAppName).value("recentFileList").toStringList(), recent);
        // No cells were made for the refused file.
        QCOMPARE(mWindow->mThumbnailView->getFrameCount(file), 0);
    }

    void jpegCaptionCarriesExif()
    {
        const QString file = path("camera.jpg");
        writeFile(file, jpegWithExif());
        QVERIFY(open(file));
        // A JPEG is read by a loader, so no dialog opens.
        QVERIFY(mModal.dialogs.isEmpty());
        QCOMPARE(mWindow->mInputType[0], int(ImageInput));
        const QString caption = shownCaption(*mWindow);
        QVERIFY2(caption.contains("Resolution: 16x16."), qPrintable(caption));
        // Make, model and time come from the Exif segment that jpegWithExif builds.
        QVERIFY2(caption.contains("Model: Ostrevo \"CamX\". TimeStamp 2024:01:02 03:04:05.\n"), qPrintable(caption));
        QVERIFY2(caption.contains("Exposure Time: 1/100"), qPrintable(caption));
        waitForThumbnails(file, 1);
    }

    void sixteenBitGreyPngTakesTheRawSettings()
    {
        const QString file = path("mosaic.png");
        cv::Mat samples(24, 32, CV_16UC1);
        cv::randu(samples, 0, 4096);
        // randu's upper bound is exclusive, so the samples lie in 0 to 4095. These two set the
        // extremes, making the caption's range exactly [0, 4095].
        samples.at<ushort>(0, 0) = 4095;
        samples.at<ushort>(0, 1) = 0;
        QVERIFY(cv::imwrite(file.toStdString(), samples));
        int validBits = 0;
        // The answer reads the valid-bits value the dialog proposes, then accepts whatever it
        // shows.
        mModal.dialogAnswer = [&](QDialog* dialog) {
            auto* raw = qobject_cast<RawSettings*>(dialog);
            validBits = raw->mValidBits->text().toInt();
            return int(QDialog::Accepted);
        };
        QVERIFY(open(file));
        QCOMPARE(dialogQuestions(), QStringList({"Please choose PNG settings:"}));
        // A largest sample of 4095 needs exactly 12 bits, the proposal the test expects.
        QCOMPARE(validBits, 12);
        QCOMPARE(mWindow->mInputType[0], int(PngRawInput));
        QCOMPARE(mWindow->mWorkFrame.mat.type(), CV_16UC1);
        // rawType is a set of flags; only the Bayer bit is checked here.
        QVERIFY(mWindow->mWorkFrame.rawType & KVT_RAW_BAYER);
        QCOMPARE(mWindow->mVideoView->panel(0)->image().size(), QSize(32, 24));
        QVERIFY2(shownCaption(*mWindow).contains("Pixel Range: [0, 4095]"), qPrintable(shownCaption(*mWindow)));
        waitForThumbnails(file, 1);
        // Showing the frame again must keep the 16-bit samples rather than an 8-bit display copy.
        QVERIFY(mWindow->showFrame(0, file, -1));
        QCOMPARE(mWindow->mWorkFrame.mat.type(), CV_16UC1);
    }

    void componentsOfTheShownPicture()
    {
        const QString file = path("components.jpg");
        writeFile(file, jpegWithExif());
        QVERIFY(open(file));
        // The checkboxes are set in the order findChildren returns them. The inner lambda copies
        // keep because it is stored in mModal and runs after this call has returned.
        auto answerBoxes = [&](std::vector<bool> keep) {
            mModal.dialogAnswer = [keep](QDialog* dialog) {
                const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
                int i = 0;
                for (bool k : keep)
                    boxes[i++]->setChecked(k);
                return int(QDialog::Accepted);
            };
        };
        QAction choose(mWindow);
        connect(&choose, &QAction::triggered, mWindow, &Vantorel::onSelectComponent);

        choose.setData("RGB");
        // Keeping the second box of three keeps green alone.
        answerBoxes({false, true, false});
        choose.trigger();
        QRgb pixel = shownPixel(*mWindow);
        // The JPEG was encoded from BGR (10, 120, 200): red 200, green 120, blue 10. With green
        // kept alone, red and blue read 0 and green stays above 100.
        QCOMPARE(qRed(pixel), 0);
        QCOMPARE(qBlue(pixel), 0);
        QVERIFY(qGreen(pixel) > 100);
        // Only the display changes: the frame keeps its colours.
        QVERIFY(mWindow->mFrames[0].mat.at<cv::Vec3b>(1, 1)[2] > 150);

        choose.setData("HSV");
        answerBoxes({false, true, false});
        choose.trigger();
        // With one HSV component kept, the panel shows that component as a grey picture.
        QVERIFY(mWindow->mVideoView->panel(0)->image().isGrayscale());

        // "OFF" opens no dialog, so no answer is set; mComponents drops to 0.
        choose.setData("OFF");
        choose.trigger();
        QCOMPARE(mWindow->mComponents, 0);
        pixel = shownPixel(*mWindow);
        // Red near 200 and blue near 10 again, the picture's own colours.
        QVERIFY2(qRed(pixel) > 150 && qBlue(pixel) < 50, qPrintable(QString::number(pixel, 16)));
    }

    void videoThroughThePlugin()
    {
        const QString file = path("grey.mp4");
        // Twelve 32 x 24 frames through the video plug-in.
        QVERIFY(writeClip(file, 32, 24, 12));
        QVERIFY(open(file));
        QCOMPARE(mWindow->mInputType[0], int(VideoInput));
        waitForThumbnails(file, 12);
        ViewID cell;
        QVERIFY(mWindow->mThumbnailView->getCellVid(file, 3, cell));
        // Cell 3 stamped 120 means 40 per frame, the same step the placeholder test checks.
        QCOMPARE(cell.timestamp, 120);
        QCOMPARE(cell.state, 2);

        // The frames are asked for out of order, so reading goes both backwards and forwards in
        // the clip.
        for (int k : {5, 2, 3, 4, 11, 0}) {
            QVERIFY(mWindow->showFrame(k, file, -1));
            // Channel 1 of the frame's mean is compared with the clip's grey for that index,
            // within 3 to allow for lossy coding.
            QVERIFY2(std::abs(cv::mean(mWindow->mWorkFrame.mat)[1] - greyOfFrame(k)) <= 3.0,
                     qPrintable(QString("frame %1").arg(k)));
        }
        // Frame indices end at 11.
        QVERIFY(!mWindow->showFrame(12, file, -1));

        QVERIFY(mWindow->showFrame(9, file, -1));
        QAction play(mWindow);
        play.setData(">>");
        connect(&play, &QAction::triggered, mWindow, &Vantorel::onPlayBtn);
        // Playback from frame 9 must stop at 11, the last frame, without a message box.
        play.trigger();
        QTRY_COMPARE(mWindow->mPlayMode, 0);
        QCOMPARE(mWindow->mCurFrame, 11);
        QVERIFY(mModal.boxes.isEmpty());
    }

    void videoOpenedAsTheWindowAppearsKeepsItsDecoder()
    {
        // The plug-in loads once the window is painted, beside the GUI
        // thread: an opening at that moment waits for the load.
        const QString file = path("early.mp4");
        QVERIFY(writeClip(file, 32, 24, 3));
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        QVERIFY(open(file));
        // The decoder made by this opening is kept by address, to see that the plug-in's load does
        // not replace it.
        Vidlet* opened = mWindow->mDecoders[0];
        QVERIFY(opened && opened->isActive());
        // QTRY waits until every decoder slot exists and is valid, then checks that slot 0 still
        // holds the opened one.
        QTRY_VERIFY(std::all_of(std::begin(mWindow->mDecoders), std::end(mWindow->mDecoders),
                                [](Vidlet* decoder) { return decoder && decoder->isValid(); }));
        QCOMPARE(mWindow->mDecoders[0], opened);
        // A video frame is read only once the strip has its cell.
        waitForThumbnails(file, 3);
        // Frame 2 is read only after the strip has cells for all three frames.
        QVERIFY(mWindow->showFrame(2, file, -1));
        QVERIFY(std::abs(cv::mean(mWindow->mWorkFrame.mat)[1] - greyOfFrame(2)) <= 3.0);
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
        mWindow->hide();
    }

    void longVideoGetsPlaceholders()
    {
        const QString file = path("long.mp4");
        // 130 frames, more than the strip decodes at once.
        QVERIFY(writeClip(file, 16, 16, 130));
        QVERIFY(open(file));
        waitForThumbnails(file, 130);
        ViewID last, placeholder;
        QVERIFY(mWindow->mThumbnailView->getCellVid(file, 99, last));
        QVERIFY(mWindow->mThumbnailView->getCellVid(file, 100, placeholder));
        // Cell 99 is decoded; cell 100 is a placeholder that still carries the clip's width and a
        // timestamp continuing 40 past the last decoded one.
        QCOMPARE(last.state, 2);
        QCOMPARE(placeholder.state, 0);
        QCOMPARE(placeholder.timestamp, last.timestamp + 40);
        QCOMPARE(placeholder.width, 16);

        // Showing frame 120 decodes it, and its placeholder cell is filled in.
        QVERIFY(mWindow->showFrame(120, file, -1));
        QVERIFY(std::abs(cv::mean(mWindow->mWorkFrame.mat)[1] - greyOfFrame(120)) <= 3.0);
        QVERIFY(mWindow->mThumbnailView->getCellVid(file, 120, placeholder));
        QCOMPARE(placeholder.state, 2);
        QVERIFY(mModal.boxes.isEmpty());
    }

    // A clip whose index announces three times the frames it holds: no cell
    // stands for a frame that is not there, and the user is told.
    void clipCutShortGetsNoPlaceholdersPastItsEnd()
    {
        const QString file = path("cut.mp4");
        QVERIFY(writeClip(file, 16, 16, 450, true));
        const qint64 framesStart = mp4FramesStart(file);
        QVERIFY(framesStart > 0);
        // Keeps everything before the frames plus a third of the frame data. For example, with
        // frames starting at 48 in a 3048-byte file, 48 + 3000 / 3 = 1048 bytes stay.
        truncateFile(file, framesStart + (QFileInfo(file).size() - framesStart) / 3);
        int frames = 0;
        {
            // The reader counts the frames that can really be decoded. It is scoped so it is
            // closed before the window opens the same file.
            KvtFrameReader reader;
            KvtFrame frame;
            QVERIFY(reader.openVideo(file.toLocal8Bit().constData()));
            // The index still announces all 450 frames after the cut.
            QCOMPARE(reader.frameCount(), 450);
            while (reader.next(frame) == KvtRead::Frame)
                ++frames;
        }
        // More readable frames than the window decodes ahead, so the last real frame lies among
        // the placeholders, but fewer than the 450 announced.
        QVERIFY2(frames > DecodeThread::MaxDecodedFrames && frames < 450, qPrintable(QString::number(frames)));

        QVERIFY(open(file));
        waitForThumbnails(file, frames);
        ViewID cell;
        QVERIFY(mWindow->mThumbnailView->getCellVid(file, frames - 1, cell));
        // The last real frame is still a placeholder until it is asked for.
        QCOMPARE(cell.state, 0);
        QVERIFY(mWindow->showFrame(frames - 1, file, -1));
        // Asking for it tells the user how many of the announced frames were found.
        QCOMPARE(mModal.boxLines(),
                 QStringList({QString("Error: Vantorel found only %1 of the 450 frames "
                                      "announced in %2!!!")
                                  .arg(frames)
                                  .arg(file)}));
    }

    // An MP4 that does not open as a video says why; the raw settings follow,
    // as for every file no loader takes, unless there is nothing to read.
    void mp4ThatDoesNotOpenSaysWhy_data()
    {
        // Each row gives the file's content, the reason expected in the box, and whether the raw
        // dialog should follow.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("why");
        QTest::addColumn<bool>("rawSettings");
        QTest::newRow("cut before its index")
            << "cut"
            << "The video may be cut short or damaged: its index or first frame cannot be read, or its frames are "
               "larger than the 300000000 pixels of the setting maxPixels."
            << true;
        QTest::newRow("sound alone") << "sound"
                                     << "The file holds no video stream." << true;
        QTest::newRow("empty") << "empty"
                               << "The file is empty." << false;
    }
    void mp4ThatDoesNotOpenSaysWhy()
    {
        QFETCH(QString, content);
        QFETCH(QString, why);
        QFETCH(bool, rawSettings);
        const QString file = path(content + ".mp4");
        std::string failure;
        if (content == "cut") {
            QVERIFY(writeClip(file, 64, 48, 30));
            truncateFile(file, QFileInfo(file).size() / 2); // the index comes last
        } else if (content == "sound") {
            QVERIFY2(writeSilentAudio(file.toStdString(), &failure), failure.c_str());
        } else {
            // Opening for writing creates an empty file; the temporary QFile closes it at the end
            // of the statement.
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        }
        QVERIFY(!open(file));
        QCOMPARE(mModal.boxLines(), QStringList({"Error: Vantorel failed to open " + file + "!!!\n" + why}));
        // The empty file gets the box alone: with nothing to read there is no raw dialog.
        QCOMPARE(dialogQuestions(), rawSettings ? QStringList({"Please choose settings:"}) : QStringList());
    }

    // The rows size their reasons as 640 x 480 frames: 4:2:0 at one byte needs 640 × 480 × 1.5 =
    // 460800 bytes, RGB at four bytes needs 640 × 480 × 3 × 4 = 3686400. The file holds 4608.
    void rawFileTooShortForTheTypedSizeSaysSo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("storage");
        QTest::addColumn<QString>("reason");
        // The file holds one 64 x 48 4:2:0 frame: 4608 bytes.
        QTest::newRow("frame too large") << "short.yuv"
                                         << "YUV" << 0 << "The file holds 4608 bytes, one frame needs 460800.";
        QTest::newRow("uint for 8-bit samples") << "short_rgb.bin"
                                                << "RGB" << 2 << "The file holds 4608 bytes, one frame needs 3686400.";
        QTest::newRow("YUV in uint") << "short_uint.yuv"
                                     << "YUV" << 2 << "YUV 420 frames cannot be stored as uint(32 bit).";
    }
    void rawFileTooShortForTheTypedSizeSaysSo()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(int, storage);
        QFETCH(QString, reason);
        const QString kept = path("kept_short.png");
        QVERIFY(cv::imwrite(kept.toStdString(), cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3))));
        QVERIFY(open(kept));
        // The pixel buffer of the kept picture, to check it survives the refused file.
        const uchar* pixels = mWindow->mFrames[0].mat.data;
        mModal.clear();

        const QString file = path(name);
        writeYuv420(file, 64, 48, 1);
        bool okEnabled = true;
        QString shownReason;
        // Fills 640 x 480 with the given type and storage, records whether OK is enabled and the
        // problem shown, then accepts anyway. The window must refuse the settings on its own as
        // well.
        mModal.dialogAnswer = [&](QDialog* dialog) {
            rawAnswer(640, 480, type, 0, storage)(dialog);
            auto* raw = qobject_cast<RawSettings*>(dialog);
            okEnabled = raw->okButton()->isEnabled();
            shownReason = raw->problem();
            return int(QDialog::Accepted); // as if OK could be pressed
        };
        QVERIFY(!open(file));
        // The dialog said it first, and kept OK disabled.
        QVERIFY(!okEnabled);
        QCOMPARE(shownReason, reason);
        // The same reason shows in the dialog and in the box.
        QCOMPARE(mModal.boxLines(), QStringList({"Error: Failed to load raw image!!!\n" + reason}));
        QCOMPARE(mWindow->mCurFile, kept);
        QCOMPARE(mWindow->mFrames[0].mat.data, pixels);
    }

    // Before any raw settings, as on a first start, the dialog proposes what
    // the name says and nothing that would keep OK disabled.
    void firstStartPresets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("shown"); // type, storage, pattern, valid bits
        QTest::newRow("bayer") << "sensor_64x48.raw" << QStringList({"Raw(Bayer)", "ushort(16 bit)", "BGGR", "12"});
        QTest::newRow(".422") << "clip_64x48.422" << QStringList({"YUV", "uchar(8 bit)", "YUV 422", "8"});
        QTest::newRow(".420") << "clip_64x48.420" << QStringList({"YUV", "uchar(8 bit)", "YUV 420", "8"});
    }
    void firstStartPresets()
    {
        QFETCH(QString, name);
        // An empty work frame stands for a window with no earlier picture, so no proposal can come
        // from one.
        mWindow->mWorkFrame = KvtFrame();
        const QString file = path(name);
        // Room for a frame of each: 64 x 48 samples of two bytes.
        writeYuv420(file, 64, 48, 2);
        QStringList shown;
        bool okEnabled = false;
        mModal.dialogAnswer = [&](QDialog* dialog) {
            if (auto* raw = qobject_cast<RawSettings*>(dialog)) {
                shown = QStringList({raw->mImageType->currentText(), raw->mStorage->currentText(),
                                     raw->mPattern->currentText(), raw->mValidBits->text()});
                okEnabled = raw->okButton()->isEnabled();
            }
            // Rejected, so nothing opens; only what the dialog showed and whether OK was enabled
            // matter.
            return int(QDialog::Rejected);
        };
        QVERIFY(!open(file));
        // QTEST compares the shown list with the row's "shown" column.
        QTEST(shown, "shown");
        QVERIFY(okEnabled);
    }

    // The choice of components holds for every frame shown after it, of this
    // file or the next, until "OFF".
    void componentsStayInForceForTheNextFrames()
    {
        const QString file = path("pastel_64x48.yuv");
        // Each inner list is a flat frame's Y, U and V, written by writeFlatYuv420.
        const QList<QVector<int>> frames = {{170, 110, 150}, {100, 150, 100}};
        writeFlatYuv420(file, 64, 48, frames);
        mModal.dialogAnswer = rawAnswer(64, 48, "YUV", 0);
        QVERIFY(open(file));
        const QString picture = path("other.jpg");
        writeFile(picture, jpegWithExif());

        QAction choose(mWindow);
        connect(&choose, &QAction::triggered, mWindow, &Vantorel::onSelectComponent);
        // Sets the component boxes the same way as in componentsOfTheShownPicture, then triggers
        // the choice for the given mode.
        const auto chooseBoxes = [&](const QString& mode, std::vector<bool> keep) {
            mModal.dialogAnswer = [keep](QDialog* dialog) {
                const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
                for (size_t i = 0; i < keep.size(); ++i)
                    boxes[int(i)]->setChecked(keep[i]);
                return int(QDialog::Accepted);
            };
            choose.setData(mode);
            choose.trigger();
        };
        // HSV saturation on a 0 to 255 scale. For example, rgb(200, 100, 50) gives (200 - 50) ×
        // 255 / 200 = 191.25; black gives 0 instead of dividing by zero.
        const auto saturation = [](QRgb c) {
            const int high = std::max({qRed(c), qGreen(c), qBlue(c)});
            const int low = std::min({qRed(c), qGreen(c), qBlue(c)});
            return high ? (high - low) * 255.0 / high : 0.0;
        };

        chooseBoxes("HSV", {false, true, false});
        for (int k : {0, 1}) {
            QVERIFY(mWindow->showFrame(k, file, -1));
            const QImage shown = mWindow->mVideoView->panel(0)->image();
            QVERIFY2(shown.isGrayscale(), qPrintable(QString("frame %1").arg(k)));
            // The frame's colour comes from its Y, U and V through bt601Rgb; the grey shown must
            // be that colour's saturation, within 3.
            const QRgb colour = bt601Rgb(frames[k][0], frames[k][1], frames[k][2]);
            QVERIFY2(std::abs(qGray(shown.pixel(5, 5)) - saturation(colour)) <= 3,
                     qPrintable(QString("frame %1: %2").arg(k).arg(qGray(shown.pixel(5, 5)))));
        }
        // The JPEG opened next is shown grey as well: the choice outlives the file.
        QVERIFY(open(picture));
        QVERIFY(mWindow->mVideoView->panel(0)->image().isGrayscale());

        // Chosen while the JPEG is shown, the RGB choice must still hold when the YUV file is
        // opened again.
        chooseBoxes("RGB", {false, true, false});
        mModal.dialogAnswer = rawAnswer(64, 48, "YUV", 0);
        QVERIFY(open(file));
        for (int k : {0, 1}) {
            QVERIFY(mWindow->showFrame(k, file, -1));
            const QRgb colour = bt601Rgb(frames[k][0], frames[k][1], frames[k][2]);
            // Only green survives, at the level of the frame's own colour.
            QVERIFY2(nearRgb(shownPixel(*mWindow, 5, 5), qRgb(0, qGreen(colour), 0), 2),
                     qPrintable(QString::number(k)));
        }

        choose.setData("OFF");
        choose.trigger();
        QVERIFY(mWindow->showFrame(0, file, -1));
        // After "OFF", frame 0 shows its full colour again.
        QVERIFY(nearRgb(shownPixel(*mWindow, 5, 5), bt601Rgb(170, 110, 150), 2));
    }

    // "Raw Settings" on a 16-bit PNG asks again about the PNG's own samples.
    void rawSettingsOfASixteenBitPngAskAboutThePng()
    {
        const QString file = path("mosaic_again.png");
        cv::Mat samples(24, 32, CV_16UC1);
        // Samples below 1024, so they fit in 10 bits.
        cv::randu(samples, 0, 1024);
        QVERIFY(cv::imwrite(file.toStdString(), samples));
        // Accepts whatever the dialog proposes; the file opens as a Bayer mosaic.
        mModal.dialogAnswer = [](QDialog*) { return int(QDialog::Accepted); };
        QVERIFY(open(file));
        QVERIFY(mWindow->mWorkFrame.rawType & KVT_RAW_BAYER);

        mModal.clear();
        mModal.dialogAnswer = [](QDialog* dialog) {
            // The second dialog is switched to YUV, so the same samples are read as one grey
            // plane.
            qobject_cast<RawSettings*>(dialog)->mImageType->setCurrentText("YUV");
            return int(QDialog::Accepted);
        };
        QVERIFY(!mWindow->onRawSettings().empty());
        QCOMPARE(dialogQuestions(), QStringList({"Please choose PNG settings:"}));
        QCOMPARE(mWindow->mInputType[0], int(PngRawInput));
        QCOMPARE(mWindow->mWorkFrame.rawType, KVT_YUV_MONO);
        QCOMPARE(mWindow->mWorkFrame.mat.type(), CV_16UC1);
        // The samples are taken over unchanged: the largest difference is 0.
        QCOMPARE(cv::norm(mWindow->mWorkFrame.mat, samples, cv::NORM_INF), 0.0);
        QVERIFY(mModal.boxes.isEmpty());
        // One grey picture, 10 valid bits: sample s shows as s / 4.
        const QImage shown = mWindow->mVideoView->panel(0)->image();
        QVERIFY(shown.isGrayscale());
        // For example, a sample of 1020 shows as grey 255.
        QVERIFY(std::abs(qGray(shown.pixel(3, 2)) - samples.at<ushort>(2, 3) / 4.0) <= 1);
    }

    // A click on a cell whose frame can no longer be read leaves the
    // highlight on the frame that is shown.
    void cellThatCannotBeShownKeepsTheHighlightOnTheShownFrame()
    {
        const QString file = path("vanishing_64x48.yuv");
        QVERIFY(openYuvScene(file));
        waitForThumbnails(file, 3);
        QVERIFY(mWindow->showFrame(1, file, -1));
        // 64 × 48 × 1.5 = 4608 bytes, one frame, so frames 1 and 2 can no longer be read.
        truncateFile(file, 64 * 48 * 3 / 2); // frame 0 alone is left

        // The cells of this file, keyed by their frame number.
        QMap<int, Thumbnail*> cells;
        for (Thumbnail* cell : mWindow->findChildren<Thumbnail*>())
            if (cell->viewId().name == file)
                cells.insert(cell->itemNr(), cell);
        QCOMPARE(cells.size(), 3);
        QTRY_VERIFY(cells[1]->isFocusedCell());
        // Frame 2 is gone from the file, so the click cannot show it and the highlight must stay
        // on frame 1.
        QTest::mouseClick(cells[2], Qt::LeftButton);
        QTRY_VERIFY(cells[1]->isFocusedCell());
        QVERIFY(!cells[2]->isFocusedCell());
        QCOMPARE(mWindow->mCurFrame, 1);
        QVERIFY(shownCaption(*mWindow).contains("Frame 1\n"));
    }

    // The title names the file whose picture the source panel shows, also
    // after a click on a cell of another file.
    void titleFollowsTheCellClicked()
    {
        const QString first = path("title_first.png"), second = path("title_second.png");
        for (const QString& file : {first, second})
            QVERIFY(cv::imwrite(file.toStdString(), cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3))));
        QVERIFY(open(first));
        QVERIFY(open(second));
        waitForThumbnails(first, 1);
        waitForThumbnails(second, 1);
        QCOMPARE(mWindow->windowTitle(), second);

        // The first file's row arriving only now, as when its decoder was
        // slow to start, leaves the second file on screen.
        ViewID firstCell;
        QVERIFY(mWindow->mThumbnailView->getCellVid(first, 0, firstCell));
        // The first file's row is removed and one cell inserted again, as if it arrived late.
        mWindow->mThumbnailView->clearView(first);
        mWindow->mThumbnailView->insertone(QImage(8, 8, QImage::Format_RGB32), 0, firstCell);
        QCoreApplication::processEvents();
        // The late row must not take the source panel or the title.
        QVERIFY(shownCaption(*mWindow).startsWith(second + "\n"));
        QCOMPARE(mWindow->windowTitle(), second);

        Thumbnail* cell = nullptr;
        for (Thumbnail* each : mWindow->findChildren<Thumbnail*>())
            if (each->viewId().name == first)
                cell = each;
        QVERIFY(cell);
        // A click on the first file's cell shows that file and renames the window after it.
        QTest::mouseClick(cell, Qt::LeftButton);
        QTRY_VERIFY(shownCaption(*mWindow).startsWith(first + "\n"));
        QCOMPARE(mWindow->windowTitle(), first);
    }

    void recentFiles()
    {
        QStringList files;
        // Sixteen files, one more than the list keeps.
        for (int i = 0; i < 16; ++i) {
            files << path(QString("recent%1.png").arg(i));
            QVERIFY(cv::imwrite(files.last().toStdString(), cv::Mat(8, 8, CV_8UC3, cv::Scalar(i, i, i))));
            QVERIFY(open(files.last()));
        }
        QSettings settings(Vantorel::mCompName, Vantorel::mAppName);
        QStringList recent = settings.value("recentFileList").toStringList();
        // The list keeps 15, newest first, so files[0] fell off.
        QCOMPARE(recent.size(), 15);
        QCOMPARE(recent.first(), files[15]);
        QVERIFY(!recent.contains(files[0]));
        // The folder of the last file opened is remembered too.
        QCOMPARE(settings.value("recentDir").toString(), mDir.path());
        QCOMPARE(mWindow->mRecentFileActs[0]->data().toString(), files[15]);
        // The menu text numbers each entry with an accelerator, "&1" first.
        QCOMPARE(mWindow->mRecentFileActs[0]->text(), "&1 " + files[15]);

        // Picking a listed file moves it to the top without a copy.
        QAction* fifth = mWindow->mRecentFileActs[10];
        QCOMPARE(fifth->data().toString(), files[5]);
        fifth->trigger();
        recent = settings.value("recentFileList").toStringList();
        QCOMPARE(recent.size(), 15);
        QCOMPARE(recent.first(), files[5]);
        QCOMPARE(recent.count(files[5]), 1);
        QCOMPARE(mWindow->mCurFile, files[5]);

        // Found missing when chosen, a file is said so once and leaves the
        // list and the menu.
        QFile::remove(files[7]);
        // The menu actions follow the list's order, so the list's index picks the matching action.
        QAction* gone = mWindow->mRecentFileActs[recent.indexOf(files[7])];
        gone->trigger();
        QCOMPARE(mModal.boxLines(),
                 QStringList({"Warning: " + files[7] + " does not exist; it is taken off the list of recent files."}));
        recent.removeAll(files[7]);
        QCOMPARE(settings.value("recentFileList").toStringList(), recent);
        QStringList listed;
        for (QAction* act : mWindow->mRecentFileActs)
            if (act->isVisible())
                listed << act->data().toString();
        QCOMPARE(listed, recent);
        QCOMPARE(mWindow->mCurFile, files[5]);

        QFile::remove(files[8]);
        // A file missing when the list is checked, not chosen, also leaves the list.
        mWindow->checkRecentFiles();
        recent.removeAll(files[8]);
        QCOMPARE(settings.value("recentFileList").toStringList(), recent);
    }

    void droppedFileOpens()
    {
        QString file = path("dropped.png");
        QVERIFY(cv::imwrite(file.toStdString(), cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3))));
        // The panel's drop signal is emitted directly, standing in for a drag and drop.
        emit mWindow->mVideoView->panel(0)->dropFile(file, true);
        QCOMPARE(mWindow->mCurFile, file);
        QCOMPARE(mWindow->mInputType[0], int(ImageInput));
    }

    void openDialogAnswer()
    {
        const QString file = path("chosen.png");
        QVERIFY(cv::imwrite(file.toStdString(), cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3))));
        // openAnswer stands in for the file dialog's choice; cleared, it acts as a cancel, and the
        // current file stays.
        mModal.openAnswer = file;
        mWindow->onFileOpen();
        QCOMPARE(mWindow->mCurFile, file);
        mModal.openAnswer.clear();
        mWindow->onFileOpen();
        QCOMPARE(mWindow->mCurFile, file);
    }
};

// QTEST_MAIN supplies main: it creates the application object and runs the private slots in order.
QTEST_MAIN(FileOpenTest)
#include "fileopen_test.moc"
