// The analysis tools through the real window: which dock each action and
// each region or frame change runs, when and where each dock is made, the
// checks on regions, and the chart
// docks' read-outs against truths known beforehand (a ColorChecker drawn
// from its reference values, an erf edge of known blur, seeded Gaussian
// noise, Bayer samples written by the test). Dialogs are answered through
// the modal seam; every picture is made here.
#include "colorchecker/labreference.h"
#include "exifjpeg.h"
#include "graphview/graphview.h"
#include "graphview/graphwidget.h"
#include "greyclipfile.h"
#include "mtf/tests/erf_edge.h"
#include "rawanswer.h"
#include "renderedchart.h"
#include "tests/png_builder.h"
#include "thumbnail/thumbnailview.h"
#include "vantorel/vantorel.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"
#include "windowfixture.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>

namespace {

// A dock that only notes in a shared log that it ran.
class ProbeDock : public GraphView {
public:
    // Stands in for a real dock in probeDocks. It keeps the name of the dock it replaces, so the
    // log shows, in order, which docks the window reruns after a region or frame change.
    ProbeDock(QWidget* parent, const QString& name, QStringList* log)
        : GraphView(parent)
        , mLog(log)
    {
        setup(name);
    }
    // It draws nothing and builds no controls, so a probe only logs.
    void showGraph(int) override { }

protected:
    void setupSelf() override { }
    // Each call appends this dock's name to the log it shares with the other probes.
    void processSelf(void*) override { *mLog << mName; }

private:
    QStringList* mLog;
};

QString readout(const GraphView* dock)
{
    // The read-out is the child QTextBrowser with object name "readout".
    return dock->findChild<QTextBrowser*>("readout")->toPlainText();
}

// The y range of a dock's plot.
std::pair<int, int> yRange(const GraphView* dock)
{
    // The plot the graph last showed; yMin and yMax are its vertical range.
    const Plotter::SvgInfo& plot = dock->graph()->shownSvg();
    return {plot.yMin, plot.yMax};
}

// The highest y tick label of a dock's plot.
double topYTick(const GraphView* dock)
{
    // Y tick labels are the SVG text elements anchored at "end". Each is parsed and the largest
    // wins; the result is NAN when there is none.
    static const QRegularExpression tick("text-anchor=\"end\">([^<]+)<");
    double top = NAN;
    for (const QRegularExpressionMatch& m : tick.globalMatch(QString::fromStdString(dock->graph()->shownSvg().svg)))
        top = std::isnan(top) ? m.captured(1).toDouble() : std::max(top, m.captured(1).toDouble());
    return top;
}

// Bayer samples that tell where they lie.
int bayerSample(int x, int y)
{
    // A sample at (101, 50) is 505 + 1850 = 2355. All samples stay below 4096, so they fit in 12
    // bits.
    return (x * 5 + y * 37) % 4096;
}

void writeBayer16(const QString& path, int width, int height)
{
    // Little-endian 16-bit samples row by row, 2 bytes each: 160x120 gives 38400 bytes.
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int s = bayerSample(x, y);
            out.put(char(s & 0xff)).put(char(s >> 8));
        }
}

// Luma plane of frame k holds 40 + 50k, chroma is neutral.
void writeYuv420(const QString& path, int width, int height, int frames)
{
    // Each frame is width*height luma bytes, then width*height/2 bytes for the two quarter-size
    // chroma planes: 64x48 gives 3072 + 1536 = 4608 bytes, with luma 40 in frame 0 and 90 in frame
    // 1.
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (int k = 0; k < frames; ++k)
        out << std::string(size_t(width) * height, char(40 + 50 * k))
            << std::string(size_t(width) * height / 2, char(128));
}

// Three blocks side by side: flat, Gaussian noise of sigma 4 and of sigma 1
// around mid grey, from a seeded generator.
constexpr int kNoiseBlock = 64;
cv::Mat noiseBlocks()
{
    // A fixed seed gives the same noise on every run, so the tolerances in
    // noiseOfSeededGaussianNoise hold every time.
    std::mt19937 random(20240613);
    // The whole picture starts flat and stays so in block 0; blocks 1 and 2 are overwritten sample
    // by sample.
    cv::Mat picture(kNoiseBlock, 3 * kNoiseBlock, CV_8UC3, cv::Scalar(90, 140, 200));
    const double sigmas[2] = {4.0, 1.0};
    for (int b = 0; b < 2; ++b) {
        // Both blocks draw from the one generator in row, column, channel order. saturate_cast
        // clamps any draw outside 0..255.
        std::normal_distribution<double> noise(128.0, sigmas[b]);
        for (int y = 0; y < kNoiseBlock; ++y)
            for (int x = 0; x < kNoiseBlock; ++x)
                for (int c = 0; c < 3; ++c)
                    picture.at<cv::Vec3b>(y, (b + 1) * kNoiseBlock + x)[c] = cv::saturate_cast<uchar>(noise(random));
    }
    return picture;
}

// Population standard deviation of one plane of a region.
double planeStd(const cv::Mat& picture, const cv::Rect& region, int plane)
{
    // Uses E[v²] - E[v]² over the region's area; a flat region gives 0.
    double sum = 0, squares = 0;
    for (int y = region.y; y < region.br().y; ++y)
        for (int x = region.x; x < region.br().x; ++x) {
            const double v = picture.at<cv::Vec3b>(y, x)[plane];
            sum += v;
            squares += v * v;
        }
    const double n = double(region.area());
    return std::sqrt(squares / n - (sum / n) * (sum / n));
}

// The ColorChecker drawn from its reference values on a small picture.
const cv::Size kChartPicture(480, 330);
const renderedchart::Layout& chartLayout()
{
    // Built once and placed in a 440x290 rectangle at (20, 20), leaving a 20-pixel margin inside
    // the 480x330 picture.
    static const renderedchart::Layout layout = renderedchart::layoutIn({20, 20, 440, 290});
    return layout;
}
cv::Mat chartPicture(const renderedchart::Codes& codes = renderedchart::referenceCodes())
{
    // Reference codes by default; macbethReadsOutGamma passes a set with its grey row flattened.
    return renderedchart::draw(kChartPicture, chartLayout(), codes);
}

// The numbers of an HTML table cell, "a,b,c" or "a/b".
QList<double> cellNumbers(const QString& cell)
{
    // Splits on commas and slashes; a piece that is no number becomes 0.
    QList<double> numbers;
    for (const QString& n : cell.split(QRegularExpression("[,/]")))
        numbers << n.toDouble();
    return numbers;
}

// The cells of the first table after heading in the dock's data pane.
QStringList tableAfter(const GraphView* dock, const QString& heading)
{
    // Takes the data pane's HTML from the heading to the next "</table>". The cell pattern
    // captures each td's text up to its first tag, skipping one optional <p>.
    const QString html = dock->findChild<QTextBrowser*>("data")->toHtml();
    const QString table = html.mid(html.indexOf(heading)).section("</table>", 0, 0);
    static const QRegularExpression cell("<td[^>]*>\\s*(?:<p[^>]*>)?([^<]*)<");
    QStringList cells;
    for (const QRegularExpressionMatch& m : cell.globalMatch(table))
        cells << m.captured(1);
    return cells;
}

} // namespace

