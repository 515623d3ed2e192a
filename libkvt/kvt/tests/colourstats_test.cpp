/*
 * Tests the histogram, exposure shares, pixel info, colour correction matrix, sample statistics,
 * chroma histograms and line profiles against hand-worked values or OpenCV's own conversions.
 * Small pictures with a few known levels let each count and mean be traced by hand. Large random
 * pictures make every level appear, so a comparison covers the whole range. Several groups also
 * expect cv::Exception for empty, deep or wrong-channel input, which marks what each function
 * refuses.
 */
#include "kvt/ccm.h"
#include "kvt/chromahist.h"
#include "kvt/hist.h"
#include "kvt/lineprofile.h"
#include "kvt/pixelinfo.h"
#include "kvt/samplestats.h"
#include "stripes.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace {

// Black, white and twice (B, G, R) = (10, 20, 30).
cv::Mat fourPixelPicture()
{
    cv::Mat m(2, 2, CV_8UC3);
    m.at<cv::Vec3b>(0, 0) = {0, 0, 0};
    m.at<cv::Vec3b>(0, 1) = {255, 255, 255};
    // Two equal pixels put 2 in one bin of each channel and keep the means simple: green averages
    // (0 + 255 + 20 + 20) / 4 = 73.75.
    m.at<cv::Vec3b>(1, 0) = {10, 20, 30};
    m.at<cv::Vec3b>(1, 1) = {10, 20, 30};
    return m;
}

} // namespace

TEST(Histogram, countsAndStatisticsPerChannel)
{
    KvtHist h;
    // kvtCalcHist hands back the pointer it was given, so the test checks the return as well as
    // the fill.
    ASSERT_EQ(kvtCalcHist(fourPixelPicture(), &h), &h);
    EXPECT_EQ(h.width, 2);
    EXPECT_EQ(h.height, 2);
    const cv::Mat& red = h.hist[KVT_HIST_RED];
    // One row of 256 float bins, one per 8-bit level. Red is channel 2 of BGR, so its levels are
    // 0, 255, 30 and 30.
    ASSERT_EQ(red.size(), cv::Size(256, 1));
    EXPECT_EQ(red.type(), CV_32F);
    EXPECT_EQ(red.at<float>(0, 0), 1);
    EXPECT_EQ(red.at<float>(0, 30), 2);
    EXPECT_EQ(red.at<float>(0, 255), 1);
    EXPECT_EQ(cv::sum(red)[0], 4);
    EXPECT_EQ(h.hist[KVT_HIST_BLUE].at<float>(0, 10), 2);
    // max and min are the highest and lowest levels present in the channel, not bin counts.
    EXPECT_EQ(h.max[KVT_HIST_RED], 255);
    EXPECT_EQ(h.min[KVT_HIST_RED], 0);
    EXPECT_FLOAT_EQ(h.mean[KVT_HIST_GREEN], (0 + 255 + 20 + 20) / 4.f);
    // Grey and saturation planes are present too.
    EXPECT_EQ(cv::sum(h.hist[KVT_HIST_GRAY])[0], 4);
    EXPECT_EQ(h.hist[KVT_HIST_SATURATION].at<float>(0, 0), 2); // black and white have no saturation
}

