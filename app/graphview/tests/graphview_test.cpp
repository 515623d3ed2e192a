/*
 * Checks the shared behaviour of the analysis docks through ProbeDock, a minimal GraphView that
 * counts its processSelf and showGraph calls and can be told to throw. The tests also cover
 * cvMat2QImage, the recommended chart sizes, the dock factory, the explanation texts, the canvas's
 * hover and drag rules, and the shared charts. Each test calls setup before feeding frames through
 * doProcess, which stores the original frame and an 8-bit copy and then calls processSelf.
 * RecordingModal takes the place of the boxes and dialogs that a failure or a settings request
 * would raise.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

#include <opencv2/core.hpp>

#include "common/tests/recordingmodal.h"
#include "graphview/creategraphview.h"
#include "graphview/cvmat2qimage.h"
#include "graphview/explanations.h"
#include "graphview/graphview.h"
#include "graphview/graphwidget.h"

// The smallest dock: counts its runs and can be told to fail.
class ProbeDock : public GraphView {
    Q_OBJECT
public:
    explicit ProbeDock(QWidget* parent = nullptr)
        : GraphView(parent)
    {
    }
    // Counters read by the tests, and flags that make processing or drawing throw a cv::Exception
    // through CV_Error.
    int processed = 0;
    int drawn = 0;
    void* lastArg = nullptr;
    bool throwInProcess = false;
    bool throwInDraw = false;
    // These return copies of the frames the dock keeps, so the tests cannot alter them.
    KvtFrame frame() const { return mFrame; }
    KvtFrame origFrame() const { return mOrigFrame; }
    void setExplanation(const QString& text) { mExplanation = text; }
    QTextBrowser* data() const { return mpData; }
    QTextBrowser* msg() const { return mpMsg; }
    QPushButton* showDataButton() const { return mpShowData; }

public slots:
    // Every redraw is counted, which lets the resize tests tell whether one happened.
    void showGraph(int = 0) override
    {
        ++drawn;
        if (throwInDraw)
            CV_Error(cv::Error::StsBadSize, "drawing failed");
    }

protected:
    // Shows the "Show Data" button, which dataPaneToggleAndHideSignal presses and whose label it
    // reads.
    void setupSelf() override { mpShowData->show(); }
    void processSelf(void* arg) override
    {
        ++processed;
        lastArg = arg;
        if (throwInProcess)
            CV_Error(cv::Error::StsBadArg, "measurement failed");
    }
};

// Answers hover requests with a fixed text.
class FixedHover : public GraphIf {
public:
    QString text = QStringLiteral("x: 0\ny: 0");
    int asked = 0;
    // Ignores the position and counts the calls, so a test can see that hovering asked for text.
    QString getPosInfo(int, int) override
    {
        ++asked;
        return text;
    }
};

namespace {

// rows is the height and cols the width; the BGR fill (10, 20, 30) appears as RGB (30, 20, 10).
KvtFrame bgrFrame(int rows, int cols)
{
    KvtFrame frame;
    frame.rawType = KVT_RGB;
    frame.width = cols;
    frame.height = rows;
    frame.mat = cv::Mat(rows, cols, CV_8UC3, cv::Scalar(10, 20, 30));
    return frame;
}

void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    // Moves carry no button, while presses and releases name the left button; buttons gives the
    // held state, which is empty after a release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class GraphViewTest : public QObject {
    Q_OBJECT
    RecordingModal modal;

private slots:
    // modal records boxes and dialogs across a test, so it is emptied before each one.
    void init() { modal.clear(); }

    void conversionTable_data()
    {
        QTest::addColumn<int>("matType");
        QTest::addColumn<int>("cols");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("format");
        QTest::addColumn<QRgb>("pixel");
        // Odd widths make rows that are not multiples of four bytes.
        QTest::newRow("8-bit BGR, odd width")
            << int(CV_8UC3) << 5 << 0.0 << 8 << int(QImage::Format_RGB888) << qRgb(30, 20, 10);
        // Ten valid bits shift 1000 down by 2, to 250.
        QTest::newRow("16-bit, 10 valid bits")
            << int(CV_16UC3) << 7 << 1000.0 << 10 << int(QImage::Format_RGB888) << qRgb(250, 250, 250);
        // With 8 valid bits, 1000 is past 255 and clips to white.
        QTest::newRow("16-bit, 8 valid bits saturates")
            << int(CV_16UC3) << 7 << 1000.0 << 8 << int(QImage::Format_RGB888) << qRgb(255, 255, 255);
        // Floats are used at scale 1 and rounded, so 100.6 gives 101.
        QTest::newRow("float, scale 1") << int(CV_32FC3) << 3 << 100.6 << 12 << int(QImage::Format_RGB888)
                                        << qRgb(101, 101, 101);
        QTest::newRow("4 channels") << int(CV_8UC4) << 3 << 0.0 << 8 << int(QImage::Format_ARGB32)
                                    << qRgba(30, 20, 10, 40);
        QTest::newRow("grey, odd width") << int(CV_8UC1) << 5 << 77.0 << 8 << int(QImage::Format_Indexed8)
                                         << qRgb(77, 77, 77);
        // Twelve valid bits shift 4000 down by 4, to 250.
        QTest::newRow("16-bit grey, 12 valid bits")
            << int(CV_16UC1) << 3 << 4000.0 << 12 << int(QImage::Format_Indexed8) << qRgb(250, 250, 250);
        QTest::newRow("16-bit grey, no valid bits")
            << int(CV_16UC1) << 3 << 40000.0 << 8 << int(QImage::Format_Indexed8) << qRgb(156, 156, 156);
        // Two channels have no matching image format, so the result is a null image.
        QTest::newRow("2 channels") << int(CV_8UC2) << 3 << 5.0 << 8 << int(QImage::Format_Invalid) << QRgb(0);
    }
    void conversionTable()
    {
        QFETCH(int, matType);
        QFETCH(int, cols);
        QFETCH(double, value);
        QFETCH(int, bits);
        QFETCH(int, format);
        QFETCH(QRgb, pixel);
        QImage image;
        {
            // Value 0 selects a fill with a different value in each channel, so a swapped channel
            // order shows up in the pixel.
            cv::Scalar fill = value == 0.0 ? cv::Scalar(10, 20, 30, 40) : cv::Scalar::all(value);
            cv::Mat mat(3, cols, matType, fill);
            image = cvMat2QImage(mat, KVT_RGB, bits);
        } // the matrix is gone: the image must own its pixels
        QCOMPARE(int(image.format()), format);
        if (format == QImage::Format_Invalid) {
            QVERIFY(image.isNull());
            return;
        }
        QCOMPARE(image.size(), QSize(cols, 3));
        // The last pixel of the last row is checked as well as the first, so a wrong row stride is
        // caught.
        QCOMPARE(image.pixel(cols - 1, 2), pixel);
        QCOMPARE(image.pixel(0, 0), pixel);
    }

    void conversionOfOtherLayouts()
    {
        QVERIFY(cvMat2QImage(cv::Mat(), KVT_RGB, 8).isNull());

        KvtFrame yuv;
        yuv.rawType = KVT_YUV420;
        // A 4 × 4 YUV420 picture stacks 4 luma rows and 2 chroma rows, 6 rows in all; a value of
        // 128 everywhere must come out as a grey near 128.
        yuv.mat = cv::Mat(6, 4, CV_8UC1, cv::Scalar(128)); // 4 x 4 picture, grey
        const QImage image = cvMat2QImage(yuv);
        QCOMPARE(image.size(), QSize(4, 4));
        const QRgb grey = image.pixel(1, 1);
        QVERIFY(std::abs(qRed(grey) - 128) <= 3);
        QCOMPARE(qRed(grey), qBlue(grey));
        QCOMPARE(qRed(grey), qGreen(grey));

        // The grey table has 256 entries, and entry i is grey level i.
        const QList<QRgb>& table = grayColorTable();
        QCOMPARE(table.size(), 256);
        QCOMPARE(table[0], qRgb(0, 0, 0));
        QCOMPARE(table[200], qRgb(200, 200, 200));
    }

    void recommendedSizes_data()
    {
        QTest::addColumn<int>("canvas");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        // The width is rounded down to a multiple of 16 and kept between 640 and 1024: 655 gives
        // 640 and 1030 gives 1024; each height is a multiple of 16 too.
        QTest::newRow("narrow") << 639 << 640 << 416;
        QTest::newRow("not a multiple of 16") << 655 << 640 << 416;
        QTest::newRow("800") << 800 << 800 << 528;
        QTest::newRow("capped") << 1030 << 1024 << 672;
    }
    void recommendedSizes()
    {
        QFETCH(int, canvas);
        QFETCH(int, w);
        QFETCH(int, h);
        QCOMPARE(GraphView::getRecommendedW(canvas), w);
        QCOMPARE(GraphView::getRecommendedH(GraphView::getRecommendedW(canvas)), h);
    }

    void smallFramesAreIgnored()
    {
        ProbeDock dock;
        dock.setup("Probe");
        // Sixteen rows is not more than 16, so the frame is not measured and the dock hides.
        KvtFrame thin = bgrFrame(16, 1000);
        thin.validBits = 12;
        dock.doProcess(thin, nullptr);
        QCOMPARE(dock.processed, 0);
        QVERIFY(dock.isHidden());
        // The copies are replaced even so.
        QCOMPARE(dock.origFrame().mat.data, thin.mat.data);
        // The original frame shares the pixels of the frame passed in, and the working copy
        // reports 8 valid bits even though 12 were given.
        QCOMPARE(dock.frame().validBits, 8u);

        KvtFrame frame = bgrFrame(17, 17);
        int region = 0;
        dock.doProcess(frame, &region);
        QCOMPARE(dock.processed, 1);
        // The region argument reaches processSelf as the same pointer.
        QCOMPARE(dock.lastArg, static_cast<void*>(&region));
        QVERIFY(dock.isVisible());
        QCOMPARE(dock.frame().rawType, KVT_RGB);

        // Shown after a measured one, a small picture leaves none of that
        // picture's result on the dock, nor on its canvas when resized.
        dock.msg()->setPlainText("result of the 17 x 17 picture");
        // After a measured picture, a small one replaces the read-out with the size message, and a
        // later resize does not redraw the old result.
        dock.doProcess(thin, nullptr);
        QCOMPARE(dock.processed, 1);
        QCOMPARE(dock.msg()->toPlainText(),
                 QString("The picture of 1000 x 16 pixels is too small to measure: more than 16 are needed each way."));
        const int drawn = dock.drawn;
        dock.resize(dock.width() + 40, dock.height() + 40);
        QCoreApplication::processEvents();
        QCOMPARE(dock.drawn, drawn);
        QCOMPARE(dock.frame().mat.type(), CV_8UC3);
        QVERIFY(modal.boxes.isEmpty());

        // Frames played one after another are each too small: the read-out
        // says so once, and is not laid out again for each.
        QSignalSpy relaidOut(dock.msg()->document(), &QTextDocument::contentsChanged);
        // The same too-small message is not set again, so the document reports no change.
        dock.doProcess(thin, nullptr);
        QCOMPARE(relaidOut.count(), 0);
        QVERIFY(dock.msg()->toPlainText().startsWith("The picture of 1000 x 16 pixels is too small"));
        // Another cause is shown.
        KvtFrame tiny = bgrFrame(12, 12);
        // A new size is a new cause, so the message is rewritten; processSelf still never runs for
        // it.
        dock.doProcess(tiny, nullptr);
        QVERIFY(relaidOut.count() > 0);
        QVERIFY(dock.msg()->toPlainText().startsWith("The picture of 12 x 12 pixels is too small"));
        QCOMPARE(dock.processed, 1);
    }

    // A YUV frame's matrix stacks its planes: the picture's own size says
    // whether it can be measured, and the read-out names that size.
    void yuvFramesAreJudgedByTheirPictureSize()
    {
        struct Case {
            int width, height;
            bool measured;
        };
        // Only the picture size counts: 16 × 16 stacks 24 matrix rows and still fails, 20 × 16
        // fails on its height, and 18 × 18 passes.
        for (const Case& c : {Case {16, 16, false}, Case {8, 8, false}, Case {20, 16, false}, Case {18, 18, true}}) {
            ProbeDock dock;
            dock.setup("Probe");
            KvtFrame frame;
            frame.rawType = KVT_YUV420;
            frame.storageType = KVT_UCHAR;
            frame.validBits = 8;
            frame.width = c.width;
            frame.height = c.height;
            frame.mat = cv::Mat(c.height * 3 / 2, c.width, CV_8UC1, cv::Scalar(128));
            dock.doProcess(frame, nullptr);
            const QString size = QString("%1 x %2").arg(c.width).arg(c.height);
            QCOMPARE(dock.processed, c.measured ? 1 : 0);
            if (!c.measured)
                QVERIFY2(dock.msg()->toPlainText().startsWith("The picture of " + size + " pixels is too small"),
                         qPrintable(dock.msg()->toPlainText()));
        }
    }

    void deepFramesReachTheDockAs8BitBgr()
    {
        ProbeDock dock;
        dock.setup("Probe");
        KvtFrame frame;
        frame.rawType = KVT_RGB;
        frame.storageType = KVT_USHORT;
        frame.validBits = 12;
        // Twelve valid bits map 4095 to 255 and 2048 to 128 in the 8-bit working copy, while the
        // original frame stays 16-bit.
        frame.mat = cv::Mat(20, 20, CV_16UC3, cv::Scalar(4095, 2048, 0));
        dock.doProcess(frame, nullptr);
        QCOMPARE(dock.frame().storageType, KVT_UCHAR);
        QCOMPARE(dock.frame().mat.type(), CV_8UC3);
        QCOMPARE(dock.frame().mat.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 128, 0));
        QCOMPARE(dock.origFrame().mat.type(), CV_16UC3);
    }

    void failuresBecomeWarningBoxes()
    {
        ProbeDock dock;
        dock.setup("Probe");
        dock.throwInProcess = true;
        KvtFrame frame = bgrFrame(20, 20);
        dock.doProcess(frame, nullptr);
        QCOMPARE(modal.boxes.size(), 1);
        // The title joins an error code to the dock's name after " @ ".
        QCOMPARE(modal.boxes[0].title, QString("Runtime Error:2440 @ Probe"));
        QVERIFY(modal.boxes[0].text.contains("measurement failed"));
        // The library's words, not where in its sources it stopped.
        for (const char* internal : {"OpenCV(", ".cpp:", "error:"})
            QVERIFY2(!modal.boxes[0].text.contains(internal), qPrintable(modal.boxes[0].text));
        QVERIFY(dock.isVisible()); // shown even so
        // With nothing of an earlier result.
        QVERIFY(!dock.hasResult());
        // After a failure the dock keeps no result and shows a fixed message instead of the one
        // from before.
        QCOMPARE(dock.msg()->toPlainText(), QString("The measurement of this picture failed."));

        dock.throwInProcess = false;
        dock.doProcess(frame, nullptr);
        dock.throwInDraw = true;
        // The resize redraws, showGraph throws, and the failure becomes a second box.
        QResizeEvent grow(QSize(500, 500), QSize(400, 400));
        QApplication::sendEvent(&dock, &grow);
        QCOMPARE(modal.boxes.size(), 2);
        QVERIFY(modal.boxes[1].title.startsWith("Runtime Error:"));
        QVERIFY(modal.boxes[1].title.endsWith(" @ Probe"));
        QVERIFY(modal.boxes[1].text.contains("drawing failed"));

        const int before = modal.boxes.size();
        // The first push button is taken to be "Settings"; the base class's handler does nothing,
        // so no box appears.
        dock.findChildren<QPushButton*>().first()->click(); // "Settings" has no work by default
        QCOMPARE(modal.boxes.size(), before);
    }

    void resizeRedrawsOnlyForRealChanges()
    {
        ProbeDock dock;
        dock.setup("Probe");
        KvtFrame frame = bgrFrame(20, 20);
        dock.doProcess(frame, nullptr);
        dock.drawn = 0;
        // A change of 1 pixel does not redraw, while a change of 3 pixels in one direction does.
        QResizeEvent tiny(QSize(401, 401), QSize(400, 400));
        QApplication::sendEvent(&dock, &tiny);
        QCOMPARE(dock.drawn, 0);
        QResizeEvent three(QSize(403, 400), QSize(400, 400));
        QApplication::sendEvent(&dock, &three);
        QCOMPARE(dock.drawn, 1);
    }

    void dataPaneToggleAndHideSignal()
    {
        ProbeDock dock;
        dock.setup("Probe");
        dock.show();
        QVERIFY(dock.graph()->isVisible());
        QVERIFY(!dock.data()->isVisible());
        // Each call swaps which pane is shown and switches the button's label between "Show Graph"
        // and "Show Data".
        dock.onShowData();
        QCOMPARE(dock.showDataButton()->text(), QString("Show Graph"));
        QVERIFY(!dock.graph()->isVisible());
        QVERIFY(dock.data()->isVisible());
        dock.onShowData();
        QCOMPARE(dock.showDataButton()->text(), QString("Show Data"));
        QVERIFY(dock.graph()->isVisible());

        // Hiding emits onHide with the dock's name.
        QSignalSpy hidden(&dock, &GraphView::onHide);
        dock.hide();
        QCOMPARE(hidden.size(), 1);
        QCOMPARE(hidden[0][0].toString(), QString("Probe"));
    }

    void explanationDialog()
    {
        ProbeDock dock;
        dock.setup("Probe");
        // The explanation dialog opens even before a text is set, showing an empty browser.
        dock.onShowExplanation();
        dock.setExplanation(graphExplanation("Noise"));
        dock.onShowExplanation();
        QCOMPARE(modal.dialogs.size(), 2);
        for (const RecordingModal::DialogRecord& dialog : modal.dialogs) {
            QCOMPARE(dialog.title, QString("Explanation"));
            QCOMPARE(dialog.browsers.size(), 1);
        }
        QCOMPARE(modal.dialogs[0].browsers[0], QString());
        QVERIFY(modal.dialogs[1].browsers[0].contains("measures the PSNR in that region."));

        // The CCM and BayerInfo docks have no explanation, while every name in the loop has one.
        QVERIFY(graphExplanation("CCM").isEmpty());
        QVERIFY(graphExplanation("BayerInfo").isEmpty());
        for (const char* name :
             {"Histogram", "MTF", "Uniformity", "Noise", "Vector Scope", "Waveform", "PixelInfo", "Macbeth"})
            QVERIFY2(!graphExplanation(name).isEmpty(), name);
    }

    void unknownDockNames()
    {
        QWidget parent;
        // Names must match exactly in case, and a failed lookup leaves no child widget behind.
        QVERIFY(!createGraphView(&parent, "histogram"));
        QVERIFY(!createGraphView(&parent, "Nothing"));
        QVERIFY(parent.findChildren<GraphView*>().isEmpty());
    }

    void knownDocksAreQuietBeforeTheirFirstRun_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("Histogram") << "Histogram"
                                   << "Histogram View";
        QTest::newRow("Waveform") << "Waveform"
                                  << "Waveform View";
        QTest::newRow("Vector Scope") << "Vector Scope"
                                      << "Vector Scope";
        QTest::newRow("PixelInfo") << "PixelInfo"
                                   << "Pixel Information";
        QTest::newRow("CCM") << "CCM"
                             << "CCM";
        QTest::newRow("MTF") << "MTF"
                             << "MTF View";
        QTest::newRow("Uniformity") << "Uniformity"
                                    << "Color Uniformity";
        QTest::newRow("Noise") << "Noise"
                               << "Noise View";
        QTest::newRow("Macbeth") << "Macbeth"
                                 << "Macbeth Color Checker";
        QTest::newRow("BayerInfo") << "BayerInfo"
                                   << "Bayer Information";
    }
    void knownDocksAreQuietBeforeTheirFirstRun()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QWidget parent;
        // The factory parents the dock and keeps the name it was given; the window title may
        // differ from that name.
        GraphView* dock = createGraphView(&parent, name);
        QVERIFY(dock);
        QCOMPARE(dock->parent(), &parent);
        QCOMPARE(dock->name(), name);
        QCOMPARE(dock->windowTitle(), title);

        // A dock shown from the window's menu is resized and may be asked for
        // its settings before it ever ran.
        dock->show();
        // A resize and a settings request before any frame must raise no box and draw no graph.
        QResizeEvent grow(QSize(700, 900), QSize(360, 300));
        QApplication::sendEvent(dock, &grow);
        modal.dialogAnswer = [](QDialog* dialog) {
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                edit->setText("7");
            return int(QDialog::Accepted);
        };
        dock->onSettings();
        dock->getPosInfo(128, 0);
        QVERIFY(modal.boxes.isEmpty());
        QVERIFY(!dock->graph()->hasSvg());
        QVERIFY(dock->graph()->shownImage().isNull());
    }

    void chartImagesAndCaptions()
    {
        ProbeDock dock;
        dock.setup("Probe");
        dock.resize(500, 700);
        dock.show();
        cv::Mat chart(100, 200, CV_8UC4, cv::Scalar(0, 0, 255, 255));
        // The image sits below both caption lines, more than two font heights down.
        dock.drawGraph(&chart, "first\nsecond");
        GraphWidget* canvas = dock.graph();
        QCOMPARE(canvas->shownImage().size(), QSize(200, 100));
        QCOMPARE(qRed(canvas->shownImage().pixel(0, 0)), 255);
        QVERIFY(canvas->imageY() > 2 * canvas->fontMetrics().height());

        // A null image changes only the caption; the last image stays.
        dock.drawGraph(nullptr, "only caption");
        QCOMPARE(canvas->shownCaption(), QString("only caption"));
        QCOMPARE(canvas->shownImage().size(), QSize(200, 100)); // the image stays

        // An empty SvgInfo leaves no SVG shown, but its caption is still set.
        Plotter::SvgInfo empty;
        dock.drawGraph(empty, "no plot");
        QVERIFY(!canvas->hasSvg());
        QCOMPARE(canvas->shownCaption(), QString("no plot"));

        Plotter::SvgInfo plot;
        plot.svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
                   "<rect x='0' y='0' width='100' height='50' fill='red'/></svg>";
        // A plot shows as SVG until an image is drawn, which replaces it.
        dock.drawGraph(plot, "plot");
        QVERIFY(canvas->hasSvg());
        dock.drawGraph(&chart, "image again");
        QVERIFY(!canvas->hasSvg());
    }

    void canvasMouseRules()
    {
        FixedHover hover;
        GraphWidget canvas(nullptr, &hover);
        canvas.resize(400, 300);
        canvas.show();
        QSignalSpy posAt(&canvas, &GraphWidget::posAt);
        QSignalSpy roi(&canvas, &GraphWidget::roi);

        sendMouse(&canvas, QEvent::MouseMove, {40, 40}, Qt::NoButton);
        QVERIFY(canvas.hoverLabel()->isVisible());
        QCOMPARE(canvas.hoverLabel()->text(), hover.text);
        // The label starts 15 pixels right of the pointer: 40 + 15 = 55.
        QCOMPARE(canvas.hoverLabel()->x(), 55);
        // Near the right and bottom edges the text turns to stay whole: to
        // the pointer's left, and up.
        sendMouse(&canvas, QEvent::MouseMove, {395, 298}, Qt::NoButton);
        const QRect corner = canvas.hoverLabel()->geometry();
        // Near the right edge the label ends 15 pixels left of the pointer; QRect::right() is left
        // + width - 1, hence the extra 1.
        QCOMPARE(corner.right(), 395 - 15 - 1);
        // The bottom is clamped to the canvas's last row, 299 of 300.
        QCOMPARE(corner.bottom(), 299);
        QVERIFY(corner.width() > 0 && corner.height() > 0 && corner.top() < 298);

        sendMouse(&canvas, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
        // The distances in the comments are Manhattan lengths from the press, 5 + 5 and 6 + 5, so
        // a drag starts only past 10.
        sendMouse(&canvas, QEvent::MouseMove, {55, 55}, Qt::LeftButton); // 10: still hovering
        QVERIFY(canvas.hoverLabel()->isVisible());
        sendMouse(&canvas, QEvent::MouseMove, {56, 55}, Qt::LeftButton); // 11: dragging
        QVERIFY(!canvas.hoverLabel()->isVisible());
        sendMouse(&canvas, QEvent::MouseButtonRelease, {56, 55}, Qt::NoButton);
        // Without region dragging, the release emits posAt once and no roi.
        QCOMPARE(posAt.size(), 1); // without region dragging a drag ends as a point
        QCOMPARE(roi.size(), 0);

        // With roiEnabled, a drag emits roi and leaves posAt alone.
        canvas.roiEnabled = true;
        sendMouse(&canvas, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
        sendMouse(&canvas, QEvent::MouseMove, {80, 90}, Qt::LeftButton);
        sendMouse(&canvas, QEvent::MouseButtonRelease, {80, 90}, Qt::NoButton);
        QCOMPARE(roi.size(), 1);
        QCOMPARE(posAt.size(), 1);
        // After a release a plain move hovers again.
        const int asked = hover.asked;
        // After a release, a move with no button asks the hover source again.
        sendMouse(&canvas, QEvent::MouseMove, {200, 200}, Qt::NoButton);
        QCOMPARE(hover.asked, asked + 1);

        // A new graph and the pointer leaving take the read-out away: it told
        // of what was under the pointer before.
        QVERIFY(canvas.hoverLabel()->isVisible());
        // Rendering a new graph hides the label.
        canvas.render(0, QString("another graph"));
        QVERIFY(!canvas.hoverLabel()->isVisible());
        sendMouse(&canvas, QEvent::MouseMove, {200, 200}, Qt::NoButton);
        QVERIFY(canvas.hoverLabel()->isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&canvas, &leave);
        QVERIFY(!canvas.hoverLabel()->isVisible());

        // Empty hover text keeps the label hidden.
        hover.text.clear();
        sendMouse(&canvas, QEvent::MouseMove, {210, 200}, Qt::NoButton);
        QVERIFY(!canvas.hoverLabel()->isVisible());
    }

    void sharedChartsPrepareAndRelease()
    {
        // The test needs the charts unprepared when it starts and leaves them released when it
        // ends.
        QVERIFY(!GraphView::mPrepareDone.load());
        GraphView::prepare();
        QVERIFY(GraphView::mPrepareDone.load());
        QVERIFY(GraphView::mpVectorScope && GraphView::mpHSV);
        QCOMPARE(GraphView::mpVectorScope->size(), cv::Size(296, 296));
        QCOMPARE(GraphView::mpHSV->size(), cv::Size(250, 250));
        // Column 5 on row 125 is 120 pixels left of the wheel's centre, on its radius, and carries
        // the chart alpha of 210.
        QCOMPARE(GraphView::mpHSV->at<cv::Vec4b>(125, 5)[3], uchar(210));
        GraphView::release();
        QVERIFY(!GraphView::mPrepareDone.load());
        QVERIFY(!GraphView::mpVectorScope && !GraphView::mpHSV);
    }
};

QTEST_MAIN(GraphViewTest)
#include "graphview_test.moc"