// init builds a fresh window for each test (reset, then start) and cleanup closes it with stop, so
// no test sees another's docks or region.
class AnalysisTest : public QObject, private WindowFixture {
    Q_OBJECT
private:
    Vantorel& window() { return *mWindow; }
    bool open(const QString& file)
    {
        QString name = file;
        // fileOpen takes the name by non-const reference, so a copy is passed.
        return mWindow->fileOpen(name, false);
    }
    bool openPicture(const QString& name, const cv::Mat& picture)
    {
        // False if OpenCV cannot write the picture or the window refuses to open it.
        return cv::imwrite(path(name).toStdString(), picture) && open(path(name));
    }
    bool openRaw(const QString& name, int width, int height, const QString& type, int pattern, int storage)
    {
        // The raw-format answer is set only for this one opening and cleared afterwards, so no
        // later dialog gets stale raw settings.
        mModal.dialogAnswer = rawAnswer(width, height, type, pattern, storage);
        const bool opened = open(path(name));
        mModal.dialogAnswer = nullptr;
        return opened;
    }
    // Reports a finished region on the source panel; a width and height of 0 act as a click.
    void select(int x, int y, int w, int h) { mWindow->roiDone(SourcePanel, x, y, w, h); }
    QList<GraphView*> docks() { return mWindow->analysisDocks(); }
    QStringList visibleDocks()
    {
        QStringList names;
        for (GraphView* dock : docks())
            if (dock->isVisible())
                names << dock->name();
        return names;
    }
    void hideDocks()
    {
        for (GraphView* dock : docks())
            dock->hide();
    }
    // Replaces every dock by a probe writing to log; those named are shown.
    void probeDocks(QStringList* log, const QStringList& shown)
    {
        // The window's ten dock pointers, replaced in place so that the window's reruns reach the
        // probes.
        GraphView** members[] = {&mWindow->mHistogramView,  &mWindow->mVectorScopeView, &mWindow->mMtfView,
                                 &mWindow->mUniformityView, &mWindow->mNoiseView,       &mWindow->mMacbethView,
                                 &mWindow->mPixelInfoView,  &mWindow->mBayerInfoView,   &mWindow->mCcmView,
                                 &mWindow->mWaveformView};
        for (GraphView** member : members) {
            // analysisDock makes the real dock if it does not exist yet, so its name can be read;
            // the real dock is then hidden and stays a child of the window.
            const QString name = mWindow->analysisDock(*member)->name();
            (*member)->hide();
            *member = new ProbeDock(mWindow, name, log);
            (*member)->setVisible(shown.contains(name));
        }
    }
    const YuvWindow::LayerInfo layer(const QString& name)
    {
        // A copy of the source panel's layer; value() gives a default LayerInfo for a name the
        // panel does not hold.
        return mWindow->mVideoView->panel(SourcePanel)->layers().value(name);
    }
    // The Exif browser's parent is the dock whose visibility the tests check; exifOfEachFileKind
    // casts it to QDockWidget.
    QWidget* exifDock() { return mWindow->mExifBrowser->parentWidget(); }
    void waitForDecoding(const QString& file)
    {
        // Polls for up to 20 s; sendPostedEvents then delivers the events queued so far before the
        // test goes on.
        QTRY_VERIFY_WITH_TIMEOUT(decodingDone(*mWindow, file), 20000);
        QCoreApplication::sendPostedEvents();
    }

private slots:
    void init()
    {
        reset();
        start();
        // Docks count as open only in a window on screen.
        mWindow->resize(1400, 900);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    }
    void cleanup() { stop(); }

    void bayerFileReachesOnlyTheBayerDock()
    {
        // 160x120 16-bit samples; rawAnswer fills the open dialog with these dimensions and
        // options.
        writeBayer16(path("mosaic_160x120.raw"), 160, 120);
        QVERIFY(openRaw("mosaic_160x120.raw", 160, 120, "Raw(Bayer)", 1, 1));
        QCOMPARE(visibleDocks(), QStringList({"BayerInfo"}));

        hideDocks();
        select(20, 20, 40, 40);
        // With a region set, every colour tool is triggered; on Bayer data none may show a dock,
        // the destination panel or the waveform layer, or raise a box.
        for (const char* tool : {"Histogram", "Vector Scope", "Color Uniformity", "MTF", "Noise",
                                 "Macbeth Color Checker", "Waveform", "CCM/AWB Gain"})
            action(tool)->trigger();
        QVERIFY(visibleDocks().isEmpty());
        QVERIFY(!mWindow->mVideoView->isPidVisible(DestinationPanel));
        QVERIFY(!layer("Waveform").visible);
        QCOMPARE(mModal.boxLines(), QStringList());

        for (const char* information : {"Pixel Information", "Bayer Information"}) {
            hideDocks();
            action(information)->trigger();
            QCOMPARE(visibleDocks(), QStringList({"BayerInfo"}));
        }

        // A click at (101, 51) of the RGGB mosaic: the cell at row 25,
        // column 50, samples in raster order.
        select(101, 51, 0, 0);
        // The RGGB cell's samples: (100,50) 2350, (101,50) 2355, (100,51) 2387 and (101,51) 2392.
        const QStringList values = {QString::number(bayerSample(100, 50)), QString::number(bayerSample(101, 50)),
                                    QString::number(bayerSample(100, 51)), QString::number(bayerSample(101, 51))};
        QCOMPARE(readout(mWindow->mBayerInfoView),
                 "Location: [101,51]\n\nBayer(RGGB) Values:\n=============\n"
                 "R\tGr\tGb\tB\nCurrent Pixel:\n"
                     + values.join('\t') + "\n");
    }

    void everyActionReachesItsDock()
    {
        QVERIFY(openPicture("chart.png", chartPicture()));
        const cv::Rect frame = chartLayout().frame;
        select(frame.x, frame.y, frame.width, frame.height);
        const QStringList tools = {"Pixel Information", "Histogram", "Vector Scope", "Macbeth Color Checker",
                                   "Color Uniformity",  "MTF",       "Noise",        "CCM/AWB Gain",
                                   "Waveform"};
        // Index-aligned with tools: each action must show its own dock alone.
        const QStringList names
            = {"PixelInfo", "Histogram", "Vector Scope", "Macbeth", "Uniformity", "MTF", "Noise", "CCM", "Waveform"};
        for (int i = 0; i < tools.size(); ++i) {
            hideDocks();
            action(tools[i])->trigger();
            QCOMPARE(visibleDocks(), QStringList({names[i]}));
        }
        // The region covers the chart frame, so no tool may complain about the region or fail at
        // run time.
        for (const QString& box : mModal.boxLines())
            QVERIFY2(!box.startsWith("Runtime Error") && !box.contains("select a region"), qPrintable(box));
    }

