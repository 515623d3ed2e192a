// The vector-scope, pixel-information and CCM docks on pictures whose colours
// are known, against textbook colour formulas.

#include <QDir>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>

#include <cmath>

#include "common/tests/recordingmodal.h"
#include "docktest.h"
#include "graphview/ccmview.h"
#include "graphview/pixelinfoview.h"
#include "graphview/vectorscopeview.h"

using namespace docktest;

namespace {

// With max 255, HSV saturation is max - min exactly: saturations 0, 30, 100,
// 180 and 255 on 1, 2, 3, 4 and 10 of 20 columns.
cv::Mat saturationStripes()
{
    // With the dock's default thresholds, 14 of the 20 columns reach saturation 180 (70%) and only
    // the white column lies below 30 (5%), as the "defaults" row expects.
    return stripes(
        30, {{{255, 255, 255}, 1}, {{225, 225, 255}, 2}, {{155, 255, 155}, 3}, {{255, 75, 75}, 4}, {{0, 0, 255}, 10}});
}

// Textbook colour of an 8-bit sRGB pixel, values 0..1 used as they are (the
// read-out's XYZ is the Rec. 709 matrix on the values; Lab linearises first).
struct Textbook {
    // XYZ and Lab as the read-out prints them, with hue h in degrees and s and v from 0 to 1.
    double x, y, z, l, a, b, h, s, v;
};
Textbook textbook(double r8, double g8, double b8)
{
    const double r = r8 / 255, g = g8 / 255, b = b8 / 255;
    Textbook t {};
    // XYZ applies the matrix to the raw 0..1 values, while Lab below goes through the linearised
    // values.
    t.x = 0.412453 * r + 0.357580 * g + 0.180423 * b;
    t.y = 0.212671 * r + 0.715160 * g + 0.072169 * b;
    t.z = 0.019334 * r + 0.119193 * g + 0.950227 * b;
    // The sRGB decoding curve: a straight segment up to 0.04045 and a 2.4 power above it.
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double lr = linear(r), lg = linear(g), lb = linear(b);
    // X and Z are divided by white's own X and Z, so pure white gives xn = yn = zn = 1 and
    // therefore Lab 100, 0, 0, the values the "white" row checks.
    const double xn = (0.412453 * lr + 0.357580 * lg + 0.180423 * lb) / 0.950456;
    const double yn = 0.212671 * lr + 0.715160 * lg + 0.072169 * lb;
    const double zn = (0.019334 * lr + 0.119193 * lg + 0.950227 * lb) / 1.088754;
    // Cube root above 216/24389 and a linear piece below it; for yn = 1, f = 1 and L = 116 - 16 =
    // 100.
    auto f = [](double c) { return c > 216.0 / 24389 ? std::cbrt(c) : (24389.0 / 27 * c + 16) / 116; };
    t.l = 116 * f(yn) - 16;
    t.a = 500 * (f(xn) - f(yn));
    t.b = 200 * (f(yn) - f(zn));
    // For orange (240, 180, 60), hi is red, so h = 60 × (180 - 60) / (240 - 60) = 40 degrees, s =
    // 180 / 240 = 0.75 and v ≈ 0.94.
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    t.v = hi;
    t.s = hi > 0 ? (hi - lo) / hi : 0;
    // Greys have no hue, so 0 is used, which matches "HSV:\t0.0" in the white read-out.
    if (hi == lo)
        t.h = 0;
    else if (hi == r)
        t.h = std::fmod(60 * (g - b) / (hi - lo) + 360, 360);
    else if (hi == g)
        t.h = 60 * (b - r) / (hi - lo) + 120;
    else
        t.h = 60 * (r - g) / (hi - lo) + 240;
    return t;
}

// The three numbers of the read-out line that starts with label.
std::vector<double> valuesOf(const QString& readout, const QString& label)
{
    for (const QString& line : lines(readout)) {
        QStringList parts = line.split('\t');
        if (parts.takeFirst() == label) {
            std::vector<double> values;
            for (const QString& part : parts)
                values.push_back(part.toDouble());
            return values;
        }
    }
    return {};
}

// A chart mark is a dark grey ring: is there one within 3 pixels of (x, y)?
bool markNear(const QImage& chart, double x, double y, int grey)
{
    // Checks a 7 × 7 square around the rounded point; a pixel counts only if all three channels
    // equal grey.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const QRgb p = chart.pixel(int(std::lround(x)) + dx, int(std::lround(y)) + dy);
            if (qRed(p) == grey && qGreen(p) == grey && qBlue(p) == grey)
                return true;
        }
    return false;
}

