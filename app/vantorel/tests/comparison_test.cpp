// Comparison mode through the real window: choosing the two frames, the
// region settings, the difference with its figures, the split composite,
// panel selection and leaving. Every dialog is answered through the modal
// seam; the clips are encoded by the test itself.
#include "graphview/graphview.h"
#include "grey_clip.h"
#include "kvt/merge.h"
#include "kvt/tests/textbook_psnr.h"
#include "kvt/tests/textbook_ssim.h"
#include "rawanswer.h"
#include "thumbnail/thumbnail.h"
#include "thumbnail/thumbnailview.h"
#include "vantorel/analysissettings.h"
#include "vantorel/analysisthread.h"
#include "vantorel/decodethread.h"
#include "vantorel/diffdlg.h"
#include "vantorel/toolbar.h"
#include "vantorel/vantorel.h"
#include "videoview/shownpicture.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>

namespace {

// A smooth scene as planar 4:2:0: luma ramps and a soft bright disc that
// moves right by 8 pixels a frame, chroma ramps.
std::string sceneI420(int width, int height, int k)
{
    // The luma plane takes width*height bytes and each chroma plane (width/2)*(height/2) bytes, so
    // for 160 x 120 the buffer is 19200 + 2 * 4800 = 28800 bytes, which equals 160 * 120 * 3 / 2.
    std::string picture(size_t(width) * height * 3 / 2, '\0');
    // The disc centre starts at 30% of the width and moves 8 pixels for each frame index k, and
    // its radius is a quarter of the height. For 160 x 120 at k = 1 this gives cx = 48 + 8 = 56,
    // cy = 60 and r = 30.
    const double cx = width * 0.3 + 8 * k, cy = height * 0.5, r = height * 0.25;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // d is the distance from the centre in units of the radius. Inside the disc the bump
            // is 90 * (1 - d²), which is 90 at the centre and falls to 0 at the rim, so the disc
            // has no hard edge.
            const double d = std::hypot(x - cx, y - cy) / r;
            const double disc = d < 1 ? 90 * (1 - d * d) : 0;
            // The sum is a horizontal ramp of up to 100, a vertical ramp of up to 30 and the disc,
            // all on a base of 40. At the disc centre of frame 0 in 160 x 120 (x = 48, y = 60) it
            // is 40 + 30 + 15 + 90 = 175.
            picture[size_t(y) * width + x] = char(int(40 + 100.0 * x / width + 30.0 * y / height + disc));
        }
    // U follows the luma plane directly and V follows the U plane, which is the planar I420 order.
    char* u = &picture[size_t(width) * height];
    char* v = u + size_t(width / 2) * (height / 2);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) {
            // U rises across each row from 100 to just under 150, and V falls down the picture
            // from 150 to just above 110. Both use integer division, so the ramps step in whole
            // values.
            u[y * (width / 2) + x] = char(100 + 50 * x / (width / 2));
            v[y * (width / 2) + x] = char(150 - 40 * y / (height / 2));
        }
    return picture;
}

// Frames are written back to back with no header. This is the raw layout that open() reads when it
// answers the format dialog with a width and height, and the stream replaces any earlier file of
// that name.
void writeScene(const QString& path, int width, int height, int frames)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (int k = 0; k < frames; ++k)
        out << sceneI420(width, height, k);
}

// A textured BGR picture whose samples stay below 216, so that raising them
// by up to 40 never saturates.
cv::Mat texture(int width, int height)
{
    // The channel formulas top out at 199 (blue), 214 (green) and 179 (red), so adding 40 gives at
    // most 254. Each sample in figuresAgainstTruth therefore rises by exactly the offset.
    cv::Mat picture(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b((x * 7 + y * 3) % 200, (x * x + y * 5) % 215, (x * y) % 180);
    return picture;
}

// This reads the dock's text through the child object named "readout".
QString readout(const GraphView* dock)
{
    return dock->findChild<QTextBrowser*>("readout")->toPlainText();
}

// Comparison can start only after every DecodeThread in mThreads has finished. Threads of any
// other kind do not count.
bool decodingDone(Vantorel& window)
{
    for (VThread* thread : window.mThreads)
        if (qobject_cast<DecodeThread*>(thread) && !thread->isFinished())
            return false;
    return true;
}

// A thumbnail strip of given rows, some of them without cells.
class FakeStrip : public ThumbnailView {
public:
    // These are the names that getViewList reports. A name can be listed here without an entry in
    // firstCells, as "/no-cells-yet.yuv" is, and then it has no readable cell.
    QStringList rows;
    std::map<QString, ViewID> firstCells;

    void insertone(const QImage&, int, ViewID) override { }
    void clearAll() override { }
    void clearView(const QString&) override { }
    void disableView(const QString&) override { }
    void enableView(const QString&) override { }
    void focusOn(const QString&, int) override { }
    void setColumnMode(bool) override { }
    void lock(bool) override { }
    // A row counts one frame when it has a first cell and zero when it has none.
    int getFrameCount(const QString& id) override { return firstCells.count(id) ? 1 : 0; }
    QStringList getViewList() const override { return rows; }
    void setDispMode(ThumbnailView::ChartMode) override { }
    int getDispMode() const override { return 0; }
    bool updateCell(const QString&, int, const ViewID&, const QImage&) override { return false; }
    // Only item 0 of a row with a cell yields a ViewID. Any other item, or a row without cells,
    // returns false and leaves vid untouched.
    bool getCellVid(const QString& id, int item, ViewID& vid) override
    {
        if (item != 0 || !firstCells.count(id))
            return false;
        vid = firstCells.at(id);
        return true;
    }
    // addSource adds both the row and its first cell, with a ViewID that carries only the name.
    void addSource(const QString& name)
    {
        rows << name;
        ViewID vid;
        vid.name = name;
        firstCells[name] = vid;
    }
};

} // namespace

// Each test function starts a window of its own: comparison mode, the
// current panel and the thumbnail rows are state that one would leave to the
// next.
class ComparisonTest : public QObject, public WindowFixture {
    Q_OBJECT
private:
    VideoView* view() const { return mWindow->mVideoView; }
    QImage shown(int pid) const { return view()->panel(pid)->image(); }
    QString caption(int pid) const { return view()->caption(pid)->text(); }
    // The six edits are left X, left Y, right X, right Y, W and H. The pixel-pick test shows that
    // edits 0 and 1 offset the source and edits 2 and 3 offset the reference.
    QString edit(int i) const { return mWindow->mDiffEdits[i]->text(); }
    QStringList edits() const { return {edit(0), edit(1), edit(2), edit(3), edit(4), edit(5)}; }
    // The window fits the edits as soon as the text is set. Tests therefore read the clamped
    // values back before any Apply.
    void setEdit(int i, const QString& text) { mWindow->mDiffEdits[i]->setText(text); }

