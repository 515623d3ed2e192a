#include "sharpness/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

// Light of channel c at (x, y), before noise.
using Scene = std::function<double(int x, int y, int c)>;

// A 3-channel picture of scene plus seeded Gaussian noise of sigma, rounded
// to 8 bits.
cv::Mat render(cv::Size size, const Scene& scene, double sigma, unsigned seed)
{
    std::mt19937 generator(seed);
    std::normal_distribution<double> gaussian(0, sigma);
    cv::Mat codes(size, CV_8UC3);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            for (int c = 0; c < 3; ++c)
                codes.at<cv::Vec3b>(y, x)[c] = cv::saturate_cast<uchar>(scene(x, y, c) + gaussian(generator));
    return codes;
}

// The deviation of those 8-bit samples: rounding adds a variance of 1/12
// (the scenes keep 4.5 sigma away from 0 and 255, so nothing clips).
double sampleDeviation(double sigma)
{
    return std::sqrt(sigma * sigma + 1.0 / 12);
}

// Flat blue 70, green 128, red 180.
double flat(int, int, int c)
{
    return c == 0 ? 70 : c == 1 ? 128 : 180;
}

// A test chart, 480 x 360: 6 x 4 patches of 80 x 90 at levels between 60
// and 190, each channel its own, meeting in steps along rows and columns.
// One patch is a ramp along the rows, one down the columns, one holds a
// slanted dark-to-bright edge; the whole chart lies under a smooth radial
// fall-off of up to 10 %.
double chart(int x, int y, int c)
{
    const int column = x / 80, row = y / 90;
    const double u = (x % 80) / 80.0, v = (y % 90) / 90.0;
    double level = 60 + ((column * 37 + row * 53 + c * 29) % 131);
    if (column == 1 && row == 1)
        level = 70 + 110 * u;
    else if (column == 3 && row == 2)
        level = 180 - 100 * v;
    else if (column == 4 && row == 0)
        level = (x % 80) - 40 < 0.07 * (y % 90) ? 80 : 170;
    const double dx = x - 240.0, dy = y - 180.0;
    return level * (1 - 0.1 * (dx * dx + dy * dy) / (240.0 * 240 + 180.0 * 180));
}

} // namespace

TEST(Noise, FlatPatchGivesTheNoiseOfEveryChannel)
{
    for (double sigma : {2.0, 5.0, 10.0}) {
        SCOPED_TRACE(sigma);
        KvtNoise n;
        ASSERT_EQ(kvtCheckNoise(render({200, 200}, flat, sigma, 7), &n), &n);
        ASSERT_EQ(n.stddev.rows, 3);
        ASSERT_EQ(n.stddev.type(), CV_64F);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(n.stddev.at<double>(c), sampleDeviation(sigma), 0.03 * sampleDeviation(sigma));
            EXPECT_NEAR(n.mean.at<double>(c), flat(0, 0, c), 0.2);
        }
    }
}

TEST(Noise, RobustEstimateReadsGaussianNoiseOfFlatPatchesWithinFivePercent)
{
    for (double sigma : {1.0, 2.0, 4.0, 8.0, 12.0}) {
        SCOPED_TRACE(sigma);
        KvtNoise n;
        ASSERT_EQ(kvtCheckNoise2(render({200, 200}, flat, sigma, 11), cv::Rect(), &n), &n);
        ASSERT_EQ(n.stddev.rows, 3);
        ASSERT_EQ(n.stddev.type(), CV_64F);
        ASSERT_EQ(n.mean.rows, 3);
        ASSERT_EQ(n.mean.type(), CV_64F);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(n.stddev.at<double>(c), sampleDeviation(sigma), 0.05 * sampleDeviation(sigma));
            EXPECT_NEAR(n.mean.at<double>(c), flat(0, 0, c), 0.3);
        }
    }
}

TEST(Noise, RobustEstimateReadsALargePictureOnAGridAsWell)
{
    // Some 2.4 million pixels: every other row and column is read.
    KvtNoise n;
    kvtCheckNoise2(render({2401, 999}, flat, 4, 29), cv::Rect(), &n);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(n.stddev.at<double>(c), sampleDeviation(4), 0.02 * sampleDeviation(4));
        EXPECT_NEAR(n.mean.at<double>(c), flat(0, 0, c), 0.05);
    }
}

TEST(Noise, RobustEstimateIgnoresPatchesStepsAndShadingWithinTenPercent)
{
    for (double sigma : {2.0, 4.0, 8.0, 12.0}) {
        SCOPED_TRACE(sigma);
        const cv::Mat picture = render({480, 360}, chart, sigma, 13);
        KvtNoise robust, plain;
        kvtCheckNoise2(picture, cv::Rect(), &robust);
        kvtCheckNoise(picture, &plain);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(robust.stddev.at<double>(c), sampleDeviation(sigma), 0.10 * sampleDeviation(sigma));
            // The chart itself is far from flat.
            EXPECT_GT(plain.stddev.at<double>(c), 2 * sampleDeviation(sigma));
        }
    }
}

TEST(Noise, RobustEstimateMeasuresTheRegionCutToThePicture)
{
    // Noise of 2 on the left half, 8 on the right.
    const cv::Mat quiet = render({200, 200}, flat, 2, 17), loud = render({200, 200}, flat, 8, 19);
    cv::Mat picture = quiet.clone();
    loud.colRange(100, 200).copyTo(picture.colRange(100, 200));
    picture.colRange(0, 50).setTo(cv::Scalar(40, 50, 60));

    const struct {
        const char* name;
        cv::Rect rect;
        double deviation;
        double blueMean;
    } cases[] = {
        {"the right half", {100, 0, 100, 200}, sampleDeviation(8), 70},
        {"past the bottom-right corner", {110, 100, 400, 400}, sampleDeviation(8), 70},
        {"the left corner, flat", {-30, -30, 70, 80}, 0, 40},
        {"outside: the whole picture", {500, 500, 10, 10}, -1, (40 + 70 * 3) / 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KvtNoise n;
        kvtCheckNoise2(picture, c.rect, &n);
        EXPECT_NEAR(n.mean.at<double>(0), c.blueMean, 0.3);
        if (c.deviation >= 0) {
            EXPECT_NEAR(n.stddev.at<double>(0), c.deviation, 0.05 * c.deviation);
        }
    }
}

TEST(Noise, RobustEstimateTakesAnyChannelCountButNeedsEightBitsAndThreeByThree)
{
    cv::Mat grey;
    cv::extractChannel(render({100, 100}, flat, 4, 23), grey, 1);
    KvtNoise n;
    kvtCheckNoise2(grey, cv::Rect(), &n);
    ASSERT_EQ(n.stddev.rows, 1);
    EXPECT_NEAR(n.stddev.at<double>(0), sampleDeviation(4), 0.05 * sampleDeviation(4));

    kvtCheckNoise(cv::Mat(10, 10, CV_8UC3, cv::Scalar(1, 2, 3)), &n);
    for (const cv::Mat& refused : {cv::Mat(50, 50, CV_16UC3, cv::Scalar(9)), cv::Mat(2, 50, CV_8UC3)}) {
        EXPECT_THROW(kvtCheckNoise2(refused, cv::Rect(), &n), cv::Exception);
        EXPECT_EQ(n.mean.at<double>(2), 3);
    }
}