    void regionsAreCheckedAgainstThePicture()
    {
        // An erf edge: MTF finds its edge in any region that crosses it.
        QVERIFY(openPicture("edge.png", renderErfEdge({120, 90}, 5, 0.8)));
        GraphView* mtf = mWindow->analysisDock(mWindow->mMtfView);
        const QString warning = "Warning: Please select a region of at least 5 x 5 pixels; ";
        struct Case {
            cv::Rect region;
            const char* refusal; // null: the tool runs
        };
        // A side of 4 is refused, 5 runs; what lies outside does not count.
        const char* const outside = "the one selected starts outside the picture.";
        // The picture is 120x90, and a region counts only the part inside it. (30, 86) holds rows
        // 86 to 89, 4 rows, and is refused; (30, 85) holds 5 and runs. (116, 10) holds columns 116
        // to 119, and 115 holds 5. x = 130 and x = -5 start outside it.
        const Case cases[] = {{{58, 40, 5, 5}, nullptr},
                              {{58, 10, 4, 60}, "the one selected holds 4 x 60 pixels of the picture."},
                              {{30, 40, 60, 4}, "the one selected holds 60 x 4 pixels of the picture."},
                              {{30, 86, 60, 40}, "the one selected holds 60 x 4 pixels of the picture."},
                              {{30, 85, 60, 40}, nullptr},
                              {{116, 10, 40, 60}, "the one selected holds 4 x 60 pixels of the picture."},
                              {{115, 10, 40, 60}, nullptr},
                              {{130, 10, 20, 20}, outside},
                              {{-5, 10, 80, 20}, outside},
                              {{20, 30, 0, 0}, "the one selected holds 0 x 0 pixels of the picture."}};
        for (const Case& c : cases) {
            const QString name
                = QString("(%1, %2, %3, %4)").arg(c.region.x).arg(c.region.y).arg(c.region.width).arg(c.region.height);
            // The three region tools must give the same refusal or none for each case.
            for (const char* tool : {"MTF", "Noise", "Macbeth Color Checker"}) {
                mModal.clear();
                hideDocks();
                select(c.region.x, c.region.y, c.region.width, c.region.height);
                action(tool)->trigger();
                // Only lines starting with the size warning count; other boxes the tools raise are
                // ignored here.
                const QStringList refusals = mModal.boxLines().filter(warning);
                QCOMPARE(refusals, c.refusal ? QStringList({warning + c.refusal}) : QStringList());
            }
        }
        // The region cut to the picture is what MTF measures.
        mModal.clear();
        hideDocks();
        select(30, 50, 60, 100);
        action("MTF")->trigger();
        // (30, 50, 60, 100) ends at row 150, but the picture ends at row 90, so MTF measures
        // 60x40.
        QVERIFY2(readout(mtf).startsWith("MTF Result(Position: 30x50, Size: 60x40)"), qPrintable(readout(mtf)));

        // Dragged up and left, the same region.
        select(90, 150, -60, -100);
        // A negative size is turned around: (90 - 60, 150 - 100) = (30, 50), size 60x100. The
        // stored region is not cut to the picture.
        QCOMPARE(QList<int>({window().mRoiX, window().mRoiY, window().mRoiWidth, window().mRoiHeight}),
                 QList<int>({30, 50, 60, 100}));

        // A corner outside the picture leaves the point tools as they are.
        hideDocks();
        select(10, 20, 30, 30);
        action("Pixel Information")->trigger();
        action("Waveform")->trigger();
        const QString pixel = readout(mWindow->mPixelInfoView);
        const QString line = readout(mWindow->mWaveformView);
        mModal.clear();
        // (130, 20) lies past the picture's width of 120, so both read-outs keep (10, 20) and no
        // box appears.
        select(130, 20, 30, 30);
        action("Pixel Information")->trigger();
        action("Waveform")->trigger();
        QCOMPARE(readout(mWindow->mPixelInfoView), pixel);
        QCOMPARE(readout(mWindow->mWaveformView), line);
        QVERIFY(pixel.startsWith("Location: [10,20]"));
        QCOMPARE(mModal.boxLines(), QStringList());
    }

    void noDockIsMadeUntilAToolNeedsIt()
    {
        // No dock exists before the first opening.
        QVERIFY(docks().isEmpty());
        // Opening shows the pixel read-out; regions and frames only rerun
        // the docks that are open.
        QVERIFY(openPicture("flat.png", cv::Mat(40, 60, CV_8UC3, cv::Scalar(20, 90, 160))));
        select(5, 5, 20, 20);
        QVERIFY(mWindow->showFrame(0, path("flat.png"), ImageInput));
        // Only the pixel read-out has been made, so the window holds a single GraphView, and
        // isShown treats the null histogram pointer as not shown.
        QCOMPARE(docks(), QList<GraphView*>({mWindow->mPixelInfoView}));
        QCOMPARE(mWindow->findChildren<GraphView*>().size(), 1);
        QVERIFY(!Vantorel::isShown(mWindow->mHistogramView));
    }

    void aDockMadeLateReadsTheFrameOnScreenAndFollowsIt()
    {
        QVERIFY(openPicture("first.png", cv::Mat(40, 60, CV_8UC3, cv::Scalar(20, 90, 160))));
        QVERIFY(openPicture("second.png", cv::Mat(40, 60, CV_8UC3, cv::Scalar(160, 90, 20))));
        QVERIFY(!mWindow->mHistogramView);
        action("Histogram")->trigger();
        const QPointer<GraphView> histogram = mWindow->mHistogramView;
        QVERIFY(histogram && histogram->isVisible());
        // Scalar is in BGR order, so second.png's red is 20; the dock made after both openings
        // reads the frame now on screen.
        QVERIFY2(readout(histogram).contains("R:\t20.00\t0.00\t20.00\t20.00"), qPrintable(readout(histogram)));

        // Made once: closed and asked for again, the same dock.
        histogram->hide();
        action("Histogram")->trigger();
        QCOMPARE(mWindow->analysisDock(mWindow->mHistogramView), histogram.data());
        // The histogram and the pixel read-out that the openings made.
        QCOMPARE(mWindow->findChildren<GraphView*>().size(), 2); // with the pixel read-out

        QVERIFY(openPicture("third.png", cv::Mat(40, 60, CV_8UC3, cv::Scalar(10, 200, 30))));
        // third.png's green is 200: the open histogram follows the new picture without being
        // triggered.
        QVERIFY2(readout(histogram).contains("G:\t200.00\t0.00\t200.00\t200.00"), qPrintable(readout(histogram)));
    }

    void docksTakeTheirPlaceInTheRowWhateverOrderTheyAreMadeIn()
    {
        // Made last first, then one between: the row reads in its own order.
        // The window has room for three docks beside the picture.
        mWindow->resize(1920, 900);
        // Made in the order Waveform, Histogram, PixelInfo.
        for (GraphView** dock : {&mWindow->mWaveformView, &mWindow->mHistogramView, &mWindow->mPixelInfoView})
            mWindow->analysisDock(*dock)->show();
        QCoreApplication::processEvents();
        QList<GraphView*> row = docks();
        // Sorted left to right by x, so names reads the row as laid out.
        std::sort(row.begin(), row.end(), [](GraphView* a, GraphView* b) { return a->x() < b->x(); });
        QStringList names;
        for (GraphView* dock : row) {
            names << dock->name();
            QCOMPARE(mWindow->dockWidgetArea(dock), Qt::RightDockWidgetArea);
            // One row: every dock shares the first dock's y.
            QCOMPARE(dock->y(), row.first()->y());
        }
        QCOMPARE(names, QStringList({"Histogram", "PixelInfo", "Waveform"}));
    }