using VectorScope = Open<VectorScopeView>;
using PixelInfo = Open<PixelInfoView>;

// Opens CcmView's coefficient edits and its save button to the tests, and sets the dock up under
// the name "CCM".
class Ccm : public Open<CcmView> {
public:
    Ccm()
        : Open<CcmView>("CCM")
    {
    }
    QLineEdit* coeff(int r, int c) const { return mpCoeff[r][c]; }
    QPushButton* saveButton() const { return mpSavePicture; }
    void setMatrix(const std::vector<const char*>& texts)
    {
        // Fills row by row from nine texts, so k = 5 goes to row 1, column 2; fewer than nine
        // texts are not allowed.
        for (int k = 0; k < 9; ++k)
            mpCoeff[k / 3][k % 3]->setText(texts[k]);
    }
};

// Four flat patches in B, G, R.
cv::Mat patchPicture()
{
    // Four patches, 20 columns each, 80 × 40 in all, given in B, G, R order; the CCM tests sample
    // x = 10, 30, 50, 70, the middle of each patch.
    return stripes(40, {{{40, 80, 200}, 20}, {{200, 120, 30}, 20}, {{90, 200, 60}, 20}, {{128, 128, 128}, 20}});
}

} // namespace

// modal records the message boxes, dialogs and file dialogs that the docks raise, and supplies the
// answers the tests set for them.
class ChromaDocksTest : public QObject {
    Q_OBJECT
    RecordingModal modal;

private slots:
    void init()
    {
        // Each test starts with the shared charts unprepared, which
        // chartsNotReadyShowTheCaptionAlone relies on.
        modal.clear();
        // The shared charts are made by the tests that need them.
        GraphView::release();
    }
    // Releasing here keeps charts prepared by one test from reaching the next.
    void cleanup() { GraphView::release(); }

    void greyIsAllLowSaturation()
    {
        GraphView::prepare();
        VectorScope dock("Vector Scope");
        KvtFrame frame = frameOf(cv::Mat(100, 100, CV_8UC3, cv::Scalar::all(90))); // counts past 6502: white marks
        dock.doProcess(frame, nullptr);
        QVERIFY(modal.boxes.isEmpty());
        QCOMPARE(dock.windowTitle(), QString("Vector Scope"));
        // Grey has saturation 0, below every default threshold, so all pixels count as low and
        // none as high.
        QCOMPARE(dock.msg(), QString("Saturation:\n=============\nHigh Saturation: 0.0%\nLow  Saturation: 100.0%\n"));
        // Every count lands in the neutral cell U = V = 128, at (20 + U, 20 + 0.75 (255 - V)) of the scope.
        const QImage chart = dock.canvas()->shownImage();
        QCOMPARE(chart.size(), QSize(296, 296));
        // For the neutral cell the expected mark is at x = 148, y = 20 + 95.25 = 115.25, which
        // markNear rounds to 115; grey 255 marks the highest count.
        QVERIFY(markNear(chart, 20 + 128, 20 + 0.75 * 127, 255));
        QVERIFY(dock.canvas()->shownCaption().startsWith("Chroma histogram in Vector Scope.\n"));

        // The radio button redraws from the histogram the dock kept; processed staying 1 below
        // shows that processSelf is not run again.
        buttonNamed<QRadioButton>(&dock, "HSV")->click();
        QCOMPARE(dock.canvas()->shownImage().size(), QSize(250, 250));
        // The wheel is 250 pixels wide, so saturation 0 lands on its centre (125, 125).
        QVERIFY(markNear(dock.canvas()->shownImage(), 125, 125, 255)); // no saturation: the wheel's centre
        QVERIFY(dock.canvas()->shownCaption().startsWith("Chroma histogram in HSV(without V).\n"));
        QCOMPARE(dock.processed, 1);
    }

