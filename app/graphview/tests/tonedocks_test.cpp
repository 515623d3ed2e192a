// The histogram and waveform docks on pictures whose levels are known, drawn
// through the real plotting plug-in.

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cmath>

#include "common/tests/recordingmodal.h"
#include "docktest.h"
#include "graphview/histogramview.h"
#include "graphview/waveformview.h"

using namespace docktest;

namespace {

// Stripes whose grey level, round(0.299 R + 0.587 G + 0.114 B), and HSV
// saturation, round(255 (max - min) / max), are clear of rounding ties.
const std::vector<Stripe> kPalette = {
    {{0, 0, 0}, 3}, // grey 0
    {{255, 255, 255}, 5}, // grey 255
    {{128, 128, 128}, 7}, // grey 128
    {{0, 0, 255}, 4}, // red: grey 76.2, saturation 255
    {{0, 255, 0}, 6}, // green: grey 149.7
    {{255, 0, 0}, 8}, // blue: grey 29.1
    {{60, 180, 240}, 7}, // orange: grey 184.3, saturation 191.25
};
// Every stripe picture is this many rows tall, so a stripe of c columns puts c × 20 pixels into
// one bin of each channel.
constexpr int kRows = 20;

// Reference level of one BGR pixel for a channel: the raw component for R, G and B, rounded luma
// for grey, and, for any other channel value, rounded HSV saturation.
int textbookLevel(const cv::Vec3b& bgr, int channel)
{
    const int b = bgr[0], g = bgr[1], r = bgr[2];
    switch (channel) {
    case KVT_HIST_RED: return r;
    case KVT_HIST_GREEN: return g;
    case KVT_HIST_BLUE: return b;
    case KVT_HIST_GRAY: return int(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
    default: {
        const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
        // Black would divide by zero, so it gives 0, as does any pixel with equal components. For
        // orange (B 60, G 180, R 240), hi is 240 and lo is 60, and 255 × 180 / 240 = 191.25, which
        // rounds to 191.
        return hi == 0 ? 0 : int(std::lround(255.0 * (hi - lo) / hi));
    }
    }
}

// Bin counts of every channel from the palette alone.
std::vector<std::vector<int>> expectedBins()
{
    // One 256-bin row per channel. Each row sums to 40 columns × 20 rows = 800, the same as
    // frame.mat.total() below.
    std::vector<std::vector<int>> bins(KVT_HIST_CHANNELS, std::vector<int>(256, 0));
    for (const Stripe& s : kPalette)
        for (int c = 0; c < KVT_HIST_CHANNELS; ++c)
            bins[c][textbookLevel(s.bgr, c)] += s.cols * kRows;
    return bins;
}

using Histogram = Open<HistogramView>;
using Waveform = Open<WaveformView>;

// Red = x, green = y, blue = 255 - x.
cv::Mat gradient(int rows, int cols)
{
    cv::Mat picture(rows, cols, CV_8UC3);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(255 - x), uchar(y), uchar(x));
    return picture;
}

// Population standard deviation of 0, 1, ..., n - 1.
double rampStd(int n)
{
    // The variance of 0..n-1 is (n² - 1) / 12. For n = 240 this gives sqrt(57599 / 12) ≈ 69.3, the
    // row-wide spread of R and B in the gradient.
    return std::sqrt((double(n) * n - 1) / 12);
}

} // namespace

class ToneDocksTest : public QObject {
    Q_OBJECT
    RecordingModal modal;

private slots:
    // Qt runs init before every test function, so each one sees only the message boxes and dialogs
    // it caused.
    void init() { modal.clear(); }