    // Raw dumps are read as YUV 4:2:0 of the size given.
    bool open(const QString& file, int width = 0, int height = 0)
    {
        // The answer is installed only for this call and cleared afterwards, so no later dialog is
        // answered as a raw format. fileOpen takes the name by non-const reference, which is why a
        // copy is passed.
        mModal.dialogAnswer = rawAnswer(width, height, "YUV", 0);
        QString name = file;
        const bool opened = mWindow->fileOpen(name, false);
        mModal.dialogAnswer = nullptr;
        return opened;
    }
    bool openScene(const QString& file, int width, int height, int frames)
    {
        // The same scene is written to disk and then opened as raw 4:2:0 of the given size.
        writeScene(file, width, height, frames);
        return open(file, width, height);
    }
    bool openSceneClip(const QString& file, int width, int height, int frames)
    {
        // Each frame of the clip is the same sceneI420 picture as the raw dump, so the two sources
        // differ only by the encoding. On failure the reason is logged and the caller skips the
        // test.
        GreyClip clip;
        clip.width = width;
        clip.height = height;
        clip.frames = frames;
        clip.picture = [=](int k) { return sceneI420(width, height, k); };
        std::string why;
        // writeGreyClip fills why when it fails.
        if (!writeGreyClip(file.toStdString(), clip, &why)) {
            qWarning("%s", why.c_str());
            return false;
        }
        return open(file);
    }
    bool openPicture(const QString& file, const cv::Mat& picture)
    {
        // imwrite chooses the format from the file extension. The picture is opened only if it was
        // written, and no size is given because it is not a raw dump.
        return cv::imwrite(file.toStdString(), picture) && open(file);
    }

    // "Compare" with the two sources chosen by name; false when the dialog
    // would not let them be compared.
    bool compare(const QString& source, const QString& reference)
    {
        QStringList rows;
        // The wait lasts up to 30 seconds. It ends once decoding has finished and both names
        // appear in the strip, because DiffDlg can only list rows that exist.
        const bool listed = QTest::qWaitFor(
            [&] {
                if (!decodingDone(*mWindow))
                    return false;
                // The thumbnails the workers sent before they ended.
                QCoreApplication::sendPostedEvents();
                // This snapshot of the rows is what the dialog answer indexes into, so the rows
                // must be listed in getViewList order. The FakeStrip tests show that the default
                // selections follow that order.
                rows = mWindow->mThumbnailView->getViewList();
                return rows.contains(source) && rows.contains(reference);
            },
            30000);
        if (!listed)
            return false;
        bool accepted = false;
        // Any dialog other than DiffDlg is rejected. For DiffDlg the accept follows the OK button,
        // so a pair the dialog refuses is reported as false, not forced through.
        mModal.dialogAnswer = [&](QDialog* dialog) {
            auto* choose = qobject_cast<DiffDlg*>(dialog);
            if (!choose)
                return int(QDialog::Rejected);
            choose->mSrcList->setCurrentRow(int(rows.indexOf(source)));
            choose->mRefList->setCurrentRow(int(rows.indexOf(reference)));
            accepted = choose->mOkButton->isEnabled();
            return int(accepted ? QDialog::Accepted : QDialog::Rejected);
        };
        // The trigger runs the modal dialog synchronously, and the answer captures locals by
        // reference. Clearing it right after means it can never run once those locals are gone.
        action("VideoQuality", "Compare")->trigger();
        mModal.dialogAnswer = nullptr;
        return accepted && mWindow->mCompareMode;
    }
    // Two scenes of 160 x 120, frames 0 and 1 apart: the usual comparison.
    void compareTwoScenes()
    {
        QVERIFY(openScene(path("a_160x120.yuv"), 160, 120, 3));
        QVERIFY(openScene(path("b_160x120.yuv"), 160, 120, 3));
        // Frame 1 of b becomes current before comparing, so the reference panel starts one frame
        // ahead of the source.
        QVERIFY(mWindow->showFrame(1, path("b_160x120.yuv"), -1));
        QVERIFY(compare(path("a_160x120.yuv"), path("b_160x120.yuv")));
    }

    // A click on Apply recomputes with whatever the six edits hold at that moment.
    void apply() { mWindow->mApplyBtn->click(); }
    bool visible(int pid) const { return view()->isPidVisible(pid); }

    // The three MSSIM values of the difference caption.
    QList<double> mssimShown() const
    {
        // Everything after "MSSIM: " is split on ", " into one value per channel. Text that does
        // not parse yields 0 and fails the checks that follow.
        const QString line = caption(DifferencePanel).section("MSSIM: ", 1);
        QList<double> values;
        for (const QString& value : line.split(", "))
            values << value.toDouble();
        return values;
    }
    // The PSNR figure is the text after "PSNR: " up to the next line break.
    double psnrShown() const { return caption(DifferencePanel).section("PSNR: ", 1).section('\n', 0, 0).toDouble(); }

private slots:
    void init()
    {
        // Each test function gets a freshly started window, and cleanup stops it, so comparison
        // state never carries across functions.
        reset();
        start();
    }
    void cleanup() { stop(); }

    void chooserRefusesToCompareASourceWithItself()
    {
        FakeStrip strip;
        strip.addSource("/only.yuv");
        {
            // With a single row, both lists select it, so the dialog treats the pair as the same
            // file and disables OK.
            DiffDlg one(&strip);
            QVERIFY(!one.mOkButton->isEnabled());
        }

        strip.addSource("/other.mp4");
        // This row is added to the list without a first cell.
        strip.rows << "/no-cells-yet.yuv";
        // By default the source list selects row 0 and the reference list selects row 1.
        DiffDlg dialog(&strip);
        QCOMPARE(dialog.windowTitle(), QString("Compare two frames"));
        QCOMPARE(dialog.mSrcList->currentItem()->text(), QString("/only.yuv"));
        QCOMPARE(dialog.mRefList->currentItem()->text(), QString("/other.mp4"));
        QVERIFY(dialog.mOkButton->isEnabled());
        QVERIFY(dialog.mMsgLabel->text().isEmpty());

        // Choosing row 0 as the reference pairs the source with itself, which disables OK and
        // shows the message.
        dialog.mRefList->setCurrentRow(0);
        QVERIFY(!dialog.mOkButton->isEnabled());
        QCOMPARE(dialog.mMsgLabel->text(), QString("Not comparable: Same file!!!"));
        dialog.mRefList->setCurrentRow(1);
        QVERIFY(dialog.mOkButton->isEnabled());
        QVERIFY(dialog.mMsgLabel->text().isEmpty());

        // A source row without cells cannot be read: it counts as the same.
        dialog.mSrcList->setCurrentRow(2);
        QVERIFY(!dialog.mOkButton->isEnabled());
        QCOMPARE(dialog.mMsgLabel->text(), QString("Not comparable: Same file!!!"));
    }