    void huesSitInTheirSextants()
    {
        GraphView::prepare();
        VectorScope dock("Vector Scope");
        // The centre of the marks of a flat picture: marks are opaque, the
        // chart's own colours are not.
        auto markOf = [&dock](const cv::Scalar& bgr) {
            KvtFrame frame = frameOf(cv::Mat(40, 40, CV_8UC3, bgr));
            dock.doProcess(frame, nullptr);
            const QImage chart = dock.canvas()->shownImage();
            double sx = 0, sy = 0, n = 0;
            // Only fully opaque pixels are averaged, because the charts are generated with alpha
            // 210; a picture that leaves no mark gives n = 0 and a NaN centre, and the sextant
            // check then fails.
            for (int y = 0; y < chart.height(); ++y)
                for (int x = 0; x < chart.width(); ++x)
                    if (qAlpha(chart.pixel(x, y)) == 255) {
                        sx += x;
                        sy += y;
                        ++n;
                    }
            return QPointF(sx / n, sy / n);
        };
        // The grey mark gives the chart's neutral point; each colour's mark is taken relative to
        // it, so only its direction counts.
        const QPointF centre = markOf(cv::Scalar::all(128));

        // BT.601: Y = 0.299 R + 0.587 G + 0.114 B, U = B - Y, V = R - Y; the
        // hue angle counts from U toward V, and U runs right, V up.
        const struct {
            const char* name;
            int r, g, b;
        } colours[] = {{"red", 255, 0, 0},    {"yellow", 255, 255, 0}, {"green", 0, 255, 0},
                       {"cyan", 0, 255, 255}, {"blue", 0, 0, 255},     {"magenta", 255, 0, 255}};
        for (const auto& c : colours) {
            // For red: Y = 76.245, U = -76.245 and V = 178.755, so the true angle is about 113
            // degrees, in sextant 1.
            const double y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            const double truth = std::atan2(c.r - y, c.b - y) * 180 / M_PI;
            const QPointF d = markOf(cv::Scalar(c.b, c.g, c.r)) - centre;
            // Screen y grows downward, so -d.y() turns V's "up" into a positive angle.
            const double shown = std::atan2(-d.y(), d.x()) * 180 / M_PI;
            // Adding 360 before fmod maps -90 to 270 (sextant 4); only 60-degree sectors are
            // compared, which tolerates the scope drawing V at 0.75 of U's scale.
            auto sextant = [](double degrees) { return int(std::floor(std::fmod(degrees + 360, 360) / 60)); };
            QVERIFY2(sextant(shown) == sextant(truth),
                     qPrintable(QString("%1 shown at %2 degrees, truly at %3").arg(c.name).arg(shown).arg(truth)));
        }
    }