TEST(Histogram, greyAndSaturationAreOpenCvsConversions)
{
    // Every combination of levels appears somewhere in a large random picture.
    cv::Mat bgr(517, 389, CV_8UC3);
    cv::randu(bgr, 0, 256);
    cv::Mat grey, hsv, planes[3];
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV);
    cv::split(hsv, planes);
    cv::Mat bgra;
    cv::cvtColor(bgr, bgra, cv::COLOR_BGR2BGRA);
    // The BGRA copy must give the same grey and saturation counts, so the alpha channel may not
    // change either.
    for (const cv::Mat* picture : {&bgr, &bgra}) {
        KvtHist h;
        kvtCalcHist(*picture, &h);
        // Grey pairs with the gray plane and HSV's S plane (index 1) with the saturation plane;
        // index gives the matching histogram slot.
        const cv::Mat* expected[] = {&grey, &planes[1]};
        const int index[] = {KVT_HIST_GRAY, KVT_HIST_SATURATION};
        for (int k = 0; k < 2; ++k) {
            std::vector<float> counts(256, 0.f);
            for (int y = 0; y < expected[k]->rows; ++y)
                for (int x = 0; x < expected[k]->cols; ++x)
                    ++counts[expected[k]->at<uchar>(y, x)];
            for (int level = 0; level < 256; ++level)
                ASSERT_EQ(h.hist[index[k]].at<float>(0, level), counts[size_t(level)]) << k << " at " << level;
            cv::Scalar mean, stddev;
            cv::meanStdDev(*expected[k], mean, stddev);
            EXPECT_NEAR(h.mean[index[k]], mean[0], 1e-3);
            EXPECT_NEAR(h.stddev[index[k]], stddev[0], 1e-3);
        }
    }
    KvtHist h;
    // Only 8-bit pictures of three or four channels are accepted: empty, 16-bit and single-channel
    // input all throw.
    EXPECT_THROW(kvtCalcHist(cv::Mat(), &h), cv::Exception);
    EXPECT_THROW(kvtCalcHist(cv::Mat(20, 20, CV_16UC3), &h), cv::Exception);
    EXPECT_THROW(kvtCalcHist(cv::Mat(20, 20, CV_8UC1), &h), cv::Exception);
}

TEST(Histogram, exposureSharesStayInsideTheBins)
{
    KvtHist h;
    kvtCalcHist(fourPixelPicture(), &h);
    struct Case {
        int over, under;
        float overShare, underShare;
    };
    const Case cases[] = {
        {245, 10, 0.25f, 0.25f}, // the white and the black pixel
        {256, 0, 0.f, 0.f}, // thresholds just outside: nothing counts
        {0, 256, 1.f, 1.f}, // everything at or above 0, everything below 256
        {-5, -5, 1.f, 0.f}, // below the bins: every level is at least -5, none below it
        {100000, 100000, 0.f, 1.f}, // far beyond: over counts nothing, under everything
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 1.f, 1.f},
    };
    for (const Case& c : cases) {
        KvtHistStat stat;
        // Read from the cases, over counts levels at or above its threshold and under counts
        // levels below it. At 245 and 10 only the white and the black pixel count, each 1 of 4 =
        // 0.25.
        stat.overThreshold = c.over;
        stat.underThreshold = c.under;
        // kvtAnalyzeHist returns the stat pointer it was given.
        ASSERT_EQ(kvtAnalyzeHist(h, &stat), &stat);
        EXPECT_FLOAT_EQ(stat.overExposure, c.overShare) << c.over;
        EXPECT_FLOAT_EQ(stat.underExposure, c.underShare) << c.under;
    }
    KvtHistStat stat;
    EXPECT_THROW(kvtAnalyzeHist(KvtHist(), &stat), cv::Exception); // nothing measured yet
}