    void histogramReadoutAndTableMatchTheLevels()
    {
        Histogram dock("Histogram");
        KvtFrame frame = frameOf(stripes(kRows, kPalette));
        dock.doProcess(frame, nullptr);
        QVERIFY(modal.boxes.isEmpty());
        QVERIFY(dock.isVisible());
        QCOMPARE(dock.windowTitle(), QString("Histogram View"));
        QVERIFY(dock.canvas()->hasSvg());
        QCOMPARE(dock.canvas()->shownCaption(), QString("Histogram"));

        const auto bins = expectedBins();
        // n is 800 pixels; the statistics are population ones, dividing by n rather than n - 1.
        const double n = double(frame.mat.total());
        QStringList expected {"Histogram:",
                              "=============",
                              "Over-exposure: 12.50%, Under-exposure: 7.50%", // white 5, black 3 of 40 columns
                              "",
                              "Statistics:",
                              "Channel\tmean\tStdDev\tmin\tmax"};
        const char* rowNames[] = {"R", "G", "B", "Y", "Saturation"};
        for (int c = 0; c < KVT_HIST_CHANNELS; ++c) {
            double sum = 0, squares = 0;
            // lo and hi start at opposite ends so the first occupied bin sets both; they only ever
            // take levels whose count is nonzero.
            int lo = 255, hi = 0;
            for (int level = 0; level < 256; ++level) {
                sum += double(bins[c][level]) * level;
                if (bins[c][level]) {
                    lo = std::min(lo, level);
                    hi = std::max(hi, level);
                }
            }
            const double mean = sum / n;
            for (int level = 0; level < 256; ++level)
                squares += bins[c][level] * (level - mean) * (level - mean);
            expected << QString::asprintf("%s:\t%.2f\t%.2f\t%.2f\t%.2f", rowNames[c], mean, std::sqrt(squares / n),
                                          double(lo), double(hi));
        }
        QCOMPARE(lines(dock.msg()), expected);

        buttonNamed<QPushButton>(&dock, "Show Data")->click();
        QStringList table = lines(dock.data());
        // Two header lines, then one row per level 0..255, holding one count per channel in the
        // order R, G, B, Y, Saturation.
        QCOMPARE(table.size(), 2 + 256);
        QCOMPARE(table[0], QString("(Level)\tR\tG\tB\tY\tSaturation"));
        QCOMPARE(table[1], QString(99, '-'));
        for (int level = 0; level < 256; ++level) {
            QString row = QString::number(level) + ":";
            for (int c = 0; c < KVT_HIST_CHANNELS; ++c)
                row += "\t" + QString::number(bins[c][level]);
            QCOMPARE(table[2 + level], row);
        }

        // The pane follows every run, shown or not.
        KvtFrame grey = frameOf(cv::Mat(20, 20, CV_8UC3, cv::Scalar::all(7)));
        // A flat 20×20 picture of value 7 puts all 400 pixels at level 7 in R, G, B and Y. Its
        // saturation is 0, so the level-7 saturation count is 0.
        dock.doProcess(grey, nullptr);
        QCOMPARE(lines(dock.data())[2 + 7], QString("7:\t400\t400\t400\t400\t0"));
        buttonNamed<QPushButton>(&dock, "Show Graph")->click();
        dock.doProcess(frame, nullptr);
        buttonNamed<QPushButton>(&dock, "Show Data")->click();
        QCOMPARE(lines(dock.data()), table);
    }