    void saturationSharesOverThresholds_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("low");
        // The rows show that high counts saturations at or above its threshold and low counts
        // those strictly below: 181 drops the 180 column (50%), and 31 adds the 30 column (15%).
        QTest::newRow("defaults") << QStringList {"180", "30", "20"} << "70.0"
                                  << "5.0";
        QTest::newRow("one above") << QStringList {"181", "31", "20"} << "50.0"
                                   << "15.0";
        QTest::newRow("0") << QStringList {"0", "0", "0"} << "100.0"
                           << "0.0";
        QTest::newRow("256") << QStringList {"256", "256", "20"} << "0.0"
                             << "100.0";
        QTest::newRow("-5") << QStringList {"-5", "-5", "-5"} << "100.0"
                            << "0.0";
        QTest::newRow("300") << QStringList {"300", "300", "300"} << "0.0"
                             << "100.0";
        QTest::newRow("letters") << QStringList {"high", "12abc", "x"} << "100.0"
                                 << "5.0";
    }
    void saturationSharesOverThresholds()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, high);
        QFETCH(QString, low);
        VectorScope dock("Vector Scope");
        KvtFrame frame = frameOf(saturationStripes());
        dock.doProcess(frame, nullptr);
        // The answer types the three texts into the dialog's line edits in order and accepts it;
        // the read-out then changes with no second doProcess, so onSettings applies the new
        // thresholds to the frame already processed.
        modal.dialogAnswer = typeInto(typed);
        dock.onSettings();
        QCOMPARE(modal.dialogs.size(), 1);
        QCOMPARE(modal.dialogs[0].title, QString("Vector Scope Settings"));
        QCOMPARE(
            modal.dialogs[0].labels,
            QStringList({"High Saturation threshold:", "Low Saturation threshold:", "Pixel Ignorance threshold:"}));
        // mid(2) skips the "Saturation:" heading and its rule line.
        QCOMPARE(lines(dock.msg()).mid(2),
                 QStringList({"High Saturation: " + high + "%", "Low  Saturation: " + low + "%"}));
        QVERIFY(modal.boxes.isEmpty());
    }

    void chartsNotReadyShowTheCaptionAlone()
    {
        // init released the shared charts and this test does not prepare them, so no scope image
        // can be drawn.
        VectorScope dock("Vector Scope");
        KvtFrame frame = frameOf(saturationStripes());
        dock.doProcess(frame, nullptr);
        QVERIFY(dock.canvas()->shownImage().isNull());
        QVERIFY(dock.canvas()->shownCaption().startsWith("Chroma histogram in Vector Scope."));
        // The four lines are the heading, the rule, the high share and the low share.
        QVERIFY(lines(dock.msg()).size() == 4); // the read-out does not wait for the charts

        // Once the charts are prepared, clicking the radio button draws the scope from the kept
        // counts, with no new frame.
        GraphView::prepare();
        buttonNamed<QRadioButton>(&dock, "Vector Scope")->click();
        QCOMPARE(dock.canvas()->shownImage().size(), QSize(296, 296));
    }

    void pixelInformationAgainstTextbookColour_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<double>("labTolerance");
        // White and pure red sit where Lab matches the formula closely; the orange row allows a
        // larger Lab tolerance.
        QTest::newRow("white") << 255 << 255 << 255 << 0.05;
        QTest::newRow("pure red") << 255 << 0 << 0 << 0.05;
        // OpenCV's float Lab conversion interpolates: within 0.1 of the formula in mid-tones.
        QTest::newRow("orange") << 240 << 180 << 60 << 0.15;
    }
    void pixelInformationAgainstTextbookColour()
    {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(double, labTolerance);
        PixelInfo dock("PixelInfo");
        // A dark background with one coloured pixel; the Mat is indexed row then column, so (20,
        // 10) is x = 10, y = 20, and Vec3b is in B, G, R order.
        cv::Mat picture(40, 40, CV_8UC3, cv::Scalar(10, 10, 10));
        picture.at<cv::Vec3b>(20, 10) = cv::Vec3b(uchar(b), uchar(g), uchar(r));
        KvtFrame frame = frameOf(picture);
        // The read-out names the corner as [x,y] = [10,20], the coloured pixel.
        cv::Rect region(10, 20, 15, 9); // only its corner counts
        dock.doProcess(frame, &region);
        QVERIFY(modal.boxes.isEmpty());
        QCOMPARE(dock.windowTitle(), QString("Pixel Information"));
        const QString readout = dock.msg();
        QVERIFY(readout.startsWith("Location: [10,20]\n\nColor Values:\n=============\n"));

        const Textbook t = textbook(r, g, b);
        const std::vector<double> rgb = valuesOf(readout, "RGB:");
        const std::vector<double> xyz = valuesOf(readout, "XYZ:");
        const std::vector<double> lab = valuesOf(readout, "Lab:");
        const std::vector<double> hsv = valuesOf(readout, "HSV:");
        // The RGB line is in R, G, B order, unlike the BGR picture.
        QCOMPARE(rgb, std::vector<double>({double(r), double(g), double(b)}));
        // XYZ and HSV must lie within 0.05 of the formulas, and Lab within the row's tolerance.
        const double tolerances[] = {0.05, labTolerance, 0.05};
        const double expected[][3] = {{t.x, t.y, t.z}, {t.l, t.a, t.b}, {t.h, t.s, t.v}};
        const std::vector<double>* measured[] = {&xyz, &lab, &hsv};
        // k picks the XYZ, Lab and HSV lines in turn; i picks the three values of each.
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(measured[k]->size(), size_t(3));
            for (int i = 0; i < 3; ++i)
                QVERIFY2(std::abs((*measured[k])[i] - expected[k][i]) <= tolerances[k],
                         qPrintable(QString("line %1 value %2: %3 against %4")
                                        .arg(k)
                                        .arg(i)
                                        .arg((*measured[k])[i])
                                        .arg(expected[k][i])));
        }
        // Only the white row checks the exact text; mid(4) skips the location, the blank line, the
        // heading and its rule.
        if (QTest::currentDataTag() == QLatin1String("white"))
            QCOMPARE(lines(readout).mid(4),
                     QStringList({"RGB:\t255.0\t255.0\t255.0", "XYZ:\t0.95\t1.00\t1.09", "Lab:\t100.00\t0.00\t0.00",
                                  "Luv:\t100.00\t0.00\t0.00", "HSV:\t0.0\t0.00\t1.00", "YUV:\t255.0\t127.5\t127.5"}));

        // The a*b* chart marks the pixel at (a* + 100, 100 - b*).
        QCOMPARE(dock.canvas()->shownCaption(), QString("Position in CIE Lab(without L).\n"));
        const QImage chart = dock.canvas()->shownImage();
        QCOMPARE(chart.size(), QSize(200, 200));
        // For pure red, a* ≈ 80.1 and b* ≈ 67.2, so the mark is expected near (180, 33) on the
        // 200-pixel chart.
        QVERIFY(markNear(chart, t.a + 100, 100 - t.b, 3)); // one count: grey int(sqrt(10))
    }

    void pixelInformationOfAGreyFrameKeepsTheLastMarks()
    {
        PixelInfo dock("PixelInfo");
        // A colour frame first, so the chart carries marks before the grey frame arrives.
        KvtFrame colour = frameOf(cv::Mat(30, 30, CV_8UC3, cv::Scalar(0, 0, 255)));
        cv::Rect point(3, 4, 1, 1);
        dock.doProcess(colour, &point);
        const QImage marked = dock.canvas()->shownImage();

        // A single-channel frame gets only a "Pixel Value" line, and the chart keeps the marks of
        // the colour frame before it.
        KvtFrame grey = frameOf(cv::Mat(30, 30, CV_8UC1, cv::Scalar(77)));
        dock.doProcess(grey, &point);
        QVERIFY(modal.boxes.isEmpty());
        QCOMPARE(dock.msg(), QString("Location: [3,4]\n\nColor Values:\n=============\nPixel Value: 77\n"));
        QCOMPARE(dock.canvas()->shownImage(), marked);
    }

    void pixelInformationCharts()
    {
        // Both the HSV and the vector-scope chart need the shared images.
        GraphView::prepare();
        PixelInfo dock("PixelInfo");
        KvtFrame frame = frameOf(cv::Mat(30, 30, CV_8UC3, cv::Scalar(0, 0, 255))); // pure red
        cv::Rect point(5, 5, 1, 1);
        dock.doProcess(frame, &point);

        // After the HSV click, the red mark is expected at x = 125 + 255 × 120 / 256 ≈ 244.5,
        // which markNear rounds to 245.
        buttonNamed<QRadioButton>(&dock, "HSV")->click();
        QCOMPARE(dock.canvas()->shownCaption(), QString("Position in HSV(without V).\nCenter is white/gray"));
        // Hue 0, full saturation: at the rim right of the centre (radius 120 r / 128 of bin 255).
        QVERIFY(markNear(dock.canvas()->shownImage(), 125 + 255 * 120 / 256.0, 125, 3));

        buttonNamed<QRadioButton>(&dock, "Vector Scope")->click();
        QVERIFY(dock.canvas()->shownCaption().startsWith("Position in Vector Scope.\n"));
        QCOMPARE(dock.canvas()->shownImage().size(), QSize(296, 296));
        // Switching charts twice still counts a single processSelf run.
        QCOMPARE(dock.processed, 1);
    }

    void ccmCorrectsToTheAnalyticColours_data()
    {
        QTest::addColumn<bool>("gains");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("caption");
        // The caption lists the nine coefficients row by row, with the rows separated by commas
        // and three spaces.
        QTest::newRow("matrix") << false
                                << QStringList {"1.2", "-0.1", "-0.1", "-0.2", "1.3", "-0.1", "0", "-0.3", "1.3"}
                                << "Applied CCM:1.2,-0.1,-0.1,   -0.2,1.3,-0.1,   0,-0.3,1.3";
        // Gains keep the diagonal of whatever was typed and zero the rest.
        QTest::newRow("AWB gains") << true << QStringList {"1.5", "0.4", "0.4", "0.4", "1", "0.4", "0.4", "0.4", "0.5"}
                                   << "Applied CCM:1.5,0,0,   0,1,0,   0,0,0.5";
    }
    void ccmCorrectsToTheAnalyticColours()
    {
        QFETCH(bool, gains);
        QFETCH(QStringList, typed);
        QFETCH(QString, caption);
        Ccm dock;
        // Argument 1 of updateVideo carries the corrected picture and argument 2 the caption that
        // names the applied matrix.
        QSignalSpy sent(&dock, &GraphView::updateVideo);
        const cv::Mat picture = patchPicture();
        KvtFrame frame = frameOf(picture);
        dock.doProcess(frame, nullptr);
        QCOMPARE(sent.size(), 1);
        // The first run applies the identity matrix, because nothing has been typed yet.
        QCOMPARE(sent[0][2].toString(), QString("Applied CCM:1,0,0,   0,1,0,   0,0,1"));

        // The QByteArrays are kept in texts, so the const char pointers handed to setMatrix stay
        // valid during the call.
        std::vector<QByteArray> texts;
        for (const QString& text : typed)
            texts.push_back(text.toLatin1());
        dock.setMatrix({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7], texts[8]});
        if (gains) {
            // In gain mode only the diagonal edits stay enabled and keep their text (typed[0],
            // typed[4], typed[8], which is typed[4 * r]); the others are disabled and set to "0".
            buttonNamed<QRadioButton>(&dock, "AWB Gain")->click();
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    QCOMPARE(dock.coeff(r, c)->isEnabled(), r == c);
                    QCOMPARE(dock.coeff(r, c)->text(), r == c ? typed[4 * r] : QString("0"));
                }
            // Editing and switching modes emit nothing; only Apply sends a corrected frame.
            QCOMPARE(sent.size(), 1); // nothing is corrected until "Apply"
        }
        buttonNamed<QPushButton>(&dock, "Apply")->click();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1][0].toInt(), 1);
        QCOMPARE(sent[1][2].toString(), caption);
        QCOMPARE(dock.canvas()->shownCaption(), QString("Test"));

        // The expected matrix mirrors the dock: in gain mode only k % 4 == 0, that is indices 0, 4
        // and 8 on the diagonal, keeps its typed value.
        double m[3][3];
        for (int k = 0; k < 9; ++k)
            m[k / 3][k % 3] = gains ? (k % 4 == 0 ? typed[k].toDouble() : 0) : typed[k].toDouble();
        const QImage corrected = sent[1][1].value<QImage>();
        QCOMPARE(corrected.size(), QSize(picture.cols, picture.rows));
        for (int x = 10; x < picture.cols; x += 20) {
            const cv::Vec3b bgr = picture.at<cv::Vec3b>(5, x);
            // The input is put in R, G, B order because the matrix rows act on R, G, B.
            const double in[3] = {double(bgr[2]), double(bgr[1]), double(bgr[0])};
            const QRgb out = corrected.pixel(x, 5);
            const int got[3] = {qRed(out), qGreen(out), qBlue(out)};
            for (int r = 0; r < 3; ++r) {
                // For the first patch in the "matrix" row (R 200, G 80, B 40), red = 1.2 × 200 -
                // 0.1 × 80 - 0.1 × 40 = 228; the result is clamped to 0..255, and 1 level is
                // allowed for rounding.
                const double want = std::clamp(m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2], 0.0, 255.0);
                QVERIFY2(std::abs(got[r] - want) <= 1.0,
                         qPrintable(QString("x %1 channel %2: %3 against %4").arg(x).arg(r).arg(got[r]).arg(want)));
            }
        }
    }

    void ccmIdentityGivesEqualHalves()
    {
        // The charts must be prepared here, because the test compares chart images.
        GraphView::prepare();
        Ccm dock;
        KvtFrame frame = frameOf(saturationStripes());
        dock.doProcess(frame, nullptr);
        QVERIFY(modal.boxes.isEmpty());
        QCOMPARE(
            dock.msg(),
            QString(
                "Saturation:\n=============\nItem\tOriginal \t Final\nHigh:\t70.0% \t 70.0%\nLow:\t5.0% \t 5.0%\n"));
        for (const char* chart : {"Vector Scope", "HSV"}) {
            buttonNamed<QRadioButton>(&dock, chart)->click();
            const QImage both = dock.canvas()->shownImage();
            // The canvas shows the original chart and the corrected chart side by side, so the
            // image is twice as wide as it is high.
            QCOMPARE(both.width(), 2 * both.height());
            const int half = both.width() / 2;
            QCOMPARE(both.copy(0, 0, half, both.height()), both.copy(half, 0, half, both.height()));
        }

        // Halving red moves the saturated stripes: the halves part, the shares with them.
        QSignalSpy sent(&dock, &GraphView::updateVideo);
        // Halving red turns white (255, 255, 255) into about (127, 255, 255), with saturation
        // about 128, so no column is left below the low threshold of 30.
        dock.coeff(0, 0)->setText("0.5");
        buttonNamed<QPushButton>(&dock, "Apply")->click();
        QCOMPARE(sent.size(), 1);
        const QImage both = dock.canvas()->shownImage();
        const int half = both.width() / 2;
        QVERIFY(both.copy(0, 0, half, both.height()) != both.copy(half, 0, half, both.height()));
        QCOMPARE(lines(dock.msg())[4], QString("Low:\t5.0% \t 0.0%")); // white is white no more

        // Switching charts redraws from the kept counts: nothing is corrected again.
        buttonNamed<QRadioButton>(&dock, "Vector Scope")->click();
        // A chart switch emits no new corrected frame and runs processSelf no further time.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(dock.processed, 1);
    }

    void ccmSettings()
    {
        Ccm dock;
        KvtFrame frame = frameOf(saturationStripes());
        dock.doProcess(frame, nullptr);
        // A high threshold of 0 and a low threshold of 256 put every pixel in both shares, before
        // and after the identity correction.
        modal.dialogAnswer = typeInto({"0", "256", "5"});
        dock.onSettings();
        QCOMPARE(modal.dialogs.size(), 1);
        QCOMPARE(modal.dialogs[0].title, QString("CCM Settings"));
        // mid(3) skips the heading, the rule and the column header.
        QCOMPARE(lines(dock.msg()).mid(3), QStringList({"High:\t100.0% \t 100.0%", "Low:\t100.0% \t 100.0%"}));
    }

    void ccmEditDisablesSavingUntilApply()
    {
        Ccm dock;
        KvtFrame frame = frameOf(patchPicture());
        dock.doProcess(frame, nullptr);
        QVERIFY(dock.saveButton()->isEnabled());
        // Typing into a coefficient disables saving, so a saved picture can only come from a
        // matrix that was applied.
        dock.coeff(1, 2)->setFocus();
        QTest::keyClicks(dock.coeff(1, 2), "5");
        QVERIFY(!dock.saveButton()->isEnabled());
        dock.saveButton()->click();
        // The disabled button opens no file dialog.
        QVERIFY(modal.fileDialogCaptions.isEmpty());
        buttonNamed<QPushButton>(&dock, "Apply")->click();
        QVERIFY(dock.saveButton()->isEnabled());
    }

    void ccmEditsAcceptWhatTheyRead()
    {
        // The dock is built while German is the default locale; its validator must still accept
        // '.' and refuse ',', which are the texts QString::toFloat reads, since toFloat uses the C
        // locale whatever the default.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Ccm dock;
        QLocale::setDefault(QLocale::c());
        const QValidator* validator = dock.coeff(0, 0)->validator();
        QVERIFY(validator);
        struct Case {
            QString text;
            bool acceptable;
        };
        for (Case c : {Case {"1.5", true}, Case {"-0.25", true}, Case {"1e1", true}, Case {"1,5", false}}) {
            int pos = 0;
            QCOMPARE(validator->validate(c.text, pos) == QValidator::Acceptable, c.acceptable);
        }
        QCOMPARE(QString("1.5").toFloat(), 1.5f);
    }

    // The name's extension chooses the format; a name without one is saved
    // as the JPEG the dialog offers.
    void ccmSavesTheCorrectedPicture_data()
    {
        // The signature is compared with the first bytes of the written file; PNG is lossless, so
        // its tolerance is 0, while JPEG allows 3 levels.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<int>("tolerance"); // levels, inside each patch
        const QByteArray jpeg = QByteArray::fromHex("ffd8ff");
        QTest::newRow("jpeg") << "corrected.jpg"
                              << "corrected.jpg" << jpeg << 3;
        QTest::newRow("no extension") << "corrected"
                                      << "corrected.jpg" << jpeg << 3;
        // A trailing dot with nothing after it is treated like a name without an extension.
        QTest::newRow("a dot and nothing") << "corrected."
                                           << "corrected.jpg" << jpeg << 3;
        QTest::newRow("png") << "corrected.png"
                             << "corrected.png" << QByteArray::fromHex("89504e47") << 0;
    }
    void ccmSavesTheCorrectedPicture()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(QByteArray, signature);
        QFETCH(int, tolerance);
        QTemporaryDir dir;
        Ccm dock;
        KvtFrame frame = frameOf(patchPicture());
        // The coefficient is set before the first run, and the saved picture shows it applied with
        // no Apply click.
        dock.coeff(2, 2)->setText("0.5");
        dock.doProcess(frame, nullptr);
        modal.saveAnswer = dir.filePath(name);
        dock.saveButton()->click();
        // Exactly one file dialog is expected, and no message box.
        QCOMPARE(modal.fileDialogCaptions, QStringList({"Save Picture to File"}));
        QVERIFY2(modal.boxes.isEmpty(), qPrintable(modal.boxLines().join('\n')));
        // Only the final name lands in the folder, with the extension added where the typed name
        // had none.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({written}));
        QFile file(dir.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(signature.size()), signature);
        // imread gives B, G, R, so out[0] is the halved blue channel.
        const cv::Mat saved = cv::imread(QFile::encodeName(file.fileName()).toStdString());
        QCOMPARE(saved.size(), frame.mat.size());
        // Blue halved, the rest kept; JPEG at quality 100 stays within 3 levels inside each patch.
        for (int x = 10; x < saved.cols; x += 20) {
            const cv::Vec3b in = frame.mat.at<cv::Vec3b>(20, x);
            const cv::Vec3b out = saved.at<cv::Vec3b>(20, x);
            // Blue allows at least 1 level, even for PNG, because halving an odd level has to be
            // rounded.
            QVERIFY(std::abs(out[0] - cvRound(in[0] * 0.5)) <= std::max(tolerance, 1));
            QVERIFY(std::abs(out[1] - in[1]) <= tolerance);
            QVERIFY(std::abs(out[2] - in[2]) <= tolerance);
        }
    }

    void ccmSaveFailuresSayWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        // Each failure becomes one box that names the full path and a reason: the dock's own
        // reason for an unknown extension, and the system's text for a missing folder.
        QTest::newRow("unknown extension") << "corrected.xyz"
                                           << "Vantorel writes no picture format with the extension .xyz";
        QTest::newRow("no such folder") << "missing/corrected.jpg"
                                        << "No such file or directory";
    }
    void ccmSaveFailuresSayWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        Ccm dock;
        KvtFrame frame = frameOf(patchPicture());
        dock.doProcess(frame, nullptr);
        modal.saveAnswer = dir.filePath(name);
        dock.saveButton()->click();
        QCOMPARE(modal.boxLines(),
                 QStringList({"Error: Failed to save picture to " + modal.saveAnswer + ": " + reason + "."}));
        // A failed save leaves no file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void ccmBeforeItsFirstRun()
    {
        Ccm dock;
        QSignalSpy sent(&dock, &GraphView::updateVideo);
        // Before any frame, neither Apply nor Save does anything: no signal, no box and no dialog.
        buttonNamed<QPushButton>(&dock, "Apply")->click();
        dock.saveButton()->click();
        QCOMPARE(sent.size(), 0);
        QVERIFY(modal.boxes.isEmpty());
        QVERIFY(modal.fileDialogCaptions.isEmpty());
    }
};

QTEST_MAIN(ChromaDocksTest)
#include "chromadocks_test.moc"