TEST(PixelInfo, pureRedInEveryColourSpace)
{
    KvtPixelInfo info;
    // A uniform picture has zero deviation in every channel. mean[0] is 255 for the BGR pixel (0,
    // 0, 255), so the means come in R, G, B order.
    const cv::Mat red(4, 4, CV_8UC3, cv::Scalar(0, 0, 255));
    ASSERT_EQ(kvtGetPixelInfo(red, &info), &info);
    EXPECT_FLOAT_EQ(info.mean[0], 255);
    EXPECT_FLOAT_EQ(info.mean[1], 0);
    EXPECT_FLOAT_EQ(info.mean[2], 0);
    for (float s : info.stddev)
        EXPECT_FLOAT_EQ(s, 0);
    // Saturation and value read as 1 for full red, so they are on a 0..1 scale here; red's hue is
    // 0.
    EXPECT_NEAR(info.hsv[0], 0, 1e-4);
    EXPECT_NEAR(info.hsv[1], 1, 1e-6);
    EXPECT_NEAR(info.hsv[2], 1, 1e-6);
    // sRGB red: L* 53.24, a* 80.09, b* 67.20 (D65).
    EXPECT_NEAR(info.lab[0], 53.24, 0.05);
    EXPECT_NEAR(info.lab[1], 80.09, 0.2);
    EXPECT_NEAR(info.lab[2], 67.20, 0.2);
    // xyz[1] is luminance Y on a 0..1 scale, which for pure red equals its 0.2126 weight.
    EXPECT_NEAR(info.xyz[1], 0.2126, 0.002);
    // Y of BT.601 luma for red, scaled back to 8 bits.
    EXPECT_NEAR(info.yuv[0], 0.299 * 255, 0.1);
}

