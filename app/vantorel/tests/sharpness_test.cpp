// Sharpness over a sequence through the real window: the analysis types
// against analytic truths, the curve in its dock, the data file as a
// reference, and stopping. Every dialog is answered through the modal seam;
// the raw clips are written by the test itself.
#include "common/plaintext.h"
#include "graphview/graphwidget.h"
#include "grey_clip.h"
#include "rawanswer.h"
#include "thumbnail/thumbnailview.h"
#include "thumbnail/viewid.h"
#include "vantorel/analysissettings.h"
#include "vantorel/analysisthread.h"
#include "vantorel/sharpnessdata.h"
#include "vantorel/sharpnessview.h"
#include "videoview/baselayer.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"
#include "windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

#include <opencv2/imgcodecs.hpp>

#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFlat = 100;

// Luma sample (x, y) of frame k.
using Luma = std::function<int(int k, int x, int y)>;

// Planar 4:2:0 frames, chroma neutral.
void writeI420(const QString& path, int width, int height, int frames, const Luma& luma)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    std::string picture(size_t(width) * height * 3 / 2, char(128));
    for (int k = 0; k < frames; ++k) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture[size_t(y) * width + x] = char(luma(k, x, y));
        out << picture;
    }
}

// A one-pixel checkerboard of kFlat and kFlat + amplitude: every Laplacian
// response is 4 amplitude in magnitude, so its mean square is 16 amplitude².
int checker(int x, int y, int amplitude)
{
    return kFlat + ((x + y) & 1) * amplitude;
}

float truth(int amplitude)
{
    return 16.0f * amplitude * amplitude;
}

// A checkerboard over the regions and one pixel around them, flat
// elsewhere. The Laplacian at a region's edge reads the picture's pixels
// beyond it, so those must belong to the checkerboard too; a region placed
// a pixel off takes in flat pixels or their neighbours and measures less.
Luma checkerInside(const QList<QRect>& regions, int amplitude)
{
    return [=](int, int x, int y) {
        for (const QRect& r : regions)
            if (r.adjusted(-1, -1, 1, 1).contains(x, y))
                return checker(x, y, amplitude);
        return kFlat;
    };
}

QVector<DRect> dRects(const QList<QRect>& regions)
{
    QVector<DRect> rects;
    for (const QRect& r : regions)
        rects << DRect {r.left(), r.top(), r.right(), r.bottom()};
    return rects;
}

bool writeData(const QString& path, const SharpnessData& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && writeSharpnessData(file, data);
}

} // namespace

// Each test function starts a window of its own: an analysis, its curve and
// a loaded reference are state that one would leave to the next.
class SharpnessTest : public QObject, public WindowFixture {
    Q_OBJECT
private:
    QAction* sharpnessAction() const { return action("VideoQuality", "Sharpness Analysis"); }
    SharpnessView* dock() const { return mWindow->mSharpnessView; }
    GraphWidget* graph() const { return dock()->mpGraph; }

    // Raw dumps are read as YUV 4:2:0; the analysis reads a raw file as its
    // first thumbnail was made, so the thumbnail must be there.
    bool openRaw(const QString& file, int width, int height, const QString& kind = "YUV", int storage = 0)
    {
        mModal.dialogAnswer = rawAnswer(width, height, kind, 0, storage);
        QString name = file;
        const bool opened = mWindow->fileOpen(name, false);
        mModal.dialogAnswer = nullptr;
        ViewID first;
        return opened
            && QTest::qWaitFor([&] { return mWindow->mThumbnailView->getCellVid(ViewID::getID(file, -1), 0, first); });
    }
    bool openClip(const QString& file, int width, int height, int frames, const Luma& luma)
    {
        writeI420(file, width, height, frames, luma);
        return openRaw(file, width, height);
    }

    // Starts an analysis of the current file as the settings dialog would.
    void startAnalysis(const QString& type)
    {
        mModal.dialogAnswer = [type](QDialog* dialog) {
            auto* settings = qobject_cast<AnalysisSettings*>(dialog);
            if (!settings)
                return int(QDialog::Rejected);
            settings->mType->setCurrentText(type);
            return int(QDialog::Accepted);
        };
        sharpnessAction()->trigger();
        mModal.dialogAnswer = nullptr;
    }
    // Runs one to its "Done".
    bool analyze(const QString& type)
    {
        startAnalysis(type);
        return QTest::qWaitFor([this] { return !mWindow->mAnalysisThread; }, 60000);
    }