    void theWindowMenuListsEveryDockMadeOrNot()
    {
        const std::unique_ptr<QMenu> menu(mWindow->createPopupMenu());
        QStringList entries;
        for (QAction* act : menu->actions())
            entries << (act->isSeparator() ? QString("|") : act->text());
        // One entry per dock, made or not, then a separator and the toolbars, in this order.
        QCOMPARE(entries,
                 QStringList({"Histogram View",
                              "Vector Scope",
                              "MTF View",
                              "Color Uniformity",
                              "Noise View",
                              "Macbeth Color Checker",
                              "Pixel Information",
                              "Bayer Information",
                              "CCM",
                              "Waveform View",
                              "Sharpness Information",
                              "Exif View",
                              "Thumbnails",
                              "|",
                              "File Toolbar",
                              "Playback Toolbar",
                              "Generic Toolbar",
                              "Picture Information Toolbar",
                              "Video Quality Toolbar",
                              "KVT Toolbar",
                              "Raw Toolbar",
                              "Panels Toolbar",
                              "About Toolbar"}));
    }

    void closesWithDocksNeverMade()
    {
        // Shown while the other docks were never made; stop must destroy it with the window and
        // skip the null pointers, and the QPointer goes null.
        const QPointer<GraphView> ccm = mWindow->analysisDock(mWindow->mCcmView);
        ccm->show();
        stop();
        QVERIFY(ccm.isNull());
    }

    void openingForgetsTheRegion()
    {
        // The panel shows no region the window no longer measures.
        QVERIFY(openPicture("first.png", cv::Mat(60, 80, CV_8UC3, cv::Scalar(20, 90, 160))));
        select(10, 12, 30, 20);
        // The panel draws the region that was selected.
        QCOMPARE(mWindow->mVideoView->panel(SourcePanel)->roi(), QRect(10, 12, 30, 20));
        QVERIFY(openPicture("second.png", cv::Mat(60, 80, CV_8UC3, cv::Scalar(160, 90, 20))));
        // A new opening resets the region to zeros, and the panel's drawn region with it.
        QCOMPARE(QList<int>({window().mRoiX, window().mRoiY, window().mRoiWidth, window().mRoiHeight}),
                 QList<int>({0, 0, 0, 0}));
        QCOMPARE(mWindow->mVideoView->panel(SourcePanel)->roi(), QRect(0, 0, 0, 0));
    }

    // Shown enlarged, the waveform's lines stay level and upright through
    // the middle of the picked pixel.
    void waveformLinesCrossThePickedPixelLevelAndUpright()
    {
        // A flat picture, so every difference between the two grabs comes from the waveform layer.
        QVERIFY(openPicture("flat.png", cv::Mat(48, 64, CV_8UC3, cv::Scalar(200, 200, 200))));
        const QPoint picked(20, 10);
        select(picked.x(), picked.y(), 0, 0);
        action("Waveform")->trigger();
        QCoreApplication::processEvents();
        YuvWindow* panel = mWindow->mVideoView->panel(SourcePanel);
        mWindow->mVideoView->showLayer(SourcePanel, "Waveform", false);
        const QImage before = panel->grab().toImage();
        mWindow->mVideoView->showLayer(SourcePanel, "Waveform", true);
        const QImage after = panel->grab().toImage();
        // The picture as the grabs show it.
        const double scale = double(panel->getVideoWidth()) / 64;
        // The panel shows the picture more than four times enlarged, so a line one screen pixel
        // wide must lie inside one picture pixel.
        QVERIFY2(scale > 4, qPrintable(QString::number(scale)));

        // The rows the horizontal line touches near either end of the
        // picture, and the columns of the vertical one near its top and
        // bottom (over a band, for the gaps of the dashes): the same at both
        // ends, inside the picked pixel.
        const QPoint origin = panel->getImageOffset();
        const int width = panel->getVideoWidth(), height = panel->getVideoHeight();
        // For each row (or column) i, scans 30 positions along the other axis from `from` and
        // records i if any of them changed when the layer was shown. Rows at the left and right
        // ends, or columns at the top and bottom, must match, so the lines are level and upright.
        auto touched = [&](bool rows, int from) {
            QList<int> found;
            for (int i = 0; i < (rows ? height : width); ++i)
                for (int along = from; along < from + 30; ++along) {
                    const QPoint p = origin + (rows ? QPoint(along, i) : QPoint(i, along));
                    if (before.pixel(p) != after.pixel(p) && !found.contains(i))
                        found << i;
                }
            return found;
        };
        const QList<int> left = touched(true, 0), right = touched(true, width - 30);
        const QList<int> top = touched(false, 0), bottom = touched(false, height - 30);
        for (const QList<int>& ends : {left, right, top, bottom})
            QVERIFY(!ends.isEmpty() && ends.size() <= 2);
        QCOMPARE(left, right);
        QCOMPARE(top, bottom);
        // At scale 5, picture row 10 covers screen rows 50 to 54.
        auto inPixel = [&](int at, int pixel) { return at >= pixel * scale && at < (pixel + 1) * scale; };
        const QString where = QString("rows %1-%2, columns %3-%4 at scale %5")
                                  .arg(left.first())
                                  .arg(left.last())
                                  .arg(top.first())
                                  .arg(top.last())
                                  .arg(scale);
        QVERIFY2(inPixel(left.first(), picked.y()) && inPixel(left.last(), picked.y()), qPrintable(where));
        QVERIFY2(inPixel(top.first(), picked.x()) && inPixel(top.last(), picked.x()), qPrintable(where));
    }

    void newRegionRerunsTheOpenRegionDocks()
    {
        QVERIFY(openPicture("stripes.png", cv::Mat(60, 80, CV_8UC3, cv::Scalar(20, 90, 160))));
        QStringList log;
        // Seven probes are shown; PixelInfo, Noise, BayerInfo and VectorScope... are not, except
        // those named here.
        probeDocks(&log, {"MTF", "Waveform", "Histogram", "Vector Scope", "Uniformity", "Macbeth", "CCM"});
        select(10, 10, 30, 30);
        // Of the seven shown docks, only MTF and Waveform follow a region; Histogram, Vector
        // Scope, Uniformity, Macbeth and CCM are not rerun.
        QCOMPARE(log, QStringList({"MTF", "Waveform"}));
        // The waveform's lines cross the whole picture at the corner.
        const auto lines = layer("Waveform");
        QVERIFY(lines.visible);
        // One horizontal and one vertical line.
        QCOMPARE(lines.blocks.size(), 2);

        log.clear();
        mWindow->mNoiseView->show();
        mWindow->mPixelInfoView->show();
        select(5, 6, 20, 20);
        // Noise and PixelInfo follow regions too once shown; the reruns go in this order.
        QCOMPARE(log, QStringList({"MTF", "Noise", "PixelInfo", "Waveform"}));
    }

