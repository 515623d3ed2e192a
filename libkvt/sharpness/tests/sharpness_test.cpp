/*
 * Checks the Laplacian sharpness measures against values worked by hand: single-pixel pictures,
 * full HD random frames compared with a direct integer Laplacian, refused calls that must leave
 * the output untouched, and the area-weighted combination of regions. The reference sums in int64,
 * so any loss in the library's 16-bit or float paths shows as a mismatch.
 */
#include "sharpness/sharpness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// The Laplacian written out: four neighbours less four times the centre,
// borders reflected without repeating the edge pixel.
struct ExactLaplacian {
    int64_t largest = 0;
    int64_t sumSquares = 0;
};

// T is the pixel type read through at<T>, so grey must be single-channel of that depth.
template <typename T>
ExactLaplacian exactLaplacian(const cv::Mat& grey)
{
    // Mirrors one step past either edge without repeating it: with n = 9, index -1 reads 1 and
    // index 9 reads 7.
    const auto reflect = [](int i, int n) { return i < 0 ? -i : i >= n ? 2 * n - 2 - i : i; };
    ExactLaplacian e;
    for (int y = 0; y < grey.rows; ++y)
        for (int x = 0; x < grey.cols; ++x) {
            const auto at
                = [&](int yy, int xx) { return int64_t(grey.at<T>(reflect(yy, grey.rows), reflect(xx, grey.cols))); };
            const int64_t d = at(y - 1, x) + at(y + 1, x) + at(y, x - 1) + at(y, x + 1) - 4 * at(y, x);
            e.largest = std::max(e.largest, std::abs(d));
            e.sumSquares += d * d;
        }
    return e;
}

cv::Mat onePixel(int depth, double background, double pixel)
{
    cv::Mat grey(9, 9, depth, cv::Scalar(background));
    grey(cv::Rect(4, 4, 1, 1)).setTo(pixel);
    return grey;
}

} // namespace

TEST(Sharpness, KnownPicturesGiveTheirLaplacian)
{
    struct Case {
        const char* name;
        cv::Mat grey;
        float maxLaplacian, meanSquare;
    };
    // For the single pixel of 255 on 0, the centre gives -4 * 255 = -1020 and each of its four
    // neighbours gives 255; the other 76 pixels give 0, so the mean square is (1020² + 4 * 255²) /
    // 81.
    const Case cases[] = {
        {"flat", cv::Mat(20, 30, CV_8UC1, cv::Scalar(117)), 0, 0},
        {"white pixel on black", onePixel(CV_8U, 0, 255), 1020, (1020.f * 1020 + 4 * 255 * 255) / 81},
        {"black pixel on white", onePixel(CV_8U, 255, 0), 1020, (1020.f * 1020 + 4 * 255 * 255) / 81},
        {"16-bit pixel", onePixel(CV_16U, 0, 60000), 240000, (240000.f * 240000 + 4 * 60000.f * 60000) / 81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvtSharpness s;
        ASSERT_EQ(kvtCheckSharpness(c.grey, &s, 0), &s);
        EXPECT_EQ(s.maxLaplacian, c.maxLaplacian);
        EXPECT_FLOAT_EQ(s.meanSquare, c.meanSquare);
    }
}

TEST(Sharpness, TexturedFullHdFramesAreSummedExactly)
{
    cv::RNG rng(16);
    for (int depth : {CV_8U, CV_16U}) {
        SCOPED_TRACE(depth);
        cv::Mat grey(1080, 1920, depth);
        // The upper bound is exclusive, so the fill spans every code of the depth, up to the
        // extreme responses.
        rng.fill(grey, cv::RNG::UNIFORM, 0, depth == CV_8U ? 256 : 65536);
        const ExactLaplacian exact = depth == CV_8U ? exactLaplacian<uint8_t>(grey) : exactLaplacian<uint16_t>(grey);
        KvtSharpness s;
        ASSERT_NE(checkLaplacian(grey, &s), nullptr);
        EXPECT_EQ(s.maxLaplacian, float(exact.largest));
        const double exactMean = double(exact.sumSquares) / double(grey.total());
        // meanSquare is a float, so the check is relative, not exact.
        EXPECT_NEAR(s.meanSquare, exactMean, 1e-6 * exactMean);
    }
}

TEST(Sharpness, OtherMethodsAndColourPicturesAreRefusedWithoutWriting)
{
    KvtSharpness s;
    s.maxLaplacian = 5;
    s.meanSquare = 6;
    // Method 1 is unknown, so nothing is written and s keeps 5 and 6.
    EXPECT_EQ(kvtCheckSharpness(onePixel(CV_8U, 0, 255), &s, 1), nullptr);
    EXPECT_EQ(checkLaplacian(cv::Mat(9, 9, CV_8UC3, cv::Scalar::all(9)), &s), nullptr);
    EXPECT_EQ(s.maxLaplacian, 5);
    EXPECT_EQ(s.meanSquare, 6);
}

TEST(Sharpness, RegionsCombineWeightedByTheirAreas)
{
    // Left half: columns alternating 0 and 1, every response +-2 (square 4).
    // Right half: x % 2 + y % 2, responses +-4 on half the pixels and 0 on
    // the others (mean square 8).
    cv::Mat grey(40, 100, CV_8UC1);
    for (int y = 0; y < grey.rows; ++y)
        for (int x = 0; x < grey.cols; ++x)
            grey.at<uchar>(y, x) = x % 2 + (x >= 50 ? y % 2 : 0);
    const std::vector<cv::Rect> regions = {{10, 10, 10, 10}, {60, 10, 30, 10}};
    KvtSharpness s;
    ASSERT_EQ(kvtCheckSharpness(grey, &s, regions, 0), &s);
    // Areas of 100 and 300 pixels: (100 * 4 + 300 * 8) / 400 = 6.5.
    EXPECT_FLOAT_EQ(s.meanSquare, (100 * 4 + 300 * 8) / 400.0f);
    EXPECT_EQ(s.maxLaplacian, 4);

    // With no regions, nothing is measured and the area is 0, which gives NaN.
    ASSERT_EQ(kvtCheckSharpness(grey, &s, {}, 0), &s);
    EXPECT_EQ(s.maxLaplacian, 0);
    EXPECT_TRUE(std::isnan(s.meanSquare));

    s.meanSquare = 3;
    // The second rectangle reaches column 105 of a 100-wide picture, so grey(rect) throws before s
    // is written.
    EXPECT_THROW(kvtCheckSharpness(grey, &s, {{10, 10, 10, 10}, {95, 0, 10, 10}}, 0), cv::Exception);
    EXPECT_EQ(s.meanSquare, 3);
}