    // Starts a "reference data" analysis of the current 64 x 48 clip, with
    // the region (1, 1)-(8, 8) in each of its frames, whose worker waits
    // before it sends frame holdAt (mHeldAt tells it is there) until the test
    // lets it go on (mGoOn) or it is asked to stop. The reference's other
    // frame size is told in a box, while the thread has not started yet: the
    // test connects to it then.
    AnalysisThread* startHeld(int frames, int holdAt)
    {
        SharpnessData reference;
        reference.rects = QVector<QVector<DRect>>(frames, {{1, 1, 8, 8}});
        reference.values = QVector<float>(frames, 1.0f);
        reference.width = 65;
        reference.height = 48;
        if (!writeData(path("held.dat"), reference))
            return nullptr;
        mModal.openAnswer = path("held.dat");
        mModal.whileBoxOpen = [this, holdAt] {
            AnalysisThread* thread = mWindow->mAnalysisThread;
            connect(
                thread, &AnalysisThread::updateData, thread,
                [this, thread, holdAt](const QString&, int index) {
                    if (index != holdAt)
                        return;
                    mHeldAt.release();
                    while (!mGoOn.tryAcquire(1, 20) && !thread->stopRequested()) { }
                },
                Qt::DirectConnection);
        };
        startAnalysis(kReferenceDataType);
        mModal.clear();
        return mWindow->mAnalysisThread;
    }
    QSemaphore mHeldAt;
    QSemaphore mGoOn;

private slots:
    void init()
    {
        reset();
        mHeldAt.tryAcquire(mHeldAt.available());
        mGoOn.tryAcquire(mGoOn.available());
        start();
        // Regions are outlined and the dock hidden only while they are on screen.
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    }
    void cleanup()
    {
        // A worker held by a test that failed goes on, and the window can go.
        mGoOn.release(1000);
        stop();
    }

    void settingsOfferTheFourTypes()
    {
        AnalysisSettings settings(mWindow);
        QCOMPARE(settings.windowTitle(), QString("Sharpness Analysis Settings"));
        QStringList types;
        for (int i = 0; i < settings.mType->count(); ++i)
            types << settings.mType->itemText(i);
        QCOMPARE(types, QStringList({"reference data", "faces", "center", "9-points"}));
        QCOMPARE(settings.mType->currentText(), QString("reference data"));
        QVERIFY(!settings.mType->isEditable());

        // Cancelled: nothing starts.
        QVERIFY(openClip(path("one_64x48.yuv"), 64, 48, 1, [](int, int x, int y) { return checker(x, y, 1); }));
        mModal.dialogs.clear();
        sharpnessAction()->trigger();
        QCOMPARE(mModal.dialogs.size(), 1);
        QVERIFY(!mWindow->mAnalysisThread);
    }

    void centreOfA1080pLumaPlane()
    {
        // The centre crop is rows 432 to 647 and columns 768 to 1151 of the
        // luma plane, not of the 1620 rows that hold the chroma planes too.
        const QRect crop(QPoint(768, 432), QPoint(1151, 647));
        QVERIFY(openClip(path("centre_1920x1080.yuv"), 1920, 1080, 1, checkerInside({crop}, 20)));
        QVERIFY(analyze("center"));

        QCOMPARE(mWindow->mSharpValues, QVector<float>({truth(20)}));
        QCOMPARE(mWindow->mSharpRects, QVector<QVector<DRect>>({dRects({crop})}));
        QCOMPARE(QSize(mWindow->mSharpWidth, mWindow->mSharpHeight), QSize(1920, 1080));
        QVERIFY(dock()->isVisible());
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
    }

    void ninePointsColumnByColumn()
    {
        QList<QRect> boxes;
        for (int x : {20, 50, 80})
            for (int y : {20, 50, 80})
                boxes << QRect(x, y, 5, 5);
        QVERIFY(openClip(path("nine_100x100.yuv"), 100, 100, 1, checkerInside(boxes, 7)));
        QVERIFY(analyze("9-points"));
        QCOMPARE(mWindow->mSharpValues, QVector<float>({truth(7)}));
        QCOMPARE(mWindow->mSharpRects, QVector<QVector<DRect>>({dRects(boxes)}));
    }

    // Under 20 pixels a side, a twentieth of the side is no pixel: the
    // boxes hold nothing and each frame stands at 0, with no box outlined.
    void framesTooSmallForNinePointsStandAtZero()
    {
        QVERIFY(openClip(path("tiny_16x16.yuv"), 16, 16, 2, [](int, int x, int y) { return checker(x, y, 5); }));
        QVERIFY(analyze("9-points"));
        QCOMPARE(mWindow->mSharpValues, QVector<float>({0.0f, 0.0f}));
        QCOMPARE(mWindow->mSharpRects, QVector<QVector<DRect>>(2));
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
    }