    void newFrameRerunsTheDocksThatFollowTheFrame()
    {
        const QString first = path("first_64x48.yuv"), second = path("second_64x48.yuv");
        writeYuv420(first, 64, 48, 2);
        writeYuv420(second, 64, 48, 2);
        QVERIFY(openRaw("first_64x48.yuv", 64, 48, "YUV", 0, 0));
        waitForDecoding(first);
        QStringList log;
        const QStringList open = {"PixelInfo", "Histogram", "CCM", "Waveform", "MTF", "Noise", "Uniformity", "Macbeth"};
        probeDocks(&log, open);
        QVERIFY(mWindow->showFrame(1, first, -1));
        // Only the docks that follow the frame rerun; the region docks MTF, Noise, Uniformity and
        // Macbeth stay as they are, though shown.
        QCOMPARE(log, QStringList({"PixelInfo", "Histogram", "CCM", "Waveform"}));

        // An opening: the same once, the region docks closed, and pixel
        // information at the end.
        log.clear();
        QVERIFY(openRaw("second_64x48.yuv", 64, 48, "YUV", 0, 0));
        QCOMPARE(log, QStringList({"PixelInfo", "Histogram", "CCM", "Waveform", "PixelInfo"}));
        // visibleDocks lists in analysisDocks order: the region docks are closed, the frame docks
        // stay.
        QCOMPARE(visibleDocks(), QStringList({"Histogram", "PixelInfo", "CCM", "Waveform"}));
        // Ends only when the second file's decoding is done.
        waitForDecoding(second);
    }

    void ccmToggleClosesTheTrialAndTheDestinationPanel()
    {
        QVERIFY(openPicture("colour.png", cv::Mat(40, 60, CV_8UC3, cv::Scalar(30, 100, 200))));
        VideoView* panels = mWindow->mVideoView;
        action("CCM/AWB Gain")->trigger();
        QVERIFY(mWindow->mCcmView->isVisible());
        QVERIFY(panels->isPidVisible(DestinationPanel));
        // Scalar(30, 100, 200) is BGR, so the trial's first panel shows red 200: the starting
        // matrix is the identity.
        QCOMPARE(panels->panel(DestinationPanel)->image().pixel(5, 5), qRgb(200, 100, 30));
        QVERIFY(panels->caption(DestinationPanel)->text().startsWith("Applied CCM:1,0,0,"));

        action("CCM/AWB Gain")->trigger();
        QVERIFY(!mWindow->mCcmView->isVisible());
        QVERIFY(!panels->isPidVisible(DestinationPanel));
        // Closing CCM leaves only the source panel in the mask.
        QCOMPARE(mWindow->mPanelMask, unsigned(ShowSource));

        // Reopened, it closes again with the next frame shown.
        action("CCM/AWB Gain")->trigger();
        QVERIFY(mWindow->showFrame(0, path("colour.png"), ImageInput));
        QVERIFY(!mWindow->mCcmView->isVisible());
        QVERIFY(!panels->isPidVisible(DestinationPanel));
    }

