/*
 * Tests the difference picture, PSNR and mean SSIM against textbook implementations, and the merge
 * that shows two pictures split by a line through an anchor. noisePicture seeds its own generator,
 * so each seed gives the same pixels on every run; noisy adds Gaussian noise to put the scores in
 * a measurable range. Mismatched channels or sizes must throw or give an empty matrix. The merge
 * tests probe pixels on either side of the split, the white line itself, and the bordered canvas
 * used when the sizes differ.
 */
#include "kvt/compare.h"
#include "kvt/merge.h"

#include "textbook_psnr.h"
#include "textbook_ssim.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

cv::Mat noisePicture(int rows, int cols, int type, int seed)
{
    cv::Mat m(rows, cols, type);
    // The generator is seeded on each call, so equal seeds give equal pictures and different seeds
    // give unrelated ones.
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// a with Gaussian noise of that deviation added, saturated to 8 bits.
cv::Mat noisy(const cv::Mat& a, double sigma)
{
    // Signed 16-bit noise carries negative offsets. The add saturates into 8 bits, so 250 plus 10
    // becomes 255 and 5 minus 10 becomes 0.
    cv::Mat noise(a.size(), CV_16SC3);
    cv::randn(noise, 0, sigma);
    cv::Mat b;
    cv::add(a, noise, b, cv::noArray(), CV_8UC3);
    return b;
}

// Rows or columns of `got` equal those of `from` over [first, last].
bool rowsEqual(const cv::Mat& got, const cv::Mat& from, int first, int last)
{
    // last is inclusive, hence last + 1 as the exclusive end of rowRange.
    return cv::norm(got.rowRange(first, last + 1), from.rowRange(first, last + 1), cv::NORM_INF) == 0;
}

bool colsEqual(const cv::Mat& got, const cv::Mat& from, int first, int last)
{
    return cv::norm(got.colRange(first, last + 1), from.colRange(first, last + 1), cv::NORM_INF) == 0;
}

bool allWhite(const cv::Mat& m)
{
    // reshape(1) tests every channel, so a pixel counts as white only when all its channels are
    // 255.
    return cv::countNonZero(m.reshape(1) != 255) == 0;
}

} // namespace

TEST(Compare, identicalPictures)
{
    const cv::Mat a = noisePicture(40, 30, CV_8UC3, 1);
    EXPECT_EQ(cv::countNonZero(kvtMinus(a, a.clone()).reshape(1)), 0);
    const double psnr = kvtCalcPSNR(a, a.clone());
    // Zero error must give positive infinity, not merely a large finite number.
    EXPECT_TRUE(std::isinf(psnr) && psnr > 0) << psnr;
    const cv::Scalar ssim = kvtCalcMSSIM(a, a.clone());
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(ssim[c], 1, 1e-6);
    // A three-channel picture leaves the fourth SSIM entry at 0.
    EXPECT_EQ(ssim[3], 0);
}

TEST(Compare, oneStepEverywhereIs48dB)
{
    const cv::Mat a(30, 20, CV_8UC3, cv::Scalar(10, 100, 200));
    const cv::Mat b = a + cv::Scalar(1, 1, 1);
    // An error of 1 in every sample gives an MSE of 1, so PSNR = 10 log10(255² / 1) = 10
    // log10(65025) ≈ 48.13 dB.
    EXPECT_NEAR(kvtCalcPSNR(a, b), 10 * std::log10(65025.0), 1e-9);
    EXPECT_NEAR(kvtCalcPSNR(a, b), 48.13, 0.005);
    // The difference is absolute, so every sample is exactly 1.
    EXPECT_EQ(cv::countNonZero(kvtMinus(a, b).reshape(1) != 1), 0);
}