TEST(Ccm, appliesRowsAsNewRedGreenBlue)
{
    cv::Mat picture(3, 5, CV_8UC3, cv::Scalar(50, 100, 200)); // B, G, R
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The identity matrix must return the picture unchanged, with not even one level of rounding.
    EXPECT_EQ(cv::norm(kvtApplyCcm(picture, identity), picture, cv::NORM_INF), 0);

    // Each row makes one output colour from input red, green and blue. Red is 200 * 2 = 400, which
    // clamps to 255; green is 100 * 0.5 = 50; blue is 50 * -1 = -50, which clamps to 0.
    const float doubleRedNegativeBlue[3][3] = {{2, 0, 0}, {0, 0.5f, 0}, {0, 0, -1}};
    const cv::Mat out = kvtApplyCcm(picture, doubleRedNegativeBlue);
    EXPECT_EQ(out.at<cv::Vec3b>(1, 1), cv::Vec3b(0, 50, 255)); // blue 0, green 50, red clamped

    const float truncates[3][3] = {{0.999f, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    // 0.999 * 200 = 199.8 comes out as 199, so the conversion truncates toward zero rather than
    // rounding.
    EXPECT_EQ(kvtApplyCcm(picture, truncates).at<cv::Vec3b>(0, 0)[2], 199);
}

TEST(Ccm, saturatesNanAndHugeCoefficients)
{
    cv::Mat picture(2, 2, CV_8UC3, cv::Scalar(10, 20, 30));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The red row's NaN gives 0. The green row's 1e30 * (10 + 20 + 30) saturates to 255, and the
    // blue row's -1e30 * 30 saturates to 0, giving BGR (0, 255, 0).
    const float m[3][3] = {{nan, 0, 0}, {1e30f, 1e30f, 1e30f}, {-1e30f, 0, 0}};
    const cv::Mat out = kvtApplyCcm(picture, m);
    EXPECT_EQ(out.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 255, 0));
}

TEST(Ccm, viewsAndAlphaAreHandled)
{
    cv::Mat big(10, 10, CV_8UC4, cv::Scalar(1, 2, 3, 77));
    // Padding of 1, 2, 3 outside the view would show in the output if rows were read past their
    // end. Alpha 70 must pass through unchanged.
    cv::Mat view = big(cv::Rect(2, 3, 4, 5)); // rows not contiguous
    view.setTo(cv::Scalar(40, 50, 60, 70));
    // This matrix swaps red and blue, so BGR (40, 50, 60) becomes (60, 50, 40).
    const float swapRedBlue[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    const cv::Mat out = kvtApplyCcm(view, swapRedBlue);
    ASSERT_EQ(out.size(), view.size());
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.cols; ++x)
            ASSERT_EQ(out.at<cv::Vec4b>(y, x), cv::Vec4b(60, 50, 40, 70));
}

TEST(Ccm, rejectsPicturesItCannotCorrect)
{
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    cv::Mat empty, grey(2, 2, CV_8UC1), deep(2, 2, CV_16UC3), twoChannel(2, 2, CV_8UC2);
    // An empty, single-channel, 16-bit or two-channel picture throws, while three and four
    // channels work in the other tests.
    for (cv::Mat* m : {&empty, &grey, &deep, &twoChannel})
        EXPECT_THROW(kvtApplyCcm(*m, identity), cv::Exception);
}

TEST(PixelInfo, regionDepthSetsTheRange)
{
    // White in each depth: integer regions by their range, float ones as 0..1.
    struct Case {
        int type;
        double white;
    };
    // White as 255, 65535 and 1.0 all give value 1 and L* 100, so the depth alone chooses the
    // full-scale value. The mean and yuv[0] stay in the region's own units, with a tolerance of
    // 0.1% of white.
    for (const Case& c : {Case {CV_8UC3, 255}, Case {CV_16UC3, 65535}, Case {CV_32FC3, 1}}) {
        KvtPixelInfo info;
        kvtGetPixelInfo(cv::Mat(2, 2, c.type, cv::Scalar::all(c.white)), &info);
        EXPECT_FLOAT_EQ(info.mean[0], float(c.white)) << c.type;
        EXPECT_NEAR(info.hsv[2], 1, 1e-6) << c.type;
        EXPECT_NEAR(info.lab[0], 100, 0.01) << c.type;
        EXPECT_NEAR(info.yuv[0], c.white, 1e-3 * c.white) << c.type;
    }
}

TEST(SampleStats, RangeOverEveryChannelAndAveragePerChannel)
{
    const KvtSampleStats bgr = kvtSampleStats(fourPixelPicture());
    // The range is taken over every channel together: 0 from the black pixel and 255 from the
    // white one.
    EXPECT_EQ(bgr.lowest, 0);
    EXPECT_EQ(bgr.highest, 255);
    ASSERT_EQ(bgr.channels, 3);
    // Blue averages (0 + 255 + 10 + 10) / 4 = 68.75.
    EXPECT_DOUBLE_EQ(bgr.mean[0], (0 + 255 + 10 + 10) / 4.0);
    EXPECT_DOUBLE_EQ(bgr.mean[2], (0 + 255 + 30 + 30) / 4.0);

    // A 4:2:0 plane: luma 40 in two thirds, chroma 128 in the rest.
    cv::Mat plane(6, 4, CV_16UC1, cv::Scalar(128));
    plane.rowRange(0, 4).setTo(40);
    // There are 16 samples of 40 and 8 of 128, so the mean is (640 + 1024) / 24 = 69.333.
    const KvtSampleStats yuv = kvtSampleStats(plane);
    EXPECT_EQ(yuv.lowest, 40);
    EXPECT_EQ(yuv.highest, 128);
    ASSERT_EQ(yuv.channels, 1);
    EXPECT_NEAR(yuv.mean[0], 69.3333, 1e-4);

    const cv::Mat floats = (cv::Mat_<float>(1, 3) << -1.5f, 0.25f, 7.f);
    // Float samples keep their sign and fractions; nothing is rounded to integer levels.
    EXPECT_EQ(kvtSampleStats(floats).lowest, -1.5);
    EXPECT_EQ(kvtSampleStats(floats).highest, 7);

    const KvtSampleStats none = kvtSampleStats(cv::Mat());
    // An empty matrix leaves every field at its zero default.
    EXPECT_EQ(none.channels, 0);
    EXPECT_EQ(none.highest, 0);
}

namespace {

// The one cell of a histogram that holds every count of a uniform picture.
cv::Point onlyCell(const cv::Mat& hist)
{
    cv::Point at;
    double most = 0;
    // minMaxLoc finds the fullest cell. The sum matching it proves that every count went into that
    // one cell.
    cv::minMaxLoc(hist, nullptr, &most, nullptr, &at);
    EXPECT_EQ(cv::sum(hist)[0], most);
    return at;
}

} // namespace

TEST(ChromaHist, greyCountsInTheNeutralCells)
{
    const cv::Mat grey = stripes(10, {{{40, 40, 40}, 3}, {{200, 200, 200}, 4}});
    cv::Mat uv, hs, ab;
    int sat[kKvtChromaBins];
    // All three 256 x 256 integer histograms and the saturation tally are filled by one call.
    kvtCountChroma(grey, &uv, &hs, sat, &ab);
    for (const cv::Mat* hist : {&uv, &hs, &ab}) {
        ASSERT_EQ(hist->size(), cv::Size(256, 256));
        ASSERT_EQ(hist->type(), CV_32S);
    }
    // Neutral greys have no chroma, so both levels land in the same cell: U = V = 128, hue and
    // saturation 0, and a* = b* = 128. Each of these cells therefore holds every pixel.
    EXPECT_EQ(uv.at<int>(128, 128), 70);
    EXPECT_EQ(hs.at<int>(0, 0), 70);
    EXPECT_EQ(ab.at<int>(128, 128), 70);
    EXPECT_EQ(sat[0], 70);
    // Summing bins 0 through kKvtChromaBins gives the whole tally, the same 70.
    EXPECT_EQ(kvtSumBins(sat, kKvtChromaBins, 0, kKvtChromaBins), 70);
}

TEST(ChromaHist, colourLandsInItsTextbookCells)
{
    // R 200, G 100, B 50: Y = 0.299 R + 0.587 G + 0.114 B, U = 0.492 (B - Y) + 128,
    // V = 0.877 (R - Y) + 128; hue 20 degrees (stored halved), S = 255 (max - min) / max.
    const cv::Mat picture(20, 30, CV_8UC3, cv::Scalar(50, 100, 200));
    // y = 59.8 + 58.7 + 5.7 = 124.2, so U = 0.492 * -74.2 + 128 ≈ 91.5 and V = 0.877 * 75.8 + 128
    // ≈ 194.5.
    const double y = 0.299 * 200 + 0.587 * 100 + 0.114 * 50;
    cv::Mat uv = kvtNewChromaHist(), hs = kvtNewChromaHist();
    uv.at<int>(7, 7) = 99; // counting starts from zero
    int sat[kKvtChromaBins];
    // The stray 99 at (7, 7) must be gone afterwards, which onlyCell checks through the sum.
    kvtCountChroma(picture, &uv, &hs, sat);
    const cv::Point uvCell = onlyCell(uv); // x = column = V, y = row = U
    EXPECT_NEAR(uvCell.y, 0.492 * (50 - y) + 128, 1.0);
    EXPECT_NEAR(uvCell.x, 0.877 * (200 - y) + 128, 1.0);
    const cv::Point hsCell = onlyCell(hs);
    // Hue 20 degrees, stored halved, is row 10. Saturation 255 * 150 / 200 = 191.25 rounds to
    // column 191.
    EXPECT_EQ(hsCell.y, 10);
    EXPECT_NEAR(hsCell.x, 255.0 * 150 / 200, 1.0);
    // All 20 x 30 = 600 pixels share that saturation bin.
    EXPECT_EQ(sat[hsCell.x], 600);

    // a* and b* of the 8-bit Lab encoding, against the textbook sRGB formula.
    cv::Mat ab;
    kvtCountChroma(picture, nullptr, nullptr, nullptr, &ab);
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double r = linear(200 / 255.0), g = linear(100 / 255.0), b = linear(50 / 255.0);
    // X and Z are divided by the D65 white point, so that white maps to 1 on every axis.
    const double X = (0.412453 * r + 0.357580 * g + 0.180423 * b) / 0.950456;
    const double Y = 0.212671 * r + 0.715160 * g + 0.072169 * b;
    const double Z = (0.019334 * r + 0.119193 * g + 0.950227 * b) / 1.088754;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    const cv::Point abCell = onlyCell(ab);
    // The column holds a* and the row holds b*, each offset by 128 as in the 8-bit Lab encoding.
    EXPECT_NEAR(abCell.x, 500 * (f(X) - f(Y)) + 128, 1.0);
    EXPECT_NEAR(abCell.y, 200 * (f(Y) - f(Z)) + 128, 1.0);

    cv::Mat bgra;
    cv::cvtColor(picture, bgra, cv::COLOR_BGR2BGRA);
    cv::Mat uvOfBgra;
    kvtCountChroma(bgra, &uvOfBgra, nullptr, nullptr);
    // An alpha channel leaves the chroma counts untouched.
    EXPECT_EQ(cv::norm(uvOfBgra, uv, cv::NORM_INF), 0);
    EXPECT_THROW(kvtCountChroma(cv::Mat(20, 20, CV_8UC1), &uv, nullptr, nullptr), cv::Exception);
}

TEST(ChromaHist, saturationSharesOverThresholds)
{
    // With max 255, S = max - min exactly: saturations 0, 30, 100, 180 and 255
    // on 1, 2, 3, 4 and 10 of 20 columns.
    const cv::Mat picture = stripes(
        17, {{{255, 255, 255}, 1}, {{225, 225, 255}, 2}, {{155, 255, 155}, 3}, {{255, 75, 75}, 4}, {{0, 0, 255}, 10}});
    int sat[kKvtChromaBins];
    kvtCountChroma(picture, nullptr, nullptr, sat);
    const double total = picture.total();
    struct Case {
        int high, low;
        double highShare, lowShare;
    };
    // With the defaults, saturations of at least 180 are the 4 + 10 columns of 20, which is 70%;
    // below 30 is the single column at 0, which is 5%. At 181 and 31, 10 columns give 50% and 1 +
    // 2 give 15%.
    const Case cases[] = {
        {180, 30, 70.0, 5.0}, // the defaults
        {181, 31, 50.0, 15.0},  {0, 0, 100.0, 0.0},
        {256, 256, 0.0, 100.0}, {-5, -5, 100.0, 0.0},
        {300, 300, 0.0, 100.0}, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 100.0, 100.0},
    };
    for (const Case& c : cases) {
        // Shares are percentages of total: high counts saturations at or above high, and low
        // counts those below low. Thresholds outside 0..255 are clamped in effect.
        const KvtSaturationShares shares = kvtSaturationShares(sat, total, c.high, c.low);
        EXPECT_DOUBLE_EQ(shares.high, c.highShare) << c.high;
        EXPECT_DOUBLE_EQ(shares.low, c.lowShare) << c.low;
    }
    // A zero total gives zero shares instead of dividing by it.
    const KvtSaturationShares none = kvtSaturationShares(sat, 0, 0, 256);
    EXPECT_EQ(none.high, 0);
    EXPECT_EQ(none.low, 0);
}

