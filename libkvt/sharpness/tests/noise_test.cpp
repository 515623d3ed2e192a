#include "sharpness/noise.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

// A 200 x 200 BGR patch: base (one channel) plus seeded Gaussian noise of
// sigma, rounded to 8 bits, which adds a variance of 1/12.
cv::Mat noisyPatch(const cv::Mat& base, double sigma, uint64_t seed)
{
    cv::Mat light;
    cv::cvtColor(base, light, cv::COLOR_GRAY2BGR);
    light.convertTo(light, CV_32FC3);
    cv::Mat noise(light.size(), CV_32FC3);
    cv::RNG(seed).fill(noise, cv::RNG::NORMAL, 0, sigma);
    cv::Mat codes;
    cv::Mat(light + noise).convertTo(codes, CV_8UC3);
    return codes;
}

double expectedDeviation(double sigma)
{
    return std::sqrt(sigma * sigma + 1.0 / 12);
}

cv::Mat midGrey()
{
    return cv::Mat(200, 200, CV_8UC1, cv::Scalar(128));
}

cv::Mat gradient()
{
    cv::Mat g(200, 200, CV_8UC1);
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.cols; ++x)
            g.at<uchar>(y, x) = cv::saturate_cast<uchar>(60 + 0.5 * x + 0.3 * y);
    return g;
}

} // namespace

TEST(Noise, FlatPatchGivesTheNoiseOfEveryChannel)
{
    for (double sigma : {2.0, 5.0, 10.0}) {
        SCOPED_TRACE(sigma);
        KvtNoise n;
        ASSERT_EQ(kvtCheckNoise(noisyPatch(midGrey(), sigma, 7), &n), &n);
        ASSERT_EQ(n.stddev.rows, 3);
        ASSERT_EQ(n.stddev.type(), CV_64F);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(n.stddev.at<double>(c), expectedDeviation(sigma), 0.03 * expectedDeviation(sigma));
            EXPECT_NEAR(n.mean.at<double>(c), 128, 0.2);
        }
    }
}

TEST(Noise, DenoisedResidualGivesTheNoiseOfAFlatPatch)
{
    // The colour denoiser works on 8-bit L*a*b*: its output carries that
    // rounding (about 0.9 codes, +6 to +10 % at sigma 2), and its fixed
    // strength leaves some noise of sigma 5 in place (-6 to +2 %).
    constexpr double kDenoisedTolerance = 0.12;
    for (double sigma : {2.0, 5.0}) {
        SCOPED_TRACE(sigma);
        KvtNoise n;
        ASSERT_EQ(kvtCheckNoise2(noisyPatch(midGrey(), sigma, 11), cv::Rect(), &n), &n);
        ASSERT_EQ(n.stddev.rows, 3);
        ASSERT_EQ(n.mean.type(), CV_64F);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(n.stddev.at<double>(c), expectedDeviation(sigma),
                        kDenoisedTolerance * expectedDeviation(sigma));
            EXPECT_NEAR(n.mean.at<double>(c), 128, 0.2);
        }
    }
}

TEST(Noise, DenoisedResidualLeavesShadingOut)
{
    const cv::Mat patch = noisyPatch(gradient(), 3, 13);
    KvtNoise plain, residual;
    kvtCheckNoise(patch, &plain);
    kvtCheckNoise2(patch, cv::Rect(), &residual);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(residual.stddev.at<double>(c), expectedDeviation(3), 0.10 * expectedDeviation(3));
        EXPECT_GT(plain.stddev.at<double>(c), 5 * expectedDeviation(3));
    }
}

TEST(Noise, RegionIsClippedToThePicture)
{
    cv::Mat patch = noisyPatch(midGrey(), 2, 17);
    patch.colRange(0, 100).setTo(cv::Scalar(40, 50, 60));
    KvtNoise n;
    kvtCheckNoise2(patch, cv::Rect(-30, -30, 80, 80), &n); // the 50 x 50 corner
    EXPECT_DOUBLE_EQ(n.mean.at<double>(2), 60);
    kvtCheckNoise2(patch, cv::Rect(500, 500, 10, 10), &n); // outside: the whole picture
    EXPECT_NEAR(n.mean.at<double>(0), (40 + 128) / 2.0, 0.2);
}

TEST(Noise, DenoisingNeedsColourAndLeavesTheRecordOnFailure)
{
    KvtNoise n;
    kvtCheckNoise(cv::Mat(10, 10, CV_8UC3, cv::Scalar(1, 2, 3)), &n);
    EXPECT_THROW(kvtCheckNoise2(cv::Mat(50, 50, CV_8UC1, cv::Scalar(9)), cv::Rect(), &n), cv::Exception);
    EXPECT_EQ(n.mean.at<double>(2), 3);
}