TEST(Compare, psnrMatchesTheTextbookOverTheColourChannels)
{
    const cv::Mat a = noisePicture(61, 83, CV_8UC3, 5);
    const cv::Mat b = noisy(a, 6);
    EXPECT_NEAR(kvtCalcPSNR(a, b), textbookPsnr(a, b), 1e-9);

    const cv::Mat g1 = noisePicture(40, 50, CV_8UC1, 8), g2 = noisePicture(40, 50, CV_8UC1, 9);
    EXPECT_NEAR(kvtCalcPSNR(g1, g2), textbookPsnr(g1, g2), 1e-9);

    // An alpha channel neither enters the squared error nor the count of
    // samples it is divided by: the colours alone decide.
    cv::Mat a4, b4;
    cv::cvtColor(a, a4, cv::COLOR_BGR2BGRA);
    cv::cvtColor(b, b4, cv::COLOR_BGR2BGRA);
    const cv::Mat zeros(a.size(), CV_8UC1, cv::Scalar(0));
    const int alphaOnly[] = {0, 3};
    // mixChannels copies the zero plane into channel 3 of b4 only, leaving its colours as they
    // were.
    cv::mixChannels(&zeros, 1, &b4, 1, alphaOnly, 1);
    EXPECT_NEAR(kvtCalcPSNR(a4, b4), textbookPsnr(a, b), 1e-9);
    cv::Mat alphaChanged = a4.clone();
    cv::mixChannels(&zeros, 1, &alphaChanged, 1, alphaOnly, 1);
    // When only alpha differs, the colour error is zero, so PSNR is infinite.
    EXPECT_TRUE(std::isinf(kvtCalcPSNR(a4, alphaChanged)));
}

TEST(Compare, mssimMatchesTheTextbookOnANoisyPair)
{
    const cv::Mat a = noisePicture(97, 131, CV_8UC3, 7);
    const cv::Mat b = noisy(a, 12);
    const cv::Scalar got = kvtCalcMSSIM(a, b), want = textbookMssim(a, b);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(got[c], want[c], 1e-4) << c;
    // Noise of sigma 12 pulls SSIM below 0.99, so the match is not just two ones.
    EXPECT_LT(got[0], 0.99);

    const cv::Mat g1 = noisePicture(50, 61, CV_8UC1, 3), g2 = noisePicture(50, 61, CV_8UC1, 4);
    EXPECT_NEAR(kvtCalcMSSIM(g1, g2)[0], textbookMssim(g1, g2)[0], 1e-4);
}

TEST(Compare, differentSizesAndTypes)
{
    const cv::Mat a = noisePicture(100, 80, CV_8UC3, 1), b = noisePicture(80, 100, CV_8UC3, 2);
    const cv::Mat d = kvtMinus(a, b);
    // Different sizes are cut to the common top-left region, 80 x 80 here.
    ASSERT_EQ(d.size(), cv::Size(80, 80));
    cv::Mat want;
    cv::absdiff(a(cv::Rect(0, 0, 80, 80)), b(cv::Rect(0, 0, 80, 80)), want);
    EXPECT_EQ(cv::norm(d, want, cv::NORM_INF), 0);

    const cv::Mat grey = noisePicture(100, 80, CV_8UC1, 3);
    // Different channel counts give an empty difference and make PSNR and SSIM throw. Different
    // sizes also make PSNR throw, even though kvtMinus accepts them.
    EXPECT_TRUE(kvtMinus(a, grey).empty());
    EXPECT_THROW(kvtCalcPSNR(a, grey), cv::Exception);
    EXPECT_THROW(kvtCalcMSSIM(a, grey), cv::Exception);
    EXPECT_THROW(kvtCalcPSNR(a, b), cv::Exception);
    EXPECT_TRUE(kvtMergeMats(a, grey, {10, 10}, 45).empty());
}

TEST(Merge, horizontalSplitSeparatesWithTwoWhiteRows)
{
    const cv::Mat a(480, 640, CV_8UC3, cv::Scalar(10, 20, 30)), b(480, 640, CV_8UC3, cv::Scalar(40, 50, 60));
    // With anchor row 240, rows 0..238 come from A, rows 239 and 240 are white, and rows from 241
    // onward come from B.
    const cv::Mat m = kvtMergeMats(a, b, {320, 240}, 0);
    ASSERT_EQ(m.size(), a.size());
    EXPECT_TRUE(rowsEqual(m, a, 0, 238));
    EXPECT_TRUE(allWhite(m.rowRange(239, 241)));
    EXPECT_TRUE(rowsEqual(m, b, 241, 479));
    // An anchor row the split cannot use gives the empty result.
    EXPECT_TRUE(kvtMergeMats(a, b, {320, 0}, 0).empty());
    EXPECT_TRUE(kvtMergeMats(a, b, {320, 480}, 0).empty());
}