TEST(LineProfile, rowsAndColumnsOfAGradient)
{
    // Red = x, green = y, blue = 255 - x.
    cv::Mat picture(90, 200, CV_8UC3);
    for (int y = 0; y < picture.rows; ++y)
        for (int x = 0; x < picture.cols; ++x)
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(255 - x), uchar(y), uchar(x));
    // Population standard deviation of 0, 1, ..., n - 1.
    auto rampStd = [](int n) { return std::sqrt((double(n) * n - 1) / 12); };

    KvtLineProfile column;
    // With vertical true, the profile is column x = 120 over all 90 rows. Red is 120 and blue 255
    // - 120 = 135 along it, and green is the ramp 0..89. Levels come in R, G, B order.
    ASSERT_EQ(kvtGetLineProfile(picture, true, 120, 45, &column), &column);
    ASSERT_EQ(column.level[1].size(), cv::Size(90, 1));
    EXPECT_EQ(column.level[1].at<uchar>(0, 89), 89);
    EXPECT_DOUBLE_EQ(column.mean[0], 120);
    EXPECT_DOUBLE_EQ(column.stddev[0], 0);
    EXPECT_NEAR(column.mean[1], 44.5, 1e-9);
    // rampStd(90) = sqrt(8099 / 12) ≈ 25.98.
    EXPECT_NEAR(column.stddev[1], rampStd(90), 1e-9);
    EXPECT_DOUBLE_EQ(column.mean[2], 135);

    KvtLineProfile row;
    cv::Mat bgra;
    cv::cvtColor(picture, bgra, cv::COLOR_BGR2BGRA);
    // Row 45 spans 200 columns: red ramps 0..199 with mean 99.5, and green stays at 45.
    kvtGetLineProfile(bgra, false, 1000, 45, &row); // x is not read for a row
    ASSERT_EQ(row.level[0].size(), cv::Size(200, 1));
    EXPECT_EQ(row.level[0].at<uchar>(0, 150), 150);
    EXPECT_NEAR(row.mean[0], 99.5, 1e-9);
    EXPECT_NEAR(row.stddev[0], rampStd(200), 1e-9);
    EXPECT_DOUBLE_EQ(row.mean[1], 45);
    EXPECT_NEAR(row.stddev[2], rampStd(200), 1e-9);

    // A column needs x in 0..cols-1 and a row needs y in 0..rows-1; 200 and 90 are one past the
    // end, and -1 is one before.
    for (auto [vertical, x, y] : {std::tuple {true, 200, 0}, {true, -1, 0}, {false, 0, 90}, {false, 0, -1}})
        EXPECT_THROW(kvtGetLineProfile(picture, vertical, x, y, &row), cv::Exception) << x << "," << y;
}