    void macbethGradesARenderedChart()
    {
        // The chart, and beside it the same chart with its last column gone.
        const cv::Mat chart = chartPicture();
        // Two copies side by side; in the right one, each patch of the sixth column is painted
        // black.
        cv::Mat pictures(chart.rows, 2 * chart.cols, chart.type());
        chart.copyTo(pictures.colRange(0, chart.cols));
        chart.copyTo(pictures.colRange(chart.cols, 2 * chart.cols));
        for (int row = 0; row < 4; ++row) {
            const cv::Rect& last = chartLayout().patches[row * 6 + 5];
            // The rectangle is moved into the right copy, one pixel up and left, and grown by 2,
            // so it covers its patch with a one-pixel border.
            pictures(last + cv::Point(chart.cols - 1, -1) + cv::Size(2, 2)).setTo(cv::Scalar::all(0));
        }
        QVERIFY(openPicture("charts.png", pictures));
        // Its first thumbnail shows the picture again, without boxes.
        waitForDecoding(path("charts.png"));
        const cv::Rect frame = chartLayout().frame;
        select(frame.x, frame.y, frame.width, frame.height);
        action("Macbeth Color Checker")->trigger();
        QCOMPARE(mModal.boxLines(), QStringList());
        GraphView* macbeth = mWindow->mMacbethView;
        QVERIFY(macbeth->isVisible());

        // One box per patch, row by row, each inside its patch.
        const auto patches = layer("Patches");
        QVERIFY(patches.visible);
        QCOMPARE(patches.blocks.size(), renderedchart::kPatches);
        // The boxes come row by row, so box k must contain the centre of patch k.
        for (int k = 0; k < renderedchart::kPatches; ++k) {
            const cv::Rect& truth = chartLayout().patches[k];
            QVERIFY2(patches.blocks[k]->isPtInBlock(truth.x + truth.width / 2, truth.y + truth.height / 2),
                     qPrintable(QString("patch %1").arg(k)));
        }

        // Every patch the picture can hold reads within 1.5 Delta E of its
        // reference (12 and 17 lie outside sRGB and are drawn clipped).
        const QStringList lab = tableAfter(macbeth, "Captured Values");
        QCOMPARE(lab.size(), renderedchart::kPatches);
        for (int k = 0; k < renderedchart::kPatches; ++k) {
            if (k == 12 || k == 17)
                continue;
            const QList<double> v = cellNumbers(lab[k]);
            QCOMPARE(v.size(), 3);
            // Delta E is the Euclidean distance in Lab to lab_GretagMacbeth's entry for the patch.
            const double dE
                = std::sqrt(std::pow(v[0] - lab_GretagMacbeth[k][0], 2) + std::pow(v[1] - lab_GretagMacbeth[k][1], 2)
                            + std::pow(v[2] - lab_GretagMacbeth[k][2], 2));
            QVERIFY2(dE < 1.5, qPrintable(QString("patch %1: Delta E %2").arg(k).arg(dE)));
        }
        QCOMPARE(tableAfter(macbeth, "Distance to reference").size(), renderedchart::kPatches);
        QVERIFY(readout(macbeth).startsWith("ColorChecker:\n   Max. Delta C*ab = "));
        // The read-out's longest line, Max. Delta E at its end, is seen whole.
        const auto* text = macbeth->findChild<QTextBrowser*>("readout");
        // Polled, because the read-out's width settles only after layout.
        QTRY_COMPARE(text->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(macbeth->graph()->shownCaption(), QString("Distance on Lab chart.\n L = 75"));
        QVERIFY(!macbeth->graph()->shownImage().isNull());
        // Contrast/Gamma switches the graph from the Lab image to an SVG plot with its own
        // caption.
        buttonNamed(macbeth, "Contrast/Gamma")->click();
        QVERIFY(macbeth->graph()->hasSvg());
        QCOMPARE(macbeth->graph()->shownCaption(), QString("Gamma on gray patches(19-24).\n"));

        // Hidden with its dock, kept; run again, replaced.
        macbeth->hide();
        QVERIFY(!layer("Patches").visible);
        QCOMPARE(layer("Patches").blocks.size(), renderedchart::kPatches);
        // Kept to show that a rerun replaces the boxes with new objects.
        const VBlock* first = layer("Patches").blocks.first();
        action("Macbeth Color Checker")->trigger();
        QVERIFY(layer("Patches").visible);
        QVERIFY(layer("Patches").blocks.first() != first);

        // Five columns are no chart: the warning, and nothing of the last
        // chart is left to pass for this one's.
        select(frame.x + chart.cols, frame.y, frame.width, frame.height);
        action("Macbeth Color Checker")->trigger();
        QCOMPARE(mModal.boxLines(),
                 QStringList({"Warning: Macbeth Color Checker not detected.\n"
                              "Please select an area with Macbeth Color Checker."}));
        // A chart that is not found clears the boxes, the read-out tables and both graphs; the
        // Color Accuracy button then shows nothing either.
        QVERIFY(layer("Patches").blocks.isEmpty());
        QCOMPARE(readout(macbeth), QString("ColorChecker:\n   No chart found in the region.\n"));
        QVERIFY(tableAfter(macbeth, "Captured Values").isEmpty());
        QVERIFY(!macbeth->graph()->hasSvg());
        QVERIFY(macbeth->graph()->shownImage().isNull());
        buttonNamed(macbeth, "Color Accuracy")->click();
        QVERIFY(macbeth->graph()->shownImage().isNull());
    }

    void macbethReadsOutGammaOrWhyNot()
    {
        // The reference chart's grey row is its own reference: gamma 1, no
        // exposure error. A flat one has no tone curve.
        renderedchart::Codes flat = renderedchart::referenceCodes();
        // Patches 18 to 23, the grey row, all set to mid grey.
        for (int k = 18; k < 24; ++k)
            flat[k] = cv::Vec3b::all(128);
        const cv::Rect frame = chartLayout().frame;
        QVERIFY(openPicture("chart.png", chartPicture()));
        select(frame.x, frame.y, frame.width, frame.height);
        action("Macbeth Color Checker")->trigger();
        const QString graded = readout(mWindow->mMacbethView);
        static const QRegularExpression figures("Exposure error: (\\S+) f-stops\n   Gamma is (\\S+)\\(1/");
        const QRegularExpressionMatch m = figures.match(graded);
        QVERIFY2(m.hasMatch(), qPrintable(graded));
        // Exposure error within 0.05 f-stops of 0 and gamma within 0.05 of 1.
        QVERIFY2(std::abs(m.captured(1).toDouble()) < 0.05, qPrintable(graded));
        QVERIFY2(std::abs(m.captured(2).toDouble() - 1.0) < 0.05, qPrintable(graded));

        QVERIFY(openPicture("flat.png", chartPicture(flat)));
        select(frame.x, frame.y, frame.width, frame.height);
        action("Macbeth Color Checker")->trigger();
        // The n/a reason goes to the read-out, not to a box.
        QCOMPARE(mModal.boxLines(), QStringList());
        const QString na = "n/a (grey patches 20-23 do not rise from black to white well above their noise)";
        QVERIFY2(readout(mWindow->mMacbethView).contains("   Exposure error: " + na + "\n   Gamma is " + na + "\n"),
                 qPrintable(readout(mWindow->mMacbethView)));
        // The measured greys are still charted.
        buttonNamed(mWindow->mMacbethView, "Contrast/Gamma")->click();
        QVERIFY(mWindow->mMacbethView->graph()->hasSvg());
    }

    void mtfOfAnErfEdge()
    {
        constexpr double kSigma = 0.8, kAngle = 5;
        cv::Mat picture = renderErfEdge({120, 120}, kAngle, kSigma);
        // Columns 0 to 19 are flat at 60, so a region left of x = 20 holds no edge.
        picture.colRange(0, 20).setTo(cv::Scalar(60)); // a flat band left of the edge
        QVERIFY(openPicture("edge.png", picture));
        GraphView* mtf = mWindow->analysisDock(mWindow->mMtfView);
        select(20, 20, 80, 80);
        action("MTF")->trigger();
        const QString result = readout(mtf);
        // The number between "MTF50: " and the next blank.
        const double mtf50 = result.section("MTF50: ", 1).section(' ', 0, 0).toDouble();
        const double truth = erfEdgeMtf50(kAngle, kSigma);
        // Within 2% of the value derived from the edge's angle and sigma.
        QVERIFY2(std::abs(mtf50 - truth) <= 0.02 * truth, qPrintable(QString("%1 against %2").arg(mtf50).arg(truth)));
        QVERIFY(mtf->graph()->hasSvg());
        QCOMPARE(mtf->graph()->shownCaption(), QString("MTF Edge Profile"));
        buttonNamed(mtf, "MTF")->click();
        QCOMPARE(mtf->graph()->shownCaption(), QString("MTF"));

        // No edge in a flat region: the box, and no MTF50 of the last region
        // beside this one.
        select(2, 10, 15, 60);
        const QString why = "The region holds no single slanted edge across it.";
        QCOMPARE(mModal.boxLines(), QStringList({"Error: Cannot find edge!!!\n" + why}));
        QCOMPARE(readout(mtf), "MTF Result(Position: 2x10, Size: 15x60)\n   " + why);
        QVERIFY(!mtf->graph()->hasSvg());
        // With no result, switching to Edge Profile still shows no plot.
        buttonNamed(mtf, "Edge Profile")->click();
        QVERIFY(!mtf->graph()->hasSvg());

        // The edge again: its result again, in the graph chosen before the
        // controls rested.
        select(20, 20, 80, 80);
        // The same region gives the same read-out, and the graph stays on MTF, the view last
        // chosen.
        QCOMPARE(readout(mtf), result);
        QCOMPARE(mtf->graph()->shownCaption(), QString("MTF"));
    }

    void mtfSaysWhyItRefusesAnEdge()
    {
        // An edge 5 degrees off vertical and one upright beside it, above;
        // two steps 10 pixels apart below.
        cv::Mat picture(200, 200, CV_8UC1);
        renderErfEdge({100, 100}, 5, 1.0).copyTo(picture(cv::Rect(0, 0, 100, 100)));
        renderErfEdge({100, 100}, 0, 1.0).copyTo(picture(cv::Rect(100, 0, 100, 100)));
        // The bottom half has steps at d = -5 and d = +5, 10 pixels apart, each rising 0.35 over a
        // base of 0.1.
        renderAcrossLines({200, 100}, 5, [](double d) {
            return 0.1 + 0.35 * blurredStep(d + 5, 1) + 0.35 * blurredStep(d - 5, 1);
        }).copyTo(picture.rowRange(100, 200));
        QVERIFY(openPicture("edges.png", picture));
        GraphView* mtf = mWindow->analysisDock(mWindow->mMtfView);
        select(0, 0, 100, 100);
        action("MTF")->trigger();
        QVERIFY(readout(mtf).contains("MTF50"));

        const struct {
            cv::Rect region;
            QString why;
        } refused[] = {
            {{100, 0, 100, 100},
             "Edge too close to vertical or horizontal: it must drift a pixel sideways along the region"},
            {{50, 100, 100, 100}, "Two edges side by side: the region must hold one"},
        };
        for (const auto& r : refused) {
            mModal.clear();
            select(r.region.x, r.region.y, r.region.width, r.region.height);
            QCOMPARE(mModal.boxLines(), QStringList({"Error: Cannot measure the MTF of this region:\n" + r.why + "."}));
            QCOMPARE(readout(mtf),
                     QString("MTF Result(Position: %1x%2, Size: 100x100)\n   %3.")
                         .arg(r.region.x)
                         .arg(r.region.y)
                         .arg(r.why));
            // A refused region leaves no plot from the region before.
            QVERIFY(!mtf->graph()->hasSvg());
        }
    }

    void aClickLeavesTheRegionDocksAsTheyAre()
    {
        QVERIFY(openPicture("edge.png", renderErfEdge({120, 120}, 5, 0.8)));
        select(20, 20, 80, 80);
        action("MTF")->trigger();
        action("Noise")->trigger();
        GraphView* mtf = mWindow->mMtfView;
        GraphView* noise = mWindow->mNoiseView;
        const QString edge = readout(mtf), spread = readout(noise);
        QVERIFY(edge.contains("MTF50"));

        // A click, or a region too small to measure: no box, nothing changes.
        for (const cv::Rect& picked : {cv::Rect(50, 50, 0, 0), cv::Rect(30, 10, 4, 60), cv::Rect(10, 30, 60, 3)}) {
            select(picked.x, picked.y, picked.width, picked.height);
            QCOMPARE(mModal.boxLines(), QStringList());
            QCOMPARE(readout(mtf), edge);
            QCOMPARE(readout(noise), spread);
        }
        // A region they can measure runs both again.
        select(30, 25, 60, 70);
        QVERIFY2(readout(mtf).startsWith("MTF Result(Position: 30x25, Size: 60x70)\n   MTF50: "),
                 qPrintable(readout(mtf)));
        // The new region reruns Noise too, so its read-out changes.
        QVERIFY(readout(noise) != spread);
        QCOMPARE(mModal.boxLines(), QStringList());
    }

    void theWaveformFollowsAClick()
    {
        // Red rises with the row and green with the column: a line's levels
        // tell which row or column it is.
        cv::Mat picture(90, 120, CV_8UC3);
        for (int y = 0; y < picture.rows; ++y)
            for (int x = 0; x < picture.cols; ++x)
                picture.at<cv::Vec3b>(y, x) = cv::Vec3b(0, uchar(2 * x), uchar(2 * y));
        QVERIFY(openPicture("ramps.png", picture));
        // Over a line of n samples 0, 2, ..., 2(n - 1): mean n - 1, deviation 2 sqrt((n² - 1) / 12).
        auto spread = [](int n) { return 2 * std::sqrt((double(n) * n - 1) / 12); };
        auto check = [&](int x, int y) {
            GraphView* waveform = mWindow->mWaveformView;
            QCOMPARE(readout(waveform),
                     QString::asprintf("Horizontal:\n\tMean\tStdDev\nR:\t%.1f\t0.0\n"
                                       "G:\t119.0\t%.1f\nB:\t0.0\t0.0\n",
                                       2.0 * y, spread(120)));
            QCOMPARE(waveform->graph()->shownCaption(), QString("Horizontal Line at (%1, %2)").arg(x).arg(y));
            // The dashed lines cross at the same point.
            const auto lines = layer("Waveform");
            // The horizontal line holds row y but not row y + 1: it is one pixel high.
            QVERIFY(lines.blocks[0]->isPtInBlock(5, y) && !lines.blocks[0]->isPtInBlock(5, y + 1));
            QVERIFY(lines.blocks[1]->isPtInBlock(x, 5) && !lines.blocks[1]->isPtInBlock(x + 1, 5));
            buttonNamed(waveform, "Vertical")->click();
            QCOMPARE(readout(waveform),
                     QString::asprintf("Vertical:\n\tMean\tStdDev\nR:\t89.0\t%.1f\n"
                                       "G:\t%.1f\t0.0\nB:\t0.0\t0.0\n",
                                       spread(90), 2.0 * x));
            // Back to Horizontal, so the next check starts in that mode.
            buttonNamed(waveform, "Horizontal")->click();
        };
        // Opened after a click, then open while the next one moves it.
        select(37, 23, 0, 0);
        action("Waveform")->trigger();
        check(37, 23);
        select(101, 64, 0, 0);
        // The dock is already open: the click alone moves the lines and the read-out.
        check(101, 64);
        QCOMPARE(mModal.boxLines(), QStringList());
    }

    void noiseOfSeededGaussianNoise()
    {
        const cv::Mat picture = noiseBlocks();
        QVERIFY(openPicture("noise.png", picture));
        GraphView* noise = mWindow->analysisDock(mWindow->mNoiseView);

        // Sigma 4: R, G and B are planes 2, 1 and 0.
        const cv::Rect noisy(kNoiseBlock + 4, 4, 56, 56);
        select(noisy.x, noisy.y, noisy.width, noisy.height);
        action("Noise")->trigger();
        const QStringList rows = readout(noise).split('\n');
        QCOMPARE(rows.mid(0, 4), QStringList({"Noise Measurement:", "=============", "", "\tmean\tStdDev\tPSNR(db)"}));
        double lowest = 1e9;
        for (int i = 0; i < 3; ++i) {
            const QStringList fields = rows[4 + i].split('\t');
            // Rows 4 to 6 are R, G and B, and picture plane 2 - i holds channel i.
            QCOMPARE(fields[0], QString(QLatin1Char("RGB"[i])) + ":");
            const double s = planeStd(picture, noisy, 2 - i);
            // A deviation within 3% of 4, so 3.88 to 4.12.
            QVERIFY2(std::abs(fields[2].toDouble() - 4.0) <= 0.03 * 4.0, qPrintable(rows[4 + i]));
            // PSNR must be 20 log10(255 / s) with s measured here: s = 4 gives about 36.09 dB.
            QVERIFY2(std::abs(fields[3].toDouble() - 20 * std::log10(255 / s)) <= 0.01, qPrintable(rows[4 + i]));
            lowest = std::min(lowest, fields[3].toDouble());
        }
        const auto noisyRange = yRange(noise);
        // The top stays below 40, just above the noisy block's PSNR.
        QVERIFY(noisyRange.first <= lowest && noisyRange.second < 40);

        // Then a cleaner region: the range grows to hold both.
        select(2 * kNoiseBlock + 4, 4, 56, 56);
        const auto bothRange = yRange(noise);
        QVERIFY(bothRange.first <= noisyRange.first);
        // Sigma 1 gives about 20 log10(255) ≈ 48.1 dB, so the range must reach 48.
        QVERIFY(bothRange.second >= 48);

        // A flat region: no deviation, and the chart picks its own range.
        select(4, 4, 56, 56);
        for (const QString& line : readout(noise).split('\n').mid(4, 3))
            QVERIFY2(line.endsWith("\t0.00\t2147483648.00"), qPrintable(line));
        QVERIFY(topYTick(noise) > 2e9);
        QCOMPARE(noise->graph()->shownCaption(), QString("Noise Bar Graph"));
    }

    void uniformityAlternatesItsReference()
    {
        // Brighter to the right: the centre and the mean differ.
        cv::Mat picture(60, 80, CV_8UC3);
        for (int x = 0; x < picture.cols; ++x)
            picture.col(x).setTo(cv::Scalar(60 + x, 100 + x / 2, 150));
        QVERIFY(openPicture("ramp.png", picture));
        GraphView* uniformity = mWindow->analysisDock(mWindow->mUniformityView);
        QAbstractButton* reference = buttonNamed(uniformity, "Center");
        QVERIFY(reference);

        action("Color Uniformity")->trigger();
        QVERIFY(readout(uniformity).contains("Reference: Image CENTER\n"));
        // The button names the other reference, the one it switches to.
        QCOMPARE(reference->text(), QString("Average"));
        QCOMPARE(uniformity->graph()->shownCaption(), QString("Center compatible to CPIQ"));

        // Each trigger alternates between the centre and the mean.
        action("Color Uniformity")->trigger();
        QVERIFY(readout(uniformity).contains("Reference: Image MEAN\n"));
        QCOMPARE(reference->text(), QString("Center"));
        QCOMPARE(uniformity->graph()->shownCaption(), QString("Average compatible to CPIQ"));

        buttonNamed(uniformity, "G")->click();
        QCOMPARE(uniformity->graph()->shownCaption(), QString("Average on GREEN channel"));
        QVERIFY(uniformity->graph()->hasSvg());
        // The button measures again, with the reference it names.
        reference->click();
        QVERIFY(readout(uniformity).contains("Reference: Image CENTER\n"));
        QCOMPARE(uniformity->graph()->shownCaption(), QString("Center on GREEN channel"));
        QCOMPARE(mModal.boxLines(), QStringList());
    }

    void exifOfEachFileKind()
    {
        std::vector<uchar> bmp, plainJpeg;
        cv::imencode(".bmp", cv::Mat(20, 20, CV_8UC3, cv::Scalar::all(90)), bmp);
        cv::imencode(".jpg", cv::Mat(20, 20, CV_8UC3, cv::Scalar::all(90)), plainJpeg);
        exiftest::PngSpec png;
        png.width = png.height = 20;
        // The PNG carries two text chunks that the dock lists as metadata.
        png.texts = {{"Title", "bench"}, {"Author", "tester"}};
        QVERIFY(exiftest::writePng(path("text.png").toStdString(), png));
        exiftest::PngSpec bare;
        bare.width = bare.height = 20;
        QVERIFY(exiftest::writePng(path("bare.png").toStdString(), bare));

        auto bytes = [](const std::vector<uchar>& v) {
            return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size()));
        };
        writeFile(path("picture.bmp"), bytes(bmp));
        writeFile(path("plain.jpg"), bytes(plainJpeg));
        writeFile(path("camera.jpg"), jpegWithExif());
        const struct {
            const char* file;
            QString box; // empty: the dock shows the text
            QString text;
        } cases[] = {
            {"picture.bmp", "Error: Not jpeg file.", ""},
            {"plain.jpg", "Error: NO EXIF data in this file.", ""},
            {"camera.jpg", "", " - Model: [CamX]"},
            {"text.png", "", "@PNG MetaData\n -Title: bench\n -Author: tester\n"},
            {"bare.png", "", ""},
        };
        for (const auto& c : cases) {
            // The dock is hidden and boxes cleared before each trigger, so what follows belongs to
            // this file alone.
            QVERIFY(open(path(c.file)));
            exifDock()->hide();
            mModal.clear();
            action("Exif")->trigger();
            QCOMPARE(mModal.boxLines(), c.box.isEmpty() ? QStringList() : QStringList({c.box}));
            // The dock opens exactly when no box was raised; a bare PNG opens it with no metadata
            // to list.
            QCOMPARE(exifDock()->isVisible(), c.box.isEmpty());
            if (c.box.isEmpty())
                QVERIFY2(mWindow->mExifBrowser->toPlainText().contains(c.text),
                         qPrintable(mWindow->mExifBrowser->toPlainText()));
        }
        QCOMPARE(static_cast<QDockWidget*>(exifDock())->windowTitle(), QString("Exif View"));