    // A file of more frames than a sharpness-data file holds is measured up
    // to that bound and says so once: a sparse file of tiny frames holds
    // hundreds of millions, each of which would keep a value and its regions.
    // The bound is lowered here so that the walk to it stays short; a file of
    // exactly that many frames is measured whole without a word.
    void analysisStopsAtTheFramesADataFileHolds()
    {
        constexpr int kLimit = 5;
        constexpr qint64 kFrameBytes = 16 * 16 * 3 / 2;
        struct Case {
            const char* name;
            qint64 bytes;
            QStringList boxes;
        };
        const QString sparse = path("sparse_16x16.yuv");
        const QString exact = path("exact_16x16.yuv");
        for (const Case& c :
             {Case {"exactly the bound", kLimit * kFrameBytes, {}},
              Case {"100 GB sparse",
                    qint64(100) << 30,
                    {"Warning: Sharpness analysis stopped after the first 5 frames of " + sparse
                     + ", as many as a sharpness-data file holds; the frames after them were not measured."}}}) {
            const QString file = c.boxes.isEmpty() ? exact : sparse;
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.resize(c.bytes));
            out.close();
            QVERIFY2(openRaw(file, 16, 16), c.name);
            mModal.clear();
            mWindow->mSharpnessFrameLimit = kLimit;
            QVERIFY2(analyze("center"), c.name);
            QCOMPARE(mWindow->mSharpValues.size(), kLimit);
            QCOMPARE(mModal.boxLines(), c.boxes);
            // What was measured can be saved and read back as a reference.
            mModal.saveAnswer = path("cut.dat");
            dock()->mpSave->click();
            QFile saved(path("cut.dat"));
            SharpnessData data;
            QVERIFY2(saved.open(QIODevice::ReadOnly) && readSharpnessData(saved, data), c.name);
            QCOMPARE(data.values.size(), kLimit);
        }
    }

    // An analysis that measures no frame leaves nothing of the one before:
    // no curve, no legend, nothing to save or click; it says so once.
    void analysisOfNoFrameClearsTheCurveAndSaysSo()
    {
        const QString clip = path("before_64x48.yuv");
        QVERIFY(openClip(clip, 64, 48, 3, [](int, int x, int y) { return checker(x, y, 5); }));
        QVERIFY(analyze("center"));
        QCOMPARE(mWindow->mSharpValues.size(), 3);
        QVERIFY(dock()->mpSave->isEnabled());

        SharpnessData none;
        none.width = 64;
        none.height = 48;
        QVERIFY(writeData(path("none.dat"), none));
        struct Case {
            const char* name;
            QString type;
            QString gone; // the file analysed, deleted after opening
        };
        // Its name on many lines reaches the box on one.
        const QString vanished = path("vanished\n_64x48.yuv");
        for (const Case& c : {Case {"reference of no frames", kReferenceDataType, QString()},
                              Case {"file deleted", "center", vanished}}) {
            if (!c.gone.isEmpty()) {
                QVERIFY(openClip(c.gone, 64, 48, 3, [](int, int x, int y) { return checker(x, y, 5); }));
                QVERIFY(QFile::remove(c.gone));
            }
            mModal.clear();
            mModal.openAnswer = path("none.dat");
            QVERIFY(analyze(c.type));
            const QString analysed = mWindow->mCurFile;
            QVERIFY2(mWindow->mSharpValues.isEmpty(), c.name);
            QVERIFY2(dock()->mCaption.isEmpty() && dock()->mSvgInfo.svg.empty(), c.name);
            QVERIFY2(!dock()->mpSave->isEnabled(), c.name);
            QCOMPARE(mModal.boxLines(),
                     QStringList(
                         {"Warning: Sharpness analysis measured no frame of " + PlainText::oneLine(analysed) + "."}));
            const int shown = mWindow->mCurFrame;
            mWindow->onSharpnessCurveClicked(1, 0);
            QCOMPARE(mWindow->mCurFrame, shown);
        }
    }

    void framesWithoutAFaceGiveZero()
    {
        QVERIFY(openClip(path("flat_64x48.yuv"), 64, 48, 2, [](int, int x, int y) { return checker(x, y, 5); }));
        QVERIFY(analyze("faces"));
        QCOMPARE(mWindow->mSharpValues, QVector<float>({0.0f, 0.0f}));
        QCOMPARE(mWindow->mSharpRects, QVector<QVector<DRect>>(2));
    }

    void referenceRegionsFrameByFrame()
    {
        // Frame k is sharp inside the reference's region of frame 0 only.
        const QRect region(10, 8, 6, 4);
        QVERIFY(openClip(path("ref_64x48.yuv"), 64, 48, 4, checkerInside({region}, 3)));
        SharpnessData reference;
        reference.rects = {dRects({region}), {}};
        reference.values = {1.0f, 2.0f};
        reference.width = 64;
        reference.height = 48;
        QVERIFY(writeData(path("two.dat"), reference));

        mModal.openAnswer = path("two.dat");
        QVERIFY(analyze("reference data"));
        // Frame 1's list is empty: 0; frames 2 and 3 lie past the reference.
        QCOMPARE(mWindow->mSharpValues, QVector<float>({truth(3), 0.0f}));
        QCOMPARE(mWindow->mSharpRects, reference.rects);
        QCOMPARE(mModal.fileDialogCaptions, QStringList({"Open file"}));
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
        QVERIFY(dock()->mSvgInfo.svg.find("Reference") != std::string::npos);
    }

    void videoFramesAreMeasuredOneByOne()
    {
        // Frame k of the clip is one flat grey: nothing for the Laplacian.
        GreyClip clip;
        clip.frames = 30;
        std::string why;
        if (!writeGreyClip(path("flat.mp4").toStdString(), clip, &why))
            QSKIP(why.c_str());
        QString name = path("flat.mp4");
        QVERIFY(mWindow->fileOpen(name, false));
        QVERIFY(analyze("center"));
        QCOMPARE(mWindow->mSharpValues, QVector<float>(30, 0.0f));
        // int(0.4 x 64), int(0.4 x 48), then int(0.2 x 64) by int(0.2 x 48)
        QCOMPARE(mWindow->mSharpRects, QVector<QVector<DRect>>(30, {{25, 19, 36, 27}}));
        QCOMPARE(QSize(mWindow->mSharpWidth, mWindow->mSharpHeight), QSize(64, 48));
    }

    void aVideoIsMeasuredOnItsLumaAsItsRawDumpIs()
    {
        // A raw 4:2:0 dump and its lossless encode hold the same luma: a
        // gentle ramp, whose Laplacian is small, then seeded noise.
        constexpr int kWidth = 160, kHeight = 120, kFrames = 2;
        std::mt19937 generator(36);
        std::vector<std::string> frames;
        for (int k = 0; k < kFrames; ++k) {
            std::string picture(kWidth * kHeight * 3 / 2, char(128));
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    picture[y * kWidth + x]
                        = char(k == 0 ? 40 + (x + 2 * y) / 3 : std::uniform_int_distribution<int>(16, 235)(generator));
            frames.push_back(picture);
        }
        const QString raw = path("luma_160x120.yuv");
        QVERIFY(openClip(raw, kWidth, kHeight, kFrames,
                         [&](int k, int x, int y) { return uchar(frames[k][y * kWidth + x]); }));
        GreyClip lossless;
        lossless.encoder = "ffv1";
        lossless.container = "matroska";
        lossless.width = kWidth;
        lossless.height = kHeight;
        lossless.frames = kFrames;
        lossless.picture = [&](int k) { return frames[k]; };
        std::string why;
        QVERIFY2(writeGreyClip(path("luma.mkv").toStdString(), lossless, &why), why.c_str());

        // The centre crop's mean square of (up + down + left + right - 4
        // centre), its neighbours taken from the frame around it.
        QVector<float> truth;
        for (const std::string& picture : frames) {
            const auto luma = [&](int x, int y) { return double(uchar(picture[y * kWidth + x])); };
            double sum = 0;
            int count = 0;
            for (int y = kHeight * 2 / 5; y < kHeight * 3 / 5; ++y)
                for (int x = kWidth * 2 / 5; x < kWidth * 3 / 5; ++x, ++count)
                    sum += std::pow(luma(x, y - 1) + luma(x, y + 1) + luma(x - 1, y) + luma(x + 1, y) - 4 * luma(x, y),
                                    2);
            truth << float(sum / count);
        }

        QVERIFY(analyze("center"));
        const QVector<float> ofRaw = mWindow->mSharpValues;
        QString video = path("luma.mkv");
        QVERIFY(mWindow->fileOpen(video, false));
        QVERIFY(analyze("center"));
        QCOMPARE(mWindow->mSharpValues, ofRaw);
        QCOMPARE(ofRaw.size(), kFrames);
        for (int k = 0; k < kFrames; ++k)
            QVERIFY2(std::abs(ofRaw[k] - truth[k]) <= 1e-6 * truth[k],
                     qPrintable(QString("frame %1: %2 against %3").arg(k).arg(ofRaw[k]).arg(truth[k])));
    }

    void onlyVideosAndYuvDumpsAreMeasured_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("nothing open") << "";
        QTest::newRow("still picture") << "png";
        QTest::newRow("raw RGB") << "RGB";
        QTest::newRow("raw Bayer") << "Raw(Bayer)";
    }
    void onlyVideosAndYuvDumpsAreMeasured()
    {
        QFETCH(QString, kind);
        if (kind == "png") {
            QVERIFY(cv::imwrite(path("still.png").toStdString(), cv::Mat(48, 64, CV_8UC3, cv::Scalar(1, 2, 3))));
            QString name = path("still.png");
            QVERIFY(mWindow->fileOpen(name, false));
        } else if (!kind.isEmpty()) {
            QFile dump(path("dump_64x48.raw"));
            QVERIFY(dump.open(QIODevice::WriteOnly));
            dump.write(QByteArray(64 * 48 * 3 * 2, '\x50'));
            dump.close();
            // The 12 valid bits the dialog proposes for sensor dumps, in 16-bit words.
            QVERIFY(openRaw(dump.fileName(), 64, 48, kind, 1));
        }
        mModal.clear();
        // Told before the settings are asked for, and nothing starts.
        sharpnessAction()->trigger();
        QCOMPARE(mModal.boxLines(), QStringList({"Warning: Sharpness analysis measures videos and raw YUV files."}));
        QVERIFY(mModal.dialogs.isEmpty());
        QVERIFY(!mWindow->mAnalysisThread);
        QVERIFY(dock()->isHidden());
    }

    void curveZoomsExplainsAndShowsFrames()
    {
        // Frame k: a checkerboard of amplitude k + 1 over the whole picture.
        const QString file = path("it's_64x48.yuv");
        QVERIFY(openClip(file, 64, 48, 12, [](int k, int x, int y) { return checker(x, y, k + 1); }));
        QVERIFY(analyze("center"));
        QCOMPARE(mWindow->mSharpValues.size(), 12);
        for (int k = 0; k < 12; ++k)
            QCOMPARE(mWindow->mSharpValues[k], truth(k + 1));

        // The title with its quote goes to the plotter escaped, and draws.
        const QString whole = file + "(0-11)";
        QVERIFY(graph()->hasSvg());
        QCOMPARE(graph()->shownCaption(), whole);
        QCOMPARE(dock()->mCaption, whole);

        QCOMPARE(dock()->getPosInfo(3, 77), QString("At 3: 256"));
        QCOMPARE(dock()->getPosInfo(12, 0), QString());
        QCOMPARE(dock()->getPosInfo(-1, 0), QString());

        // A drag over 4 frames changes nothing; over 5 it zooms.
        emit graph()->roi(2, 0, 6, 100);
        QCOMPARE(graph()->shownCaption(), whole);
        emit graph()->roi(9, 0, 4, 100);
        QCOMPARE(graph()->shownCaption(), file + "(4-9)");
        QVERIFY(graph()->hasSvg());
        graph()->zoomOutButton->click();
        QCOMPARE(graph()->shownCaption(), whole);

        // A click shows that frame with its region outlined.
        emit graph()->posAt(5, 0);
        QCOMPARE(mWindow->mCurFrame, 5);
        const YuvWindow::LayerInfo points = mWindow->mVideoView->panel(SourcePanel)->layers().value("Points");
        QVERIFY(points.visible);
        QCOMPARE(points.blocks.size(), 1);
        auto* box = dynamic_cast<BaseLayer*>(points.blocks[0]);
        QVERIFY(box);
        // int(0.4 x 64), int(0.4 x 48), int(0.2 x 64), int(0.2 x 48)
        QCOMPARE(QRect(box->x, box->y, box->w, box->h), QRect(25, 19, 12, 9));

        // Closing the dock takes the regions off the frame shown, and frames
        // shown then have none.
        dock()->hide();
        QVERIFY(!mWindow->mVideoView->panel(SourcePanel)->layers().value("Points").visible);
        QVERIFY(mWindow->showFrame(6, QString(), -1));
        QVERIFY(!mWindow->mVideoView->panel(SourcePanel)->layers().value("Points").visible);
    }

    void resultsStayWithTheFileAnalysed()
    {
        const QString other = path("other_80x60.yuv"), analysed = path("analysed_64x48.yuv");
        QVERIFY(openClip(other, 80, 60, 3, [](int, int x, int y) { return checker(x, y, 1); }));
        QVERIFY(openClip(analysed, 64, 48, 6, [](int, int x, int y) { return checker(x, y, 2); }));
        // Another file's frame is shown while the analysis runs, as a click
        // on its thumbnail shows it.
        QVERIFY(startHeld(6, 2));
        QVERIFY(mHeldAt.tryAcquire(1, 30000));
        QVERIFY(mWindow->showFrame(1, other, YuvFileInput));
        mGoOn.release();
        QVERIFY(QTest::qWaitFor([this] { return !mWindow->mAnalysisThread; }, 30000));
        QCOMPARE(mWindow->mSharpValues, QVector<float>(6, truth(2)));

        // The curve is the analysed file's, whatever is shown.
        QCOMPARE(graph()->shownCaption(), analysed + "(0-5)");
        QVERIFY(dock()->mSvgInfo.svg.find(analysed.toStdString()) != std::string::npos);
        QVERIFY(dock()->mSvgInfo.svg.find(other.toStdString()) == std::string::npos);
        emit graph()->roi(1, 0, 6, 0);
        QCOMPARE(graph()->shownCaption(), analysed + "(1-6)");
        QVERIFY(dock()->isVisible());

        // Its regions are outlined on its own frames only.
        const auto outlined = [this] {
            const YuvWindow::LayerInfo points = mWindow->mVideoView->panel(SourcePanel)->layers().value("Points");
            return points.visible ? points.blocks.size() : 0;
        };
        QCOMPARE(outlined(), 0);
        QVERIFY(mWindow->showFrame(2, other, YuvFileInput));
        QCOMPARE(outlined(), 0);
        // A click on the curve shows that frame of the file analysed.
        emit graph()->posAt(3, 0);
        QCOMPARE(mWindow->mCurFile, analysed);
        QCOMPARE(mWindow->mCurFrame, 3);
        QCOMPARE(outlined(), 1);
        // The same file opened again at another size has other frames.
        QVERIFY(openRaw(analysed, 32, 24));
        QVERIFY(mWindow->showFrame(3, QString(), -1));
        QCOMPARE(outlined(), 0);
    }

    void yRangeHoldsTheReferencePeak()
    {
        // The reference peaks past the frames measured, far above them.
        QVERIFY(openClip(path("low_64x48.yuv"), 64, 48, 3, [](int, int x, int y) { return checker(x, y, 4); }));
        SharpnessData reference;
        reference.rects = QVector<QVector<DRect>>(4, {{1, 1, 8, 8}});
        reference.values = {10.0f, 20.0f, 30.0f, 5094.0f};
        reference.width = 64;
        reference.height = 48;
        QVERIFY(writeData(path("peak.dat"), reference));
        mModal.openAnswer = path("peak.dat");
        QVERIFY(analyze("reference data"));
        QCOMPARE(mWindow->mSharpValues, QVector<float>(3, truth(4)));
        QVERIFY2(dock()->mSvgInfo.yMax >= 5094, qPrintable(QString::number(dock()->mSvgInfo.yMax)));
        // Zoomed, and zoomed out, it still holds it.
        emit graph()->roi(0, 0, 5, 0);
        QVERIFY(graph()->shownCaption().endsWith("(0-5)"));
        QVERIFY(dock()->mSvgInfo.yMax >= 5094);
        graph()->zoomOutButton->click();
        QVERIFY(dock()->mSvgInfo.yMax >= 5094);
    }

    void savedAnalysisIsTheNextReference()
    {
        QVERIFY(openClip(path("saved_64x48.yuv"), 64, 48, 3, [](int k, int x, int y) { return checker(x, y, 2 * k); }));
        QVERIFY(analyze("9-points"));
        const QVector<float> values = mWindow->mSharpValues;

        mModal.saveAnswer = path("saved.dat");
        dock()->mpSave->click();
        QCOMPARE(mModal.fileDialogCaptions, QStringList({"Save Sharpness data to File"}));
        QFile saved(path("saved.dat"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        SharpnessData data;
        QVERIFY(readSharpnessData(saved, data));
        QCOMPARE(data.values, values);
        QCOMPARE(data.rects, mWindow->mSharpRects);
        QCOMPARE(data.type, QString("9-points"));
        QCOMPARE(QSize(data.width, data.height), QSize(64, 48));

        // Measured again on the saved regions: the same figures, drawn
        // against the reference.
        mModal.openAnswer = path("saved.dat");
        QVERIFY(analyze("reference data"));
        QCOMPARE(mWindow->mSharpValues, values);
        QCOMPARE(mWindow->mRefValues, values);
        QCOMPARE(mWindow->mRefType, QString("9-points"));
        QVERIFY(dock()->mSvgInfo.svg.find("Reference") != std::string::npos);
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));

        // A name without an extension gets the dialog's.
        mModal.saveAnswer = path("named");
        dock()->mpSave->click();
        QFile named(path("named.dat"));
        QVERIFY(named.open(QIODevice::ReadOnly));
        QVERIFY(readSharpnessData(named, data));
        QCOMPARE(data.values, values);

        // A failed save says so, and why.
        mModal.saveAnswer = path("no/such/folder/x.dat");
        dock()->mpSave->click();
        QCOMPARE(mModal.boxLines(),
                 QStringList({"Error: Failed to save sharpness data to " + mModal.saveAnswer
                              + ": No such file or directory."}));
    }

    void badReferenceFileKeepsTheEarlierOne()
    {
        QVERIFY(openClip(path("bad_64x48.yuv"), 64, 48, 2, [](int, int x, int y) { return checker(x, y, 1); }));
        SharpnessData reference;
        reference.rects = {{{1, 1, 8, 8}}};
        reference.values = {42.0f};
        reference.width = 64;
        reference.height = 48;
        QVERIFY(writeData(path("good.dat"), reference));
        mModal.openAnswer = path("good.dat");
        QVERIFY(analyze("reference data"));
        QCOMPARE(mWindow->mRefValues, reference.values);
        const QVector<float> measured = mWindow->mSharpValues;
        QVERIFY(!measured.isEmpty());

        QFile cut(path("cut.dat"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(QByteArray::fromHex("00000001"
                                      "7fffffff"));
        cut.close();
        QVERIFY(mkfifo(path("fifo.dat").toLocal8Bit().constData(), 0600) == 0);
        const QPair<QString, QString> bads[] = {
            {path("cut.dat"), "its regions are more than the 9437184 a file holds"},
            {path("fifo.dat"), "not a regular file"},
            {path("missing.dat"), "No such file or directory"},
        };
        for (const auto& [bad, why] : bads) {
            mModal.clear();
            mModal.openAnswer = bad;
            QVERIFY(analyze("reference data"));
            QCOMPARE(mModal.boxLines(),
                     QStringList({"Error: Failed to load sharpness data from " + bad + ": " + why + "."}));
            // Nothing started: the analysis on screen stays, as saving it would write it.
            QVERIFY(!mWindow->mAnalysisThread);
            QCOMPARE(mWindow->mSharpValues, measured);
            QCOMPARE(mWindow->mRefValues, reference.values);
            QCOMPARE(mWindow->mRefRects, reference.rects);
        }
        // Nor does a file dialog cancelled.
        mModal.clear();
        QVERIFY(analyze("reference data"));
        QVERIFY(mModal.boxes.isEmpty());
        QVERIFY(!mWindow->mAnalysisThread);
        QCOMPARE(mWindow->mSharpValues, measured);
    }

    void referenceRegionsAreCutToTheFrame()
    {
        // The checkerboard fills the frame, and the border's reflection
        // continues it: every region of it, whole or cut, measures truth(3).
        QVERIFY(openClip(path("small_64x48.yuv"), 64, 48, 6, [](int, int x, int y) { return checker(x, y, 3); }));
        SharpnessData reference;
        reference.rects = {
            {{50, 40, 99, 79}}, // partly outside
            {{1000, 600, 1099, 699}}, // wholly outside
            {{20, 20, 10, 30}}, // a negative width
            {{-5, -5, 9, 9}, {70, 10, 80, 20}}, // one partly, one wholly outside
            {{-1000000, -1000000, 1000000, 1000000}}, // around the whole frame
            {{63, 47, 63, 47}}, // the last pixel
        };
        reference.values = QVector<float>(6, 1.0f);
        reference.width = 1920;
        reference.height = 1080;
        QVERIFY(writeData(path("big.dat"), reference));
        mModal.openAnswer = path("big.dat");
        QVERIFY(analyze("reference data"));

        // Told once that the sizes differ; no frame fails.
        QCOMPARE(mModal.boxLines(), QStringList({"Error: Reference has different resolution 1920x1080(64x48)"}));
        QCOMPARE(mWindow->mSharpValues, QVector<float>({truth(3), 0.0f, 0.0f, truth(3), truth(3), truth(3)}));
        // The regions measured, as they are outlined and saved.
        const QVector<QVector<DRect>> measured
            = {{{50, 40, 63, 47}}, {}, {}, {{0, 0, 9, 9}}, {{0, 0, 63, 47}}, {{63, 47, 63, 47}}};
        QCOMPARE(mWindow->mSharpRects, measured);
    }

    void stopKeepsTheCurveMeasuredSoFar()
    {
        const QString clip = path("held_64x48.yuv");
        QVERIFY(openClip(clip, 64, 48, 8, [](int, int x, int y) { return checker(x, y, 4); }));
        AnalysisThread* thread = startHeld(8, 3);
        QVERIFY(thread);
        QVERIFY(mHeldAt.tryAcquire(1, 30000));
        QTRY_COMPARE(mWindow->mSharpValues, QVector<float>(3, truth(4)));
        QVERIFY(dock()->isVisible());

        // The box's event loop serves the window while the user reads it:
        // the worker may finish and its results arrive meanwhile.
        mModal.whileBoxOpen = [this, thread] {
            mGoOn.release();
            QVERIFY(thread->wait(30000));
            QCoreApplication::sendPostedEvents();
        };
        sharpnessAction()->trigger();
        mModal.whileBoxOpen = nullptr;
        QCOMPARE(mModal.boxLines(), QStringList({"Warning: Stopping analysis."}));
        QVERIFY(thread->stopRequested());
        QVERIFY(!mWindow->mAnalysisThread);

        // The curve stays as it stood when the user asked, in its dock.
        QCOMPARE(mWindow->mSharpValues, QVector<float>(3, truth(4)));
        QVERIFY(dock()->isVisible());
        QCOMPARE(graph()->shownCaption(), clip + "(0-2)");
        QVERIFY(graph()->hasSvg());

        // Saved, it holds those frames.
        mModal.saveAnswer = path("partial.dat");
        dock()->mpSave->click();
        QFile saved(path("partial.dat"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        SharpnessData data;
        QVERIFY(readSharpnessData(saved, data));
        QCOMPARE(data.values, QVector<float>(3, truth(4)));
        QCOMPARE(data.rects, QVector<QVector<DRect>>(3, {{1, 1, 8, 8}}));
        QCOMPARE(QSize(data.width, data.height), QSize(64, 48));

        // The finished thread stays registered until the window goes.
        QVERIFY(mWindow->mThreads.values(clip).contains(thread));
        // Pressed again: a new analysis.
        mModal.clear();
        QVERIFY(analyze("center"));
        QCOMPARE(mModal.dialogs.size(), 1);
        QCOMPARE(mWindow->mSharpValues, QVector<float>(8, truth(4)));
    }

    void stoppedAnalysisStaysOutOfTheNext()
    {
        const QString heldClip = path("held_64x48.yuv"), shortClip = path("short_64x48.yuv");
        QVERIFY(openClip(shortClip, 64, 48, 6, [](int, int x, int y) { return checker(x, y, 2); }));
        QVERIFY(openClip(heldClip, 64, 48, 4, [](int, int x, int y) { return checker(x, y, 9); }));

        QPointer<AnalysisThread> stopped = startHeld(4, 0);
        QVERIFY(mHeldAt.tryAcquire(1, 30000));
        emit stopped->updateData(kSharpnessUpdate, 1, {{1, 1, 2, 2}}, 999.0f, 999);
        sharpnessAction()->trigger();
        QVERIFY(stopped->wait(30000));
        // Finished, its "Done" still queued: pressed again, it goes at once.
        emit stopped->updateData(kSharpnessUpdate, 2, {{1, 1, 2, 2}}, 999.0f, 999);
        sharpnessAction()->trigger();
        QVERIFY(!stopped);
        QVERIFY(!mWindow->mAnalysisThread);

        // Its queued updates and "Done" arrive during the next analysis.
        QVERIFY(mWindow->showFrame(0, shortClip, YuvFileInput));
        QVERIFY(analyze("center"));
        QCOMPARE(mWindow->mSharpValues, QVector<float>(6, truth(2)));
        QCOMPARE(mWindow->mSharpRects.size(), 6);
        QVERIFY(dock()->isVisible());
    }

    void doneDuringTheStoppingBox()
    {
        QVERIFY(openClip(path("two_64x48.yuv"), 64, 48, 2, [](int, int x, int y) { return checker(x, y, 1); }));
        startAnalysis("center");
        AnalysisThread* thread = mWindow->mAnalysisThread;
        QVERIFY(thread->wait(30000));
        // The box's event loop delivers the queued "Done".
        mModal.whileBoxOpen = [] { QCoreApplication::sendPostedEvents(); };
        sharpnessAction()->trigger();
        mModal.whileBoxOpen = nullptr;
        QVERIFY(!mWindow->mAnalysisThread);
        QVERIFY(mWindow->mThreads.values(path("two_64x48.yuv")).contains(thread));
        // Its frames were still on their way when the user asked: dropped.
        QVERIFY(mWindow->mSharpValues.isEmpty());
    }

    void threadDoneEndsTheAnalysis()
    {
        QVERIFY(openClip(path("held_64x48.yuv"), 64, 48, 4, [](int, int x, int y) { return checker(x, y, 1); }));
        QPointer<AnalysisThread> thread = startHeld(4, 0);
        QVERIFY(mHeldAt.tryAcquire(1, 30000));
        emit thread->done("Title", "Message");
        QCOMPARE(mModal.boxLines(), QStringList({"Title: Message"}));
        QVERIFY(!thread);
        QVERIFY(!mWindow->mAnalysisThread);
        QCOMPARE(mWindow->mThreads.values(path("held_64x48.yuv")).size(), 1); // the decoding thread
    }
};

QTEST_MAIN(SharpnessTest)
#include "sharpness_test.moc"