TEST(LineProfile, envelopeKeepsEachColumnsExtremesInTheirOrder)
{
    const cv::Mat line = (cv::Mat_<uchar>(1, 12) << 5, 1, 9, 3, 2, 2, 2, 2, 8, 7, 0, 0);
    // Twelve samples into 3 columns give 4 each. Per column the minimum and maximum are kept in
    // the order they occur: 1 then 9, 2 and 2, 8 then 0.
    EXPECT_EQ(cv::norm(kvtEnvelope(line, 3), cv::Mat_<float>({1, 6}, {1, 9, 2, 2, 8, 0}), cv::NORM_INF), 0);
    // Positions advance by half a column's span, 12 / 6 = 2 samples.
    EXPECT_EQ(cv::norm(kvtEnvelopePositions(12, 3), cv::Mat_<float>({1, 6}, {0, 2, 4, 6, 8, 10}), cv::NORM_INF), 0);

    // Up to two samples a column the line is drawn whole.
    cv::Mat whole;
    line.convertTo(whole, CV_32F);
    // With 6 columns of 2 samples, the line comes back unchanged, and no positions are given.
    EXPECT_EQ(cv::norm(kvtEnvelope(line, 6), whole, cv::NORM_INF), 0);
    EXPECT_TRUE(kvtEnvelopePositions(12, 6).empty());

    // A 4K row drawn 1000 wide: each column spans what its samples span.
    cv::Mat noisy(1, 3840, CV_8UC1);
    cv::randu(noisy, 0, 256);
    const cv::Mat kept = kvtEnvelope(noisy, 1000);
    const cv::Mat at = kvtEnvelopePositions(3840, 1000);
    ASSERT_EQ(kept.size(), cv::Size(2000, 1));
    // Column k spans from its first position up to the next column's first, and the last column
    // ends at 3840.
    for (int k = 0; k < 1000; ++k) {
        const int start = int(at.at<float>(2 * k));
        const int end = k + 1 < 1000 ? int(at.at<float>(2 * k + 2)) : 3840;
        double lo = 0, hi = 0;
        cv::minMaxLoc(noisy.colRange(start, end), &lo, &hi);
        const float a = kept.at<float>(2 * k), b = kept.at<float>(2 * k + 1);
        EXPECT_EQ(std::min(a, b), lo) << k;
        EXPECT_EQ(std::max(a, b), hi) << k;
    }
}