    // A name holding line breaks or a right-to-left override reads on one
    // line as written, and still picks its own source.
    void chooserShowsNamesOnOneLine()
    {
        FakeStrip strip;
        strip.addSource("/a\nb.yuv");
        strip.addSource("/r\u202Egpj.mp4");
        DiffDlg dialog(&strip);
        // The displayed text is escaped differently from the stored name.
        QCOMPARE(dialog.mSrcList->currentItem()->text(), QString("/a\u240Ab.yuv"));
        QCOMPARE(dialog.mRefList->currentItem()->text(), QString("/r<U+202E>gpj.mp4"));
        // chosenKey still returns the exact names, line break and override included, which are
        // what the window compares by.
        QCOMPARE(DiffDlg::chosenKey(dialog.mSrcList), QString("/a\nb.yuv"));
        QCOMPARE(DiffDlg::chosenKey(dialog.mRefList), QString("/r\u202Egpj.mp4"));
        QVERIFY(dialog.mOkButton->isEnabled());
    }

    void rawDumpAgainstItsEncodedClip()
    {
        const QString raw = path("scene_1920x1080.yuv"), clip = path("scene_1080p.mp4");
        // Two frames of 1080p raw are compared against the same scene encoded to a clip. The test
        // is skipped when no encoder is available.
        QVERIFY(openScene(raw, 1920, 1080, 2));
        if (!openSceneClip(clip, 1920, 1080, 2))
            QSKIP("no H.264 encoder in this FFmpeg");
        QVERIFY(compare(raw, clip));

        // Entering comparison shows all four panels and makes the reference (destination) panel
        // current. It also shows the settings label, Apply and the Panels toolbar, and hides the
        // pixel-info dock if one exists.
        QCOMPARE(mWindow->mPanelMask, unsigned(ShowAllPanels));
        for (int pid = SourcePanel; pid <= SideBySidePanel; ++pid)
            QVERIFY(visible(pid));
        QCOMPARE(mWindow->mCurPid, int(DestinationPanel));
        QCOMPARE(mWindow->mKindLabel->text(), QString("Comparison Settings:"));
        QVERIFY(!mWindow->mApplyBtn->isHidden());
        QVERIFY(!mWindow->mToolBars.value("Panels")->isHidden());
        if (mWindow->mPixelInfoView)
            QVERIFY(mWindow->mPixelInfoView->isHidden());
        QCOMPARE(shown(SourcePanel).size(), QSize(1920, 1080));
        QCOMPARE(shown(DestinationPanel).size(), QSize(1920, 1080));

        // The whole frames.
        QCOMPARE(edits(), QStringList({"0", "0", "0", "0", "1920", "1080"}));
        QCOMPARE(shown(DifferencePanel).size(), QSize(1920, 1080));
        // The dump and its near-lossless encoding are the same scene.
        QVERIFY2(psnrShown() > 40, qPrintable(caption(DifferencePanel)));
        for (double s : mssimShown())
            QVERIFY2(s > 0.98, qPrintable(caption(DifferencePanel)));
        // The comparison must succeed without any message box.
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));

        // A region may end flush with the right edge.
        setEdit(0, "100");
        // The new W is 1920 - 100 = 1820, so the region still ends at column 1919.
        QCOMPARE(edit(4), QString("1820"));
    }

    void smallerReferenceCutsTheRegion()
    {
        QVERIFY(openScene(path("big_1920x1080.yuv"), 1920, 1080, 1));
        QVERIFY(openScene(path("small_1280x720.yuv"), 1280, 720, 1));
        QVERIFY(compare(path("big_1920x1080.yuv"), path("small_1280x720.yuv")));
        // Against a 1280 x 720 reference, W and H shrink to the smaller frame, and so does the
        // difference image.
        QCOMPARE(edit(4), QString("1280"));
        QCOMPARE(edit(5), QString("720"));
        QCOMPARE(shown(DifferencePanel).size(), QSize(1280, 720));
    }

    void figuresAgainstTruth_data()
    {
        // offset is added to every sample of b. brightened is the grey the difference panel is
        // expected to show: per the rows, 5 is shown tripled as 15, 20 doubled as 40, and 40 as it
        // is.
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("brightened");
        QTest::newRow("identical") << 0 << 0;
        QTest::newRow("mean 5 three times") << 5 << 15;
        QTest::newRow("mean 20 twice") << 20 << 40;
        QTest::newRow("mean 40 as it is") << 40 << 40;
    }
    void figuresAgainstTruth()
    {
        QFETCH(int, offset);
        QFETCH(int, brightened);
        const cv::Mat a = texture(200, 150);
        // Because texture stays below 216, adding up to 40 never saturates, so every sample of b
        // is exactly offset above a.
        const cv::Mat b = a + cv::Scalar::all(offset);
        QVERIFY(openPicture(path("a.png"), a));
        QVERIFY(openPicture(path("b.png"), b));
        QVERIFY(compare(path("a.png"), path("b.png")));

        const cv::Rect region(0, 0, 200, 150);
        QCOMPARE(shown(DifferencePanel).size(), QSize(region.width, region.height));
        const QImage difference = shown(DifferencePanel);
        // The grey is checked at both corners and at one interior point.
        for (QPoint p : {QPoint(0, 0), QPoint(199, 149), QPoint(77, 33)})
            QCOMPARE(difference.pixel(p), qRgb(brightened, brightened, brightened));

        if (offset == 0) {
            // No error at all is "inf" dB, not 0.
            QVERIFY2(caption(DifferencePanel).contains("\nPSNR: inf\n"), qPrintable(caption(DifferencePanel)));
            for (double s : mssimShown())
                QVERIFY(std::abs(s - 1) < 1e-6);
            return;
        }
        // Every sample differs by offset, so the mean square error is offset² and the PSNR is
        // 20·log10(255 / offset). For offset 5 that is 20·log10(51) ≈ 34.15 dB.
        const double psnr = 20 * std::log10(255.0 / offset);
        QVERIFY2(std::abs(psnrShown() - psnr) < 0.01, qPrintable(caption(DifferencePanel)));
        // The reference MSSIM comes from the textbook formula on the same whole-frame region,
        // compared per channel with a tolerance of 0.001.
        const cv::Scalar truth = textbookMssim(a(region), b(region));
        const QList<double> mssim = mssimShown();
        QCOMPARE(mssim.size(), 3);
        for (int c = 0; c < 3; ++c)
            QVERIFY2(std::abs(mssim[c] - truth[c]) < 0.001,
                     qPrintable(QString("channel %1: %2 against %3").arg(c).arg(mssim[c]).arg(truth[c])));
    }

    void wholeFramesAreComparedWhole()
    {
        // Two 1080p pictures a seeded noise apart: the figures of the whole
        // frames against the textbook formulas.
        const cv::Mat a = texture(1920, 1080);
        cv::Mat noise(a.size(), CV_16SC3);
        // The noise is normal with a standard deviation of 6 and the fixed seed 11, so each run
        // compares the same pair.
        cv::RNG(11).fill(noise, cv::RNG::NORMAL, 0, 6);
        cv::Mat b;
        // Adding 16-bit noise into an 8-bit result saturates at 0 and 255. The truths below are
        // computed from the clipped b that is actually opened, so the clipping does not matter.
        cv::add(a, noise, b, cv::noArray(), CV_8UC3);
        QVERIFY(openPicture(path("a_1080p.png"), a));
        QVERIFY(openPicture(path("b_1080p.png"), b));
        QVERIFY(compare(path("a_1080p.png"), path("b_1080p.png")));

        QCOMPARE(edits(), QStringList({"0", "0", "0", "0", "1920", "1080"}));
        QCOMPARE(shown(DifferencePanel).size(), QSize(1920, 1080));
        QCOMPARE(shown(SideBySidePanel).size(), QSize(1920, 1080));
        // This test uses tighter tolerances than figuresAgainstTruth, 1e-3 dB for PSNR and 1e-4
        // for MSSIM, for the full 1080p frames.
        const double psnr = textbookPsnr(a, b);
        QVERIFY2(std::abs(psnrShown() - psnr) < 1e-3,
                 qPrintable(QString("%1 against %2").arg(caption(DifferencePanel)).arg(psnr)));
        const cv::Scalar truth = textbookMssim(a, b);
        const QList<double> mssim = mssimShown();
        QCOMPARE(mssim.size(), 3);
        for (int c = 0; c < 3; ++c)
            QVERIFY2(std::abs(mssim[c] - truth[c]) < 1e-4,
                     qPrintable(QString("channel %1: %2 against %3").arg(c).arg(mssim[c]).arg(truth[c])));
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
    }

    void editsAreClampedToTheFrames_data()
    {
        // written holds the edit indices, texts holds what is typed into them, and fitted holds
        // all six edits after clamping on the two 160 x 120 scenes. In every row W and H come out
        // as the frame size minus the larger X and the larger Y of the two corners.
        QTest::addColumn<QList<int>>("written");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("fitted");
        const QString min = "-2147483648", max = "2147483647";
        QTest::newRow("left X at the int minimum")
            << QList<int> {0} << QStringList {min} << QStringList {"0", "0", "0", "0", "160", "120"};
        QTest::newRow("W at the int maximum right of 4")
            << QList<int> {0, 4} << QStringList {"4", max} << QStringList {"4", "0", "0", "0", "156", "120"};
        QTest::newRow("right Y at the int maximum")
            << QList<int> {3} << QStringList {max} << QStringList {"0", "0", "0", "120", "160", "0"};
        QTest::newRow("H at the int minimum")
            << QList<int> {5} << QStringList {min} << QStringList {"0", "0", "0", "0", "160", "0"};
        // Here W is 160 - max(60, 10) = 100 and H is 120 - max(20, 70) = 50, so the region ends
        // flush with both frame edges.
        QTest::newRow("flush with both edges") << QList<int> {0, 1, 2, 3} << QStringList {"60", "20", "10", "70"}
                                               << QStringList {"60", "20", "10", "70", "100", "50"};
    }
    void editsAreClampedToTheFrames()
    {
        QFETCH(QList<int>, written);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, fitted);
        compareTwoScenes();
        for (int i = 0; i < written.size(); ++i)
            setEdit(written[i], texts[i]);
        QCOMPARE(edits(), fitted);

        apply();
        // A clamp that leaves W or H at zero must produce the error box on Apply instead of an
        // empty difference image.
        const QSize size(fitted[4].toInt(), fitted[5].toInt());
        if (size.isEmpty()) {
            QCOMPARE(mModal.boxLines(),
                     QStringList({"Technical Error: Comparison Failed. Please change configuration."}));
            return;
        }
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
        QCOMPARE(shown(DifferencePanel).size(), size);
        QCOMPARE(shown(SideBySidePanel).size(), size);
    }

    void onePixelFramesAreCompared()
    {
        // The two single pixels differ by 3, 4 and 5 in their channels.
        const cv::Mat a(1, 1, CV_8UC3, cv::Scalar(10, 20, 30)), b(1, 1, CV_8UC3, cv::Scalar(13, 24, 35));
        QVERIFY(openPicture(path("a.png"), a));
        QVERIFY(openPicture(path("b.png"), b));
        QVERIFY(compare(path("a.png"), path("b.png")));
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
        QCOMPARE(edits(), QStringList({"0", "0", "0", "0", "1", "1"}));
        QCOMPARE(shown(DifferencePanel).size(), QSize(1, 1));
        // Errors of 3, 4 and 5: a mean square of 50 / 3.
        QVERIFY2(std::abs(psnrShown() - 10 * std::log10(65025.0 * 3 / 50)) < 1e-3,
                 qPrintable(caption(DifferencePanel)));
    }

    void differenceIsComputedAgainOnlyWhenSomethingChanged()
    {
        compareTwoScenes();
        // cacheKey identifies the image data, so an unchanged key means the image was not rebuilt.
        const qint64 difference = shown(DifferencePanel).cacheKey();
        const qint64 composite = shown(SideBySidePanel).cacheKey();
        // Apply with no change keeps the difference image but is expected to produce a new
        // composite.
        apply();
        QCOMPARE(shown(DifferencePanel).cacheKey(), difference);
        QVERIFY(shown(SideBySidePanel).cacheKey() != composite);

        // A new frame in the current panel: the reference is now frame 2.
        const QString before = caption(DifferencePanel);
        // The destination panel is current, so frame 2 goes there, and the difference and its
        // caption are expected to follow.
        QVERIFY(mWindow->showFrame(2, QString(), -1));
        QVERIFY(shown(DifferencePanel).cacheKey() != difference);
        QVERIFY(caption(DifferencePanel) != before);

        const qint64 afterFrame = shown(DifferencePanel).cacheKey();
        // Changing the current panel and then applying again also rebuilds the difference.
        emit view()->onPanelChange(SourcePanel);
        QCOMPARE(mWindow->mCurPid, int(SourcePanel));
        apply();
        QVERIFY(shown(DifferencePanel).cacheKey() != afterFrame);

        // The comparison panels never become current.
        emit view()->onPanelChange(DifferencePanel);
        emit view()->onPanelChange(SideBySidePanel);
        QCOMPARE(mWindow->mCurPid, int(SourcePanel));
        QVERIFY(mModal.boxes.isEmpty());
    }

    void reenteringComputesTheDifferenceAfresh()
    {
        compareTwoScenes();
        const QString first = caption(DifferencePanel);
        // copy() takes a deep copy, so the later comparison is made against these exact pixels.
        const QImage firstDifference = shown(DifferencePanel).copy();

        // The reference stepped on, then the mode left and entered again
        // with the same pair and settings: frame 0 against frame 0 again.
        QVERIFY(mWindow->showFrame(2, QString(), -1));
        QVERIFY(caption(DifferencePanel) != first);
        // Triggering Compare while in comparison mode leaves the mode.
        action("VideoQuality", "Compare")->trigger();
        QVERIFY(!mWindow->mCompareMode);
        QVERIFY(compare(path("a_160x120.yuv"), path("b_160x120.yuv")));
        QCOMPARE(caption(DifferencePanel), first);
        QCOMPARE(shown(DifferencePanel), firstDifference);
        apply();
        QCOMPARE(caption(DifferencePanel), first);
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
    }

    // A pixel picked on the difference or side-by-side panel is the pixel of
    // the compared regions there: the working frame's own, at its corner.
    void aPointPickedOnTheComparedPanelsIsReadFromTheFrame()
    {
        // The window is shown at a real size so that panels get geometry and the mouse clicks land
        // on pixels.
        mWindow->resize(1600, 1000);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        // Each pixel tells where it lies (blue x, green y) and in which
        // picture (red).
        const auto located = [](int red) {
            // At 250 x 200, x and y each fit in one byte, so a pixel's blue and green values give
            // its own coordinates.
            cv::Mat picture(200, 250, CV_8UC3);
            for (int y = 0; y < picture.rows; ++y)
                for (int x = 0; x < picture.cols; ++x)
                    picture.at<cv::Vec3b>(y, x) = cv::Vec3b(x, y, red);
            return picture;
        };
        QVERIFY(openPicture(path("source.png"), located(10)));
        QVERIFY(openPicture(path("reference.png"), located(200)));
        QVERIFY(compare(path("source.png"), path("reference.png")));
        for (const auto& [i, text] : {std::pair {0, "100"}, {1, "50"}, {2, "20"}, {3, "10"}})
            setEdit(i, text);
        apply();
        // The pixel corners are (100, 50) in the source and (20, 10) in the reference. W is 250 -
        // 100 = 150 and H is 200 - 50 = 150.
        QCOMPARE(edits(), QStringList({"100", "50", "20", "10", "150", "150"}));
        // Turning resizing off gives the 1:1 view, so an offset from getImageOffset is an image
        // pixel.
        view()->setResizable(false);

        const auto clickAt = [this](int pid, QPoint pixel) {
            YuvWindow* panel = view()->panel(pid);
            QTest::mouseClick(panel, Qt::LeftButton, {}, panel->getImageOffset() + pixel);
        };
        const auto makeCurrent = [this](int pid) {
            // A focus-in event with MouseFocusReason stands in for the click that makes a panel
            // current.
            QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
            QApplication::sendEvent(view()->panel(pid), &focus);
            QCOMPARE(mWindow->mCurPid, pid);
        };
        // The readout must start with the location and contain an RGB line with one decimal per
        // channel, in the order red, green, blue.
        const auto readsAt = [](const GraphView* dock, const QString& location, const QString& rgb) {
            const QString text = readout(dock);
            return text.startsWith("Location: [" + location + "]") && text.contains("RGB:\t" + rgb + "\n");
        };
        GraphView* pixelInfo = mWindow->mPixelInfoView;
        // The dock exists but is not shown at this point.
        QVERIFY(pixelInfo && !pixelInfo->isVisible());
        // Its action is off in this mode: neither a click on the compared
        // panels nor a change of the current panel opens the dock.
        clickAt(SideBySidePanel, {138, 74});
        makeCurrent(SourcePanel);
        makeCurrent(DestinationPanel);
        QVERIFY(!pixelInfo->isVisible());

        // Opened by hand, it follows the clicks: the reference is current.
        pixelInfo->show();
        clickAt(SideBySidePanel, {138, 74});
        // The reference is current, so the click at (138, 74) reads the reference at (138 + 20, 74
        // + 10) = (158, 84): red 200, green 84, blue 158.
        QVERIFY2(readsAt(pixelInfo, "158,84", "200.0\t84.0\t158.0"), qPrintable(readout(pixelInfo)));

        makeCurrent(SourcePanel);
        for (int pid : {SideBySidePanel, DifferencePanel}) {
            clickAt(pid, {138, 74});
            // With the source current, both compared panels read the source at (138 + 100, 74 +
            // 50) = (238, 124): red 10, green 124, blue 238.
            QVERIFY2(readsAt(pixelInfo, "238,124", "10.0\t124.0\t238.0"), qPrintable(readout(pixelInfo)));
        }
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
    }

    void anchorsSetTheSplit_data()
    {
        // anchors are x1, y1, x2, y2, and through is their integer midpoint. For example, (5 +
        // 100) / 2 = 52 in the first row and (10 + 300) / 2 = 155 in the last.
        QTest::addColumn<QList<int>>("anchors");
        QTest::addColumn<int>("angle");
        QTest::addColumn<QPoint>("through");
        QTest::newRow("initial anchors") << QList<int> {5, 5, 100, 100} << 135 << QPoint(52, 52);
        QTest::newRow("vertical") << QList<int> {10, 50, 10, 200} << 90 << QPoint(10, 125);
        QTest::newRow("horizontal") << QList<int> {10, 50, 300, 50} << 0 << QPoint(155, 50);
    }
    void anchorsSetTheSplit()
    {
        QFETCH(QList<int>, anchors);
        QFETCH(int, angle);
        QFETCH(QPoint, through);
        // A dark source against a bright reference: the composite tells them apart.
        QVERIFY(openPicture(path("dark.png"), cv::Mat(240, 320, CV_8UC3, cv::Scalar::all(30))));
        QVERIFY(openPicture(path("bright.png"), cv::Mat(240, 320, CV_8UC3, cv::Scalar::all(220))));
        QVERIFY(compare(path("dark.png"), path("bright.png")));

        // Anchors of the other panels change nothing.
        const qint64 composite = shown(SideBySidePanel).cacheKey();
        for (int pid = SourcePanel; pid <= DifferencePanel; ++pid)
            emit view()->anchorChanged(pid, anchors[0], anchors[1], anchors[2], anchors[3]);
        // Anchors sent from the source, destination and difference panels leave the initial split
        // unchanged: 135 degrees through (0, 0), with the same composite image.
        QCOMPARE(mWindow->mSplitAngle, 135.0f);
        QCOMPARE(QPoint(mWindow->mAnchorX, mWindow->mAnchorY), QPoint(0, 0));
        QCOMPARE(shown(SideBySidePanel).cacheKey(), composite);

        // Only the composite follows, fitted as before: it does not jump.
        const QSize fitted = view()->panel(SideBySidePanel)->shownImage().size();
        const qint64 difference = shown(DifferencePanel).cacheKey();
        emit view()->anchorChanged(SideBySidePanel, anchors[0], anchors[1], anchors[2], anchors[3]);
        QCOMPARE(view()->panel(SideBySidePanel)->shownImage().size(), fitted);
        QCOMPARE(shown(DifferencePanel).cacheKey(), difference);
        // Only side-by-side anchors move the split: the angle comes from the two points and the
        // anchor is their midpoint.
        QCOMPARE(mWindow->mSplitAngle, float(angle));
        QCOMPARE(QPoint(mWindow->mAnchorX, mWindow->mAnchorY), through);

        // The source lies on the side of the rows above the anchor.
        const QImage shownComposite = shown(SideBySidePanel);
        const int dark = qRgb(30, 30, 30), bright = qRgb(220, 220, 220);
        // For the diagonal, "above" is 10 pixels up and to the right and "below" is 10 down and to
        // the left. For the horizontal split the points are 10 rows above and below.
        const QPoint above = angle == 0 ? through - QPoint(0, 10) : through + QPoint(10, -10);
        const QPoint below = angle == 0 ? through + QPoint(0, 10) : through - QPoint(10, -10);
        if (angle == 90) {
            // For the vertical split the dark source lies to the left of the line and the bright
            // reference to the right.
            QCOMPARE(shownComposite.pixel(through - QPoint(5, 0)), QRgb(dark));
            QCOMPARE(shownComposite.pixel(through + QPoint(5, 0)), QRgb(bright));
        } else {
            QCOMPARE(shownComposite.pixel(above), QRgb(dark));
            QCOMPARE(shownComposite.pixel(below), QRgb(bright));
        }
    }

    // A dragged anchor paints a composite merged at the panel's size; it
    // must be the full-size composite scaled down, split at the same place.
    void draggedSplitIsPaintedAsTheFullSizeCompositeScaledDown()
    {
        // A window large enough to show the composite at a quarter of its size or so.
        mWindow->resize(1600, 1000);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        // Noise: a split or a scaling off by a pixel shows.
        cv::Mat source(720, 1280, CV_8UC3), reference(720, 1280, CV_8UC3);
        // One generator fills both pictures in turn, so source and reference are unrelated noise.
        cv::RNG rng(7);
        rng.fill(source, cv::RNG::UNIFORM, 0, 256);
        rng.fill(reference, cv::RNG::UNIFORM, 0, 256);
        QVERIFY(openPicture(path("noise_a.png"), source));
        QVERIFY(openPicture(path("noise_b.png"), reference));
        QVERIFY(compare(path("noise_a.png"), path("noise_b.png")));

        for (const QList<int>& anchors :
             {QList<int> {100, 50, 1100, 650}, QList<int> {1100, 40, 300, 700}, QList<int> {640, 10, 640, 700}}) {
            emit view()->anchorChanged(SideBySidePanel, anchors[0], anchors[1], anchors[2], anchors[3]);
            const QImage full = shown(SideBySidePanel).convertToFormat(QImage::Format_BGR888);
            const QImage painted = view()->panel(SideBySidePanel)->shownImage().convertToFormat(QImage::Format_BGR888);
            // The painted composite must be a real downscale, under half the full width but wider
            // than 100 pixels.
            QVERIFY2(painted.width() < full.width() / 2 && painted.width() > 100,
                     qPrintable(QString::number(painted.width())));
            // The Mat wraps the bytes of full without copying, with bytesPerLine as its row step,
            // so any row padding in the QImage is skipped.
            const cv::Mat expected = scaledPixels(cv::Mat(full.height(), full.width(), CV_8UC3,
                                                          const_cast<uchar*>(full.constBits()), full.bytesPerLine()),
                                                  cv::Size(painted.width(), painted.height()));

            // Away from the split line the two agree exactly; within three
            // shown pixels of it (the line itself, and blocks that straddle
            // it) they may differ.
            const double scale = double(painted.width()) / full.width();
            const double angle = mWindow->mSplitAngle * CV_PI / 180.0;
            const cv::Point2d anchor(mWindow->mAnchorX, mWindow->mAnchorY);
            int compared = 0;
            for (int y = 0; y < painted.height(); ++y) {
                const uchar* row = painted.constScanLine(y);
                for (int x = 0; x < painted.width(); ++x) {
                    // This maps the centre of a painted pixel back to full-size coordinates. At a
                    // scale of 0.25, painted x = 0 maps to 0.5 / 0.25 - 0.5 = 1.5.
                    const cv::Point2d at((x + 0.5) / scale - 0.5, (y + 0.5) / scale - 0.5);
                    // Distance to the line through the anchor, in full-size pixels.
                    const double distance
                        = std::abs((at.x - anchor.x) * std::sin(angle) + (at.y - anchor.y) * std::cos(angle));
                    // Three painted pixels equal 3/scale full-size pixels. Pixels this close to
                    // the split line are skipped.
                    if (distance * scale <= 3)
                        continue;
                    ++compared;
                    const cv::Vec3b want = expected.at<cv::Vec3b>(y, x);
                    for (int c = 0; c < 3; ++c)
                        if (row[3 * x + c] != want[c])
                            QFAIL(qPrintable(QString("pixel %1, %2 channel %3: %4 against %5")
                                                 .arg(x)
                                                 .arg(y)
                                                 .arg(c)
                                                 .arg(row[3 * x + c])
                                                 .arg(want[c])));
                }
            }
            // At least 90% of the painted pixels must have been checked, so the skipped band
            // cannot hide a bad result.
            QVERIFY2(compared > painted.width() * painted.height() * 9 / 10,
                     qPrintable(QString("%1 of %2 x %3").arg(compared).arg(painted.width()).arg(painted.height())));
        }

        // The full-size composite is made when first read, here by the 1:1
        // view after a last move: it is split at the last anchors.
        emit view()->anchorChanged(SideBySidePanel, 200, 600, 1000, 100);
        view()->setResizable(false);
        const QImage unscaled = view()->panel(SideBySidePanel)->shownImage().convertToFormat(QImage::Format_BGR888);
        const cv::Rect region(0, 0, 1280, 720);
        const cv::Mat truth = kvtMergeMats(source(region), reference(region), {600, 350}, mWindow->mSplitAngle);
        QCOMPARE(unscaled.size(), QSize(truth.cols, truth.rows));
        for (int y = 0; y < truth.rows; ++y)
            QVERIFY(std::equal(truth.ptr<uchar>(y), truth.ptr<uchar>(y) + 3 * truth.cols, unscaled.constScanLine(y)));
    }

    void regionOutsideTheFrameIsRefused()
    {
        compareTwoScenes();
        const qint64 difference = shown(DifferencePanel).cacheKey();
        const qint64 composite = shown(SideBySidePanel).cacheKey();
        // A corner past the frame is brought to its edge: nothing is left to
        // compare.
        setEdit(0, "500");
        // Left X 500 is clamped to 160, which leaves W = 160 - 160 = 0.
        QCOMPARE(edit(0), QString("160"));
        QCOMPARE(edit(4), QString("0"));
        apply();
        QCOMPARE(mModal.boxLines(), QStringList({"Technical Error: Comparison Failed. Please change configuration."}));
        // After the failed Apply the old difference and composite are still shown, and
        // mDiffValues[0] is expected to read 0, not the 160 in the edit.
        QCOMPARE(shown(DifferencePanel).cacheKey(), difference);
        QCOMPARE(shown(SideBySidePanel).cacheKey(), composite);
        QCOMPARE(mWindow->mDiffValues[0], 0);

        // Back inside, the next "Apply" computes again.
        mModal.clear();
        setEdit(0, "0");
        setEdit(4, "100");
        apply();
        QVERIFY(mModal.boxes.isEmpty());
        // W 100 with the full height gives a 100 x 120 difference.
        QCOMPARE(shown(DifferencePanel).size(), QSize(100, 120));
    }

    void panelSelection()
    {
        compareTwoScenes();
        QList<bool> offered;
        // The first answer records how the four checkboxes are offered and accepts them unchanged.
        mModal.dialogAnswer = [&](QDialog* dialog) {
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                offered << box->isChecked();
            return int(QDialog::Accepted);
        };
        action("Panels", "Panel Selection")->trigger();
        QCOMPARE(mModal.dialogs.last().title, QString("Panel Selection"));
        QCOMPARE(mModal.dialogs.last().labels, QStringList({"Please select the panel(s) to show:"}));
        QCOMPARE(offered, QList<bool>({true, true, true, true}));
        // Fifteen sets all four panel bits. Unchecking side-by-side leaves the lower three bits,
        // which is 7.
        QCOMPARE(mWindow->mPanelMask, 15u);

        // Without the composite the difference still follows new frames.
        mModal.dialogAnswer = [](QDialog* dialog) {
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                box->setChecked(box->text() != "Side-By-Side Comparison");
            return int(QDialog::Accepted);
        };
        action("Panels", "Panel Selection")->trigger();
        QCOMPARE(mWindow->mPanelMask, 7u);
        QVERIFY(!visible(SideBySidePanel));
        const QString before = caption(DifferencePanel);
        QVERIFY(mWindow->showFrame(2, QString(), -1));
        QVERIFY(caption(DifferencePanel) != before);

        // This answer clears every box and rejects, and the test expects the mask to become 0 with
        // every panel hidden.
        mModal.dialogAnswer = [](QDialog* dialog) {
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                box->setChecked(false);
            return int(QDialog::Rejected);
        };
        action("Panels", "Panel Selection")->trigger();
        QCOMPARE(mWindow->mPanelMask, 0u);
        for (int pid = SourcePanel; pid <= SideBySidePanel; ++pid)
            QVERIFY(!visible(pid));
        QVERIFY(mModal.boxes.isEmpty());
    }

    void eachComparedPanelStepsThroughItsOwnSource()
    {
        const QString raw = path("steps_64x48.yuv"), clip = path("steps.mp4");
        QVERIFY(openScene(raw, 64, 48, 3));
        if (!openSceneClip(clip, 64, 48, 3))
            QSKIP("no H.264 encoder in this FFmpeg");
        // The encoded clip is the source and the raw dump is the reference, each in its own panel.
        QVERIFY(compare(clip, raw));
        const QImage reference = shown(DestinationPanel);

        // A click on the source panel makes it current.
        QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(view()->panel(SourcePanel), &click);
        QCOMPARE(mWindow->mCurPid, int(SourcePanel));
        QCOMPARE(mWindow->mCurFile, clip);
        QAction step(mWindow);
        // The data ">" on an action connected to onPlayBtn asks for a single step forward in the
        // current panel.
        step.setData(">");
        connect(&step, &QAction::triggered, mWindow, &Vantorel::onPlayBtn);
        step.trigger();
        QCOMPARE(mWindow->mCurFrame, 1);
        QVERIFY2(caption(SourcePanel).startsWith(clip + "\n"), qPrintable(caption(SourcePanel)));
        // Stepping the source must leave the reference image untouched.
        QCOMPARE(shown(DestinationPanel), reference);

        emit view()->onPanelChange(DestinationPanel);
        QCOMPARE(mWindow->mCurFile, raw);
        QCOMPARE(mWindow->mCurFrame, 0);
        step.trigger();
        // With the destination current, the step moves the raw file from frame 0 to frame 1.
        QVERIFY2(caption(DestinationPanel).startsWith(raw + "\nFrame 1\n"), qPrintable(caption(DestinationPanel)));
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
    }

    // Both compared panels on frames of one file (a cell of the reference
    // clicked while the source panel is current): the panel made current
    // brings its own frame back to the tools and the docks.
    void panelsOnTwoFramesOfOneFileEachKeepTheirFrame()
    {
        // Only docks on screen follow the frame.
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        const QString a = path("a_160x120.yuv"), b = path("b_160x120.yuv");
        QVERIFY(openScene(a, 160, 120, 3));
        QVERIFY(openScene(b, 160, 120, 3));
        QVERIFY(compare(a, b));
        // This is the reference frame that compare() ended on, recorded so it can be restored
        // later.
        const int referenceFrame = mWindow->mCurFrame;
        action("Histogram")->trigger();
        GraphView* histogram = mWindow->mHistogramView;
        QVERIFY(histogram && histogram->isVisible());

        emit view()->onPanelChange(SourcePanel);
        // Frame 2 of the reference file is shown in the source panel, so both panels now hold
        // frames of b, and the visible histogram follows to frame 2.
        QVERIFY(mWindow->showFrame(2, b, -1));
        QCOMPARE(histogram->subject().frame, 2);

        emit view()->onPanelChange(DestinationPanel);
        QCOMPARE(mWindow->mCurFile, b);
        QCOMPARE(mWindow->mCurFrame, referenceFrame);
        // Making the destination current restores its own file, frame number and pixels. NORM_INF
        // 0 means the two frames are equal in every sample.
        QCOMPARE(cv::norm(mWindow->mWorkFrame.mat, mWindow->mFrames[DestinationPanel].mat, cv::NORM_INF), 0.0);
        QCOMPARE(histogram->subject().file, b);
        QCOMPARE(histogram->subject().frame, referenceFrame);
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
    }

    // Outside comparison mode the source panel is current: a click on the
    // reference before leaving, or on a colour trial's corrected picture,
    // sends no later file to a hidden panel.
    void filesOpenedAfterAClickElsewhereGoToTheSourcePanel()
    {
        const auto clickOn = [this](int pid) {
            YuvWindow* panel = view()->panel(pid);
            // The click lands 2 pixels inside the image corner.
            QTest::mouseClick(panel, Qt::LeftButton, {}, panel->getImageOffset() + QPoint(2, 2));
        };
        const auto showsInSource = [this](const QString& file, QSize size) {
            // A file counts as opened into the source when the source is current and visible, its
            // caption and the window title name the file, and the panel's image has the file's
            // size.
            return mWindow->mCurPid == SourcePanel && visible(SourcePanel)
                && caption(SourcePanel).startsWith(file + "\n")
                && mWindow->windowTitle().contains(QFileInfo(file).fileName())
                && view()->panel(SourcePanel)->imageSize() == size;
        };
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowActive(mWindow));
        QVERIFY(openPicture(path("source.png"), texture(96, 72)));
        QVERIFY(openPicture(path("reference.png"), texture(80, 60)));
        QVERIFY(compare(path("source.png"), path("reference.png")));
        clickOn(DestinationPanel);
        action("VideoQuality", "Compare")->trigger();
        QVERIFY(!mWindow->mCompareMode);
        // The 1 x 1 picture also lands in the source panel.
        for (const auto& [name, size] : {std::pair {"small64.png", QSize(64, 48)}, {"onepx.png", QSize(1, 1)}}) {
            QVERIFY(openPicture(path(name), texture(size.width(), size.height())));
            QVERIFY2(showsInSource(path(name), size), name);
        }

        // A click on the corrected picture of a trial, then the trial ends.
        QVERIFY(openPicture(path("trial.png"), texture(96, 72)));
        // The colour trial shows the destination panel, but clicking it leaves the source as the
        // current panel.
        action("CCM/AWB Gain")->trigger();
        QVERIFY(visible(DestinationPanel));
        clickOn(DestinationPanel);
        QCOMPARE(mWindow->mCurPid, int(SourcePanel));
        action("CCM/AWB Gain")->trigger();
        QVERIFY(!visible(DestinationPanel));
        // Once the trial is turned off, a newly opened file still goes to the source.
        QVERIFY(openPicture(path("after.png"), texture(64, 48)));
        QVERIFY(showsInSource(path("after.png"), QSize(64, 48)));
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
    }

    // In comparison mode, a panel hidden by Panel Selection hands over to
    // the compared panel still shown.
    void aHiddenPanelIsNeverCurrent()
    {
        QVERIFY(openPicture(path("source.png"), texture(96, 72)));
        QVERIFY(openPicture(path("reference.png"), texture(80, 60)));
        QVERIFY(compare(path("source.png"), path("reference.png")));
        QCOMPARE(mWindow->mCurPid, int(DestinationPanel));
        const auto select = [this](unsigned mask) {
            mModal.dialogAnswer = [mask](QDialog* dialog) {
                // Checkbox i is ticked when bit i of the mask is set. This takes the boxes to be
                // listed in panel order.
                const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
                for (int pid = 0; pid < boxes.size(); ++pid)
                    boxes[pid]->setChecked(mask & (1u << pid));
                return int(QDialog::Accepted);
            };
            action("Panel Selection")->trigger();
            mModal.dialogAnswer = nullptr;
        };
        select(ShowSource | ShowDifference);
        // With the destination hidden, the current panel moves to the source, and the source's
        // file becomes current.
        QCOMPARE(mWindow->mCurPid, int(SourcePanel));
        QCOMPARE(mWindow->mCurFile, path("source.png"));
        select(ShowDestination);
        QCOMPARE(mWindow->mCurPid, int(DestinationPanel));
        QCOMPARE(mWindow->mCurFile, path("reference.png"));
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
    }

    // Both compared panels showing frames of one file: each, made current,
    // hands the tools and the strip its own frame, also after leaving.
    void panelsOfOneFileEachKeepTheirFrame()
    {
        compareTwoScenes();
        const QString a = path("a_160x120.yuv");
        // The destination is current, so frame 2 of a goes to the destination, and both compared
        // panels now show a.
        QVERIFY(mWindow->showFrame(2, a, -1));
        QCOMPARE(mWindow->mCurPid, int(DestinationPanel));
        // The result is "name#item" for the focused thumbnail, or empty when no cell has focus.
        const auto focusedCell = [this] {
            for (Thumbnail* cell : mWindow->findChildren<Thumbnail*>())
                if (cell->isFocusedCell())
                    return QString("%1#%2").arg(cell->viewId().name).arg(cell->itemNr());
            return QString();
        };
        QCOMPARE(focusedCell(), a + "#2");

        emit view()->onPanelChange(SourcePanel);
        QCOMPARE(mWindow->mCurFrame, 0);
        // The work frame is expected to share the source frame's buffer itself, not just equal
        // values.
        QCOMPARE(mWindow->mWorkFrame.mat.data, mWindow->mFrames[SourcePanel].mat.data);
        QCOMPARE(focusedCell(), a + "#0");
        action("VideoQuality", "Compare")->trigger();
        QVERIFY(!mWindow->mCompareMode);
        // The source's cell stays focused after leaving comparison mode.
        QCOMPARE(focusedCell(), a + "#0");
        QVERIFY2(mModal.boxes.isEmpty(), qPrintable(mModal.boxLines().join('\n')));
    }

    void leavingLeavesTheSourceToMeasure()
    {
        compareTwoScenes();
        action("VideoQuality", "Compare")->trigger();
        QVERIFY(!mWindow->mCompareMode);
        // Leaving shows only the source and makes it current, with the work frame on the source's
        // buffer. Apply and the Panels toolbar are hidden again.
        QCOMPARE(mWindow->mPanelMask, unsigned(ShowSource));
        QVERIFY(visible(SourcePanel));
        for (int pid = DestinationPanel; pid <= SideBySidePanel; ++pid)
            QVERIFY(!visible(pid));
        QCOMPARE(mWindow->mCurPid, int(SourcePanel));
        QCOMPARE(mWindow->mWorkFrame.mat.data, mWindow->mFrames[SourcePanel].mat.data);
        QCOMPARE(mWindow->mCurFile, path("a_160x120.yuv"));
        QVERIFY(mWindow->mApplyBtn->isHidden());
        QVERIFY(mWindow->mToolBars.value("Panels")->isHidden());
    }

    void sharpnessAnalysisAndComparisonTakeTurns()
    {
        compareTwoScenes();
        // An analysis leaves comparison mode first: only the source is shown.
        mModal.dialogAnswer = [](QDialog* dialog) {
            auto* settings = qobject_cast<AnalysisSettings*>(dialog);
            if (settings)
                settings->mType->setCurrentText("center");
            return int(settings ? QDialog::Accepted : QDialog::Rejected);
        };
        action("VideoQuality", "Sharpness Analysis")->trigger();
        QVERIFY(mWindow->mAnalysisThread);
        QVERIFY(!mWindow->mCompareMode);
        QCOMPARE(mWindow->mPanelMask, unsigned(ShowSource));

        // A comparison stops it before the panels change.
        // Finished already, it goes at once; running, it is asked to stop.
        QPointer<AnalysisThread> analysis = mWindow->mAnalysisThread;
        // The DiffDlg is accepted with its default rows, which are row 0 as the source and row 1
        // as the reference.
        mModal.dialogAnswer = [](QDialog* dialog) {
            return int(qobject_cast<DiffDlg*>(dialog) ? QDialog::Accepted : QDialog::Rejected);
        };
        action("VideoQuality", "Compare")->trigger();
        QCOMPARE(mModal.boxLines(), QStringList({"Warning: Stopping analysis."}));
        QVERIFY(!analysis || analysis->stopRequested());
        QVERIFY(mWindow->mCompareMode);
        // The wait allows up to 30 seconds for the window to drop the analysis thread. Comparison
        // mode must still hold afterwards.
        QVERIFY(QTest::qWaitFor([this] { return !mWindow->mAnalysisThread; }, 30000));
        QVERIFY(mWindow->mCompareMode);
    }
};

// QTEST_MAIN builds the application and runs every private slot, each one wrapped by init and
// cleanup. The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ComparisonTest)
#include "comparison_test.moc"