        // Left open, it follows the next picture; a video has none, and the
        // dock closes without a box at every frame.
        QVERIFY(open(path("camera.jpg")));
        action("Exif")->trigger();
        QVERIFY(exifDock()->isVisible());
        QVERIFY(writeClip(path("clip.mp4"), 32, 24, 3));
        mModal.clear();
        QVERIFY(open(path("clip.mp4")));
        waitForDecoding(path("clip.mp4"));
        // A video frame closes the dock without a box; only an explicit request warns.
        QVERIFY(mWindow->showFrame(1, path("clip.mp4"), -1));
        QVERIFY(!exifDock()->isVisible());
        QCOMPARE(mModal.boxLines(), QStringList());
        mWindow->onShowExif();
        QCOMPARE(mModal.boxLines(), QStringList({"Warning: EXIF is not available."}));
    }

    void everyToolWorksOnEveryFrameKind()
    {
        writeYuv420(path("scene_64x48.yuv"), 64, 48, 1);
        {
            std::ofstream mono(path("mono_64x48.yuv").toStdString(), std::ios::binary);
            // Two bytes per pixel, 64 * 48 * 2 bytes in all.
            for (int i = 0; i < 64 * 48; ++i)
                mono.put(char(i % 200)).put(char(i % 7));
        }
        {
            std::ofstream rgba(path("scene_rgb_64x48.bin").toStdString(), std::ios::binary);
            // Four bytes per pixel, 64 * 48 * 4 = 12288 bytes.
            for (int i = 0; i < 64 * 48 * 4; ++i)
                rgba.put(char(i * 13 % 251));
        }
        cv::Mat grey16(48, 64, CV_16UC1);
        // 12-bit random values in a 16-bit picture.
        cv::randu(grey16, 0, 4096);
        QVERIFY(cv::imwrite(path("grey16.png").toStdString(), grey16));
        QVERIFY(cv::imwrite(path("grey8.png").toStdString(), cv::Mat(48, 64, CV_8UC1, cv::Scalar(77))));

        // Each kind is opened lazily, so the loop opens them in turn, and every tool then runs on
        // the frame now on screen.
        const std::function<bool()> openings[] = {
            [&] { return openRaw("scene_64x48.yuv", 64, 48, "YUV", 0, 0); },
            [&] { return openRaw("mono_64x48.yuv", 64, 48, "YUV", 4, 1); },
            [&] { return openRaw("scene_rgb_64x48.bin", 64, 48, "RGB", 1, 0); },
            [&] { return openRaw("grey16.png", 64, 48, "YUV", 0, 1); },
            [&] { return open(path("grey8.png")); },
            [&] { return writeClip(path("clip.mp4"), 64, 48, 2) && open(path("clip.mp4")); },
        };
        const QStringList tools = {"Pixel Information", "Histogram", "Vector Scope", "Macbeth Color Checker",
                                   "Color Uniformity",  "MTF",       "Noise",        "CCM/AWB Gain",
                                   "Waveform"};
        for (const auto& opening : openings) {
            QVERIFY(opening());
            select(10, 10, 40, 30);
            for (const QString& tool : tools)
                action(tool)->trigger();
            // The current file names the kind in failure messages.
            const QString kind = mWindow->mCurFile;
            for (const QString& box : mModal.boxLines())
                QVERIFY2(!box.startsWith("Runtime Error"), qPrintable(kind + ": " + box));
            // Histogram must open for every kind of frame.
            QVERIFY2(visibleDocks().contains("Histogram"), qPrintable(kind));
            mModal.clear();
        }
        // The clip was opened last; its decoding must finish before the test ends.
        waitForDecoding(path("clip.mp4"));
    }

private:
    static QAbstractButton* buttonNamed(QWidget* dock, const QString& text)
    {
        // The first button with exactly this text, or null when there is none.
        for (QAbstractButton* button : dock->findChildren<QAbstractButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
};

QTEST_MAIN(AnalysisTest)
#include "analysis_test.moc"
