#include "kvt/ccm.h"
#include "kvt/hist.h"
#include "kvt/pixelinfo.h"
#include "kvt/samplestats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Black, white and twice (B, G, R) = (10, 20, 30).
cv::Mat fourPixelPicture()
{
    cv::Mat m(2, 2, CV_8UC3);
    m.at<cv::Vec3b>(0, 0) = {0, 0, 0};
    m.at<cv::Vec3b>(0, 1) = {255, 255, 255};
    m.at<cv::Vec3b>(1, 0) = {10, 20, 30};
    m.at<cv::Vec3b>(1, 1) = {10, 20, 30};
    return m;
}

} // namespace

TEST(Histogram, countsAndStatisticsPerChannel)
{
    KvtHist h;
    ASSERT_EQ(kvtCalcHist(fourPixelPicture(), &h), &h);
    EXPECT_EQ(h.width, 2);
    EXPECT_EQ(h.height, 2);
    const cv::Mat& red = h.hist[KVT_HIST_RED];
    ASSERT_EQ(red.size(), cv::Size(256, 1));
    EXPECT_EQ(red.type(), CV_32F);
    EXPECT_EQ(red.at<float>(0, 0), 1);
    EXPECT_EQ(red.at<float>(0, 30), 2);
    EXPECT_EQ(red.at<float>(0, 255), 1);
    EXPECT_EQ(cv::sum(red)[0], 4);
    EXPECT_EQ(h.hist[KVT_HIST_BLUE].at<float>(0, 10), 2);
    EXPECT_EQ(h.max[KVT_HIST_RED], 255);
    EXPECT_EQ(h.min[KVT_HIST_RED], 0);
    EXPECT_FLOAT_EQ(h.mean[KVT_HIST_GREEN], (0 + 255 + 20 + 20) / 4.f);
    // Grey and saturation planes are present too.
    EXPECT_EQ(cv::sum(h.hist[KVT_HIST_GRAY])[0], 4);
    EXPECT_EQ(h.hist[KVT_HIST_SATURATION].at<float>(0, 0), 2); // black and white have no saturation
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
        {-5, -5, 0.f, 0.f}, // below the bins
        {100000, 100000, 0.f, 1.f}, // far beyond: over counts nothing, under everything
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0.f, 1.f},
    };
    for (const Case& c : cases) {
        KvtHistStat stat;
        stat.overThreshold = c.over;
        stat.underThreshold = c.under;
        ASSERT_EQ(kvtAnalyzeHist(h, &stat), &stat);
        EXPECT_FLOAT_EQ(stat.overExposure, c.overShare) << c.over;
        EXPECT_FLOAT_EQ(stat.underExposure, c.underShare) << c.under;
    }
}

TEST(PixelInfo, pureRedInEveryColourSpace)
{
    KvtPixelInfo info;
    const cv::Mat red(4, 4, CV_8UC3, cv::Scalar(0, 0, 255));
    ASSERT_EQ(kvtGetPixelInfo(red, &info), &info);
    EXPECT_FLOAT_EQ(info.mean[0], 255);
    EXPECT_FLOAT_EQ(info.mean[1], 0);
    EXPECT_FLOAT_EQ(info.mean[2], 0);
    for (float s : info.stddev)
        EXPECT_FLOAT_EQ(s, 0);
    EXPECT_NEAR(info.hsv[0], 0, 1e-4);
    EXPECT_NEAR(info.hsv[1], 1, 1e-6);
    EXPECT_NEAR(info.hsv[2], 1, 1e-6);
    // sRGB red: L* 53.24, a* 80.09, b* 67.20 (D65).
    EXPECT_NEAR(info.lab[0], 53.24, 0.05);
    EXPECT_NEAR(info.lab[1], 80.09, 0.2);
    EXPECT_NEAR(info.lab[2], 67.20, 0.2);
    EXPECT_NEAR(info.xyz[1], 0.2126, 0.002);
    // Y of BT.601 luma for red, scaled back to 8 bits.
    EXPECT_NEAR(info.yuv[0], 0.299 * 255, 0.1);
}

TEST(Ccm, appliesRowsAsNewRedGreenBlue)
{
    cv::Mat picture(3, 5, CV_8UC3, cv::Scalar(50, 100, 200)); // B, G, R
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(cv::norm(kvtApplyCcm(picture, identity), picture, cv::NORM_INF), 0);

    const float doubleRedNegativeBlue[3][3] = {{2, 0, 0}, {0, 0.5f, 0}, {0, 0, -1}};
    const cv::Mat out = kvtApplyCcm(picture, doubleRedNegativeBlue);
    EXPECT_EQ(out.at<cv::Vec3b>(1, 1), cv::Vec3b(0, 50, 255)); // blue 0, green 50, red clamped

    const float truncates[3][3] = {{0.999f, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(kvtApplyCcm(picture, truncates).at<cv::Vec3b>(0, 0)[2], 199);
}

TEST(Ccm, saturatesNanAndHugeCoefficients)
{
    cv::Mat picture(2, 2, CV_8UC3, cv::Scalar(10, 20, 30));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float m[3][3] = {{nan, 0, 0}, {1e30f, 1e30f, 1e30f}, {-1e30f, 0, 0}};
    const cv::Mat out = kvtApplyCcm(picture, m);
    EXPECT_EQ(out.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 255, 0));
}

TEST(Ccm, viewsAndAlphaAreHandled)
{
    cv::Mat big(10, 10, CV_8UC4, cv::Scalar(1, 2, 3, 77));
    cv::Mat view = big(cv::Rect(2, 3, 4, 5)); // rows not contiguous
    view.setTo(cv::Scalar(40, 50, 60, 70));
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
    EXPECT_EQ(bgr.lowest, 0);
    EXPECT_EQ(bgr.highest, 255);
    ASSERT_EQ(bgr.channels, 3);
    EXPECT_DOUBLE_EQ(bgr.mean[0], (0 + 255 + 10 + 10) / 4.0);
    EXPECT_DOUBLE_EQ(bgr.mean[2], (0 + 255 + 30 + 30) / 4.0);

    // A 4:2:0 plane: luma 40 in two thirds, chroma 128 in the rest.
    cv::Mat plane(6, 4, CV_16UC1, cv::Scalar(128));
    plane.rowRange(0, 4).setTo(40);
    const KvtSampleStats yuv = kvtSampleStats(plane);
    EXPECT_EQ(yuv.lowest, 40);
    EXPECT_EQ(yuv.highest, 128);
    ASSERT_EQ(yuv.channels, 1);
    EXPECT_NEAR(yuv.mean[0], 69.3333, 1e-4);

    const cv::Mat floats = (cv::Mat_<float>(1, 3) << -1.5f, 0.25f, 7.f);
    EXPECT_EQ(kvtSampleStats(floats).lowest, -1.5);
    EXPECT_EQ(kvtSampleStats(floats).highest, 7);

    const KvtSampleStats none = kvtSampleStats(cv::Mat());
    EXPECT_EQ(none.channels, 0);
    EXPECT_EQ(none.highest, 0);
}