TEST(Merge, slopedSplitSides)
{
    const cv::Mat a(480, 640, CV_8UC3, cv::Scalar(10, 20, 30)), b(480, 640, CV_8UC3, cv::Scalar(40, 50, 60));

    const cv::Mat vertical = kvtMergeMats(a, b, {320, 240}, 90);
    EXPECT_TRUE(colsEqual(vertical, a, 0, 317)); // clear of the anti-aliased line
    EXPECT_TRUE(colsEqual(vertical, b, 323, 639));
    // The vertical line through column 320 is white in every row, from top to bottom.
    for (int r : {0, 240, 479})
        EXPECT_EQ(vertical.at<cv::Vec3b>(r, 320), cv::Vec3b(255, 255, 255)) << r;

    // Above 90 degrees A moves to the right of the line.
    const cv::Mat steep = kvtMergeMats(a, b, {320, 240}, 135);
    EXPECT_EQ(steep.at<cv::Vec3b>(240, 630), cv::Vec3b(10, 20, 30));
    EXPECT_EQ(steep.at<cv::Vec3b>(240, 10), cv::Vec3b(40, 50, 60));
    EXPECT_EQ(steep.at<cv::Vec3b>(10, 600), cv::Vec3b(10, 20, 30));

    // Nearly horizontal lines: A above, B below.
    for (float angle : {1.f, 179.f}) {
        const cv::Mat m = kvtMergeMats(a, b, {320, 240}, angle);
        EXPECT_EQ(m.at<cv::Vec3b>(5, 320), cv::Vec3b(10, 20, 30)) << angle;
        EXPECT_EQ(m.at<cv::Vec3b>(474, 320), cv::Vec3b(40, 50, 60)) << angle;
    }
}

TEST(Merge, everyAngleAndAnchorGivesAPicture)
{
    const cv::Mat a(48, 64, CV_8UC3, cv::Scalar(10, 20, 30)), b(48, 64, CV_8UC3, cv::Scalar(40, 50, 60));
    const cv::Mat small(30, 40, CV_8UC3, cv::Scalar(70, 80, 90));
    // The anchors include all four corners and points far outside the picture, even a row of
    // -100000.
    const cv::Point anchors[] = {{0, 0}, {63, 47}, {0, 47}, {63, 0}, {-500, -500}, {5000, 20}, {32, -100000}};
    for (int angle = 0; angle <= 180; angle += 1) {
        for (const cv::Point& p : anchors) {
            const cv::Mat sloped = kvtMergeMats3(a, b, p, float(angle));
            ASSERT_EQ(sloped.size(), a.size());
            const cv::Mat canvas = kvtMergeMats(a, small, p, float(angle));
            // Two sizes give a canvas of A's size with a 3-pixel border on each side: 64 x 48
            // becomes 70 x 54, whatever the angle or anchor.
            ASSERT_EQ(canvas.size(), cv::Size(70, 54)) << angle;
        }
    }
}

TEST(Merge, differentSizesShowAWindowAroundTheAnchor)
{
    const cv::Mat a(40, 60, CV_8UC3, cv::Scalar(10, 20, 30)), b(60, 30, CV_8UC3, cv::Scalar(40, 50, 60));
    const cv::Mat m = kvtMergeMats(a, b, {30, 20}, 0);
    // 60 x 40 plus the 3-pixel border on each side gives 66 x 46.
    ASSERT_EQ(m.size(), cv::Size(66, 46));
    // The window is centred on the anchor, so the canvas maps to A one to one.
    EXPECT_EQ(m.at<cv::Vec3b>(5, 5), cv::Vec3b(10, 20, 30));
    EXPECT_EQ(m.at<cv::Vec3b>(20, 5), cv::Vec3b(255, 255, 255)); // the anchor row
    // B below the anchor, offset by 3, only where B reaches.
    EXPECT_EQ(m.at<cv::Vec3b>(21 + 3, 10 + 3), cv::Vec3b(40, 50, 60));
    EXPECT_EQ(m.at<cv::Vec3b>(39 + 3, 29 + 3), cv::Vec3b(40, 50, 60));
    EXPECT_EQ(m.at<cv::Vec3b>(10, 10), cv::Vec3b(10, 20, 30)); // A above, B does not show there
    EXPECT_EQ(m.at<cv::Vec3b>(25 + 3, 40 + 3), cv::Vec3b(255, 255, 255)); // column 40 is past B
    // The bottom-right corner lies in the border, which stays white.
    EXPECT_EQ(m.at<cv::Vec3b>(45, 65), cv::Vec3b(255, 255, 255));
}