    // Under-exposure counts grey levels strictly below the under value, and over-exposure counts
    // those at or above the over value. The first two rows show this: under 0 leaves black out,
    // while over 255 keeps white in.
    void exposureThresholdsAsTyped_data()
    {
        QTest::addColumn<QString>("under");
        QTest::addColumn<QString>("over");
        QTest::addColumn<QString>("shares");
        // Grey levels: 0 on 3 of 40 columns, 29 on 8, 76 on 4, 128 on 7,
        // 150 on 6, 184 on 7, 255 on 5.
        QTest::newRow("defaults") << "10"
                                  << "245"
                                  << "Over-exposure: 12.50%, Under-exposure: 7.50%";
        QTest::newRow("255 and 0") << "0"
                                   << "255"
                                   << "Over-exposure: 12.50%, Under-exposure: 0.00%";
        QTest::newRow("0 and 255") << "255"
                                   << "0"
                                   << "Over-exposure: 100.00%, Under-exposure: 87.50%";
        // Typed text goes through leadingNumber, so -5 stays -5: every level is at or above it and
        // none is below.
        QTest::newRow("-5") << "-5"
                            << "-5"
                            << "Over-exposure: 100.00%, Under-exposure: 0.00%";
        QTest::newRow("300") << "300"
                             << "300"
                             << "Over-exposure: 0.00%, Under-exposure: 100.00%";
        // 12abc reads as 12, so only the 3 black columns fall below it, while the other 37 of 40
        // reach it, giving 92.50%.
        QTest::newRow("digits then letters") << "12abc"
                                             << "12abc"
                                             << "Over-exposure: 92.50%, Under-exposure: 7.50%";
        // Text with no leading digits reads as 0.
        QTest::newRow("letters") << "abc"
                                 << "abc"
                                 << "Over-exposure: 100.00%, Under-exposure: 0.00%";
        // Out-of-range digits clamp to INT_MAX for under and INT_MIN for over, so every level
        // counts on both sides.
        QTest::newRow("beyond int") << " +99999999999999999999"
                                    << "-99999999999999999999"
                                    << "Over-exposure: 100.00%, Under-exposure: 100.00%";
    }
    void exposureThresholdsAsTyped()
    {
        QFETCH(QString, under);
        QFETCH(QString, over);
        QFETCH(QString, shares);
        Histogram dock("Histogram");
        KvtFrame frame = frameOf(stripes(kRows, kPalette));
        dock.doProcess(frame, nullptr);

        // dialogAnswer is the callback the recording modal uses to answer the next dialog; here it
        // is built from the two typed strings.
        modal.dialogAnswer = typeInto({under, over});
        dock.onSettings();
        QCOMPARE(modal.dialogs.size(), 1);
        QCOMPARE(modal.dialogs[0].title, QString("Histogram Settings"));
        QCOMPARE(modal.dialogs[0].labels, QStringList({"Under Exposure threshold:", "Over Exposure threshold:"}));
        QCOMPARE(lines(dock.msg())[2], shares);
        // Applying the settings recomputes the readout from the kept bins, while processed stays
        // at the single doProcess call.
        QCOMPARE(dock.processed, 1);
        QVERIFY(modal.boxes.isEmpty());

        // The dialog shows the thresholds as they stand; Cancel keeps them.
        modal.dialogAnswer = [](QDialog* dialog) {
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                edit->setText("1");
            return int(QDialog::Rejected);
        };
        dock.onSettings();
        QCOMPARE(lines(dock.msg())[2], shares);
    }

    void histogramBoxesRedrawFromTheLastMeasurement()
    {
        Histogram dock("Histogram");
        KvtFrame frame = frameOf(stripes(kRows, kPalette));
        dock.doProcess(frame, nullptr);
        const QList<QCheckBox*> boxes = dock.findChildren<QCheckBox*>();
        // One box per histogram channel.
        QCOMPARE(boxes.size(), 5);
        for (QCheckBox* box : boxes)
            box->setChecked(false);
        // With every channel off nothing is drawn: no SVG, no image and no caption.
        QVERIFY(!dock.canvas()->hasSvg());
        QVERIFY(dock.canvas()->shownImage().isNull());
        QCOMPARE(dock.canvas()->shownCaption(), QString());

        buttonNamed<QCheckBox>(&dock, "Luma")->setChecked(true);
        QVERIFY(dock.canvas()->hasSvg());
        QCOMPARE(dock.canvas()->shownCaption(), QString("Histogram"));
        // Checking a box redraws from the stored measurement without another run.
        QCOMPARE(dock.processed, 1);
    }

    void histogramHoverNamesTheLevel()
    {
        Histogram dock("Histogram");
        QCOMPARE(dock.getPosInfo(128, 0), QString()); // nothing measured yet
        KvtFrame frame = frameOf(stripes(kRows, kPalette));
        dock.doProcess(frame, nullptr);
        // Level 128: the grey stripe in every channel; level 255: white, and red's red.
        QCOMPARE(dock.getPosInfo(128, 7), QString("At 128(R:140,G:140,B:140)"));
        // At level 255, R holds 5 white columns plus 4 red ones, (5 + 4) × 20 = 180. G adds 6
        // green columns to the white for 220, and B adds 8 blue columns for 260.
        QCOMPARE(dock.getPosInfo(255, 0), QString("At 255(R:180,G:220,B:260)"));
        // Levels outside 0..255 give an empty string.
        QCOMPARE(dock.getPosInfo(-1, 0), QString());
        QCOMPARE(dock.getPosInfo(256, 0), QString());

        // Counts past six digits keep six significant ones.
        KvtFrame big = frameOf(cv::Mat(1500, 1000, CV_8UC3, cv::Scalar::all(128)));
        dock.doProcess(big, nullptr);
        // 1500 × 1000 = 1,500,000 pixels print as 1.5e+06.
        QCOMPARE(dock.getPosInfo(128, 0), QString("At 128(R:1.5e+06,G:1.5e+06,B:1.5e+06)"));
    }

    void waveformProfilesARowOrAColumn()
    {
        Waveform dock("Waveform");
        QCOMPARE(dock.windowTitle(), QString("Waveform View"));
        KvtFrame frame = frameOf(gradient(100, 240));
        // Only the region's top-left corner (120, 45) matters to the profile: the statistics below
        // cover the whole 240-pixel row 45, not the region's 30-pixel width.
        cv::Rect region(120, 45, 30, 20);
        dock.doProcess(frame, &region);
        QVERIFY(modal.boxes.isEmpty());
        QCOMPARE(dock.canvas()->shownCaption(), QString("Horizontal Line at (120, 45)"));
        QVERIFY(dock.canvas()->hasSvg());
        // Along row 45, R runs 0..239 (mean 119.5) and G is constant at 45. B = 255 - x averages
        // 135.5 with the same spread as R.
        QCOMPARE(lines(dock.msg()),
                 QStringList({"Horizontal:", "\tMean\tStdDev", QString::asprintf("R:\t119.5\t%.1f", rampStd(240)),
                              "G:\t45.0\t0.0", QString::asprintf("B:\t135.5\t%.1f", rampStd(240))}));

        // Switching direction redraws from the same frame. Column 120 has constant R 120 and B
        // 135, while G runs 0..99 with mean 49.5.
        buttonNamed<QRadioButton>(&dock, "Vertical")->click();
        QCOMPARE(dock.canvas()->shownCaption(), QString("Vertical Line at (120, 45)"));
        QCOMPARE(lines(dock.msg()),
                 QStringList({"Vertical:", "\tMean\tStdDev", "R:\t120.0\t0.0",
                              QString::asprintf("G:\t49.5\t%.1f", rampStd(100)), "B:\t135.0\t0.0"}));
        QCOMPARE(dock.processed, 1);

        // A column outside the frame is a failed run, reported.
        cv::Rect outside(240, 0, 1, 1);
        // x = 240 equals the frame width, one past the last column.
        dock.doProcess(frame, &outside);
        QCOMPARE(modal.boxes.size(), 1);
        QCOMPARE(modal.boxes[0].title, QString("Runtime Error:2440 @ Waveform"));
    }

    void waveformReadoutKeepsAllChannels()
    {
        Waveform dock("Waveform");
        KvtFrame frame = frameOf(gradient(100, 240));
        // Even a 1×1 region gives a full row profile, so G along row 20 is constant at 20.
        cv::Rect region(10, 20, 1, 1);
        dock.doProcess(frame, &region);
        // Turning every channel box off changes the drawing only: the readout below still lists R,
        // G and B, and the caption stays.
        for (QCheckBox* box : dock.findChildren<QCheckBox*>())
            box->setChecked(false);
        QVERIFY(modal.boxes.isEmpty());
        const QStringList readout = lines(dock.msg());
        QCOMPARE(readout.size(), 5);
        QVERIFY(readout[2].startsWith("R:\t"));
        QVERIFY(readout[3].startsWith("G:\t20.0\t0.0"));
        QVERIFY(readout[4].startsWith("B:\t"));
        QCOMPARE(dock.canvas()->shownCaption(), QString("Horizontal Line at (10, 20)"));
    }
};

QTEST_MAIN(ToneDocksTest)
#include "tonedocks_test.moc"
