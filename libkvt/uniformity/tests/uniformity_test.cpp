/*
 * Checks kvtCheckColorUniformity against synthetic pictures whose block values are known in
 * advance. blockPicture paints each grid block a flat grey from blockValue, so the test can
 * recompute every expected distance itself. labToSrgb paints colours given in L*a*b*, so chroma
 * distances come out in known a*b* units. The cases cover automatic and given grids, both
 * reference modes, pictures that vary only in brightness, and the inputs that must throw without
 * touching the record.
 */
#include "uniformity/uniformity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A one-channel picture whose blocks of bw x bh pixels have distinct flat
// values; pixels beyond the last whole block are white, so that a wrong
// block size or counting them shows in the distances.
int blockValue(int i, int j)
{
    // Values stay in 0..249 and never reach 255, so no block matches the white margin that
    // blockPicture leaves; e.g. block (1, 2) gets 13.
    return (7 * i + 3 * j) % 250;
}

cv::Mat blockPicture(cv::Size picture, cv::Size grid)
{
    cv::Mat img(picture, CV_8UC1, cv::Scalar(255));
    // Same integer division as the code under test: for 1920 x 1088 and a 20 x 15 grid, bh = 72,
    // so rows 1080..1087 stay white.
    const int bw = picture.width / grid.width, bh = picture.height / grid.height;
    for (int i = 0; i < grid.height; ++i)
        for (int j = 0; j < grid.width; ++j)
            img(cv::Rect(j * bw, i * bh, bw, bh)).setTo(blockValue(i, j));
    return img;
}

// CIE L*a*b* (D65) to 8-bit sRGB, written out from the CIE and sRGB
// definitions.
cv::Vec3b labToSrgb(double L, double a, double b)
{
    // Inverts the CIE f function: L* gives fy, and a* and b* shift it into fx and fz.
    const double fy = (L + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
    const auto finv = [](double t) { return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29); };
    // Scaled by the D65 white point, with Y of white at 1.
    const double X = 0.950456 * finv(fx), Y = finv(fy), Z = 1.088754 * finv(fz);
    const double lin[3]
        = {3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z, -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z,
           0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z};
    cv::Vec3b bgr;
    for (int c = 0; c < 3; ++c) {
        // sRGB transfer curve: a linear segment near black and a 2.4 power above it.
        const double v = lin[c] <= 0.0031308 ? 12.92 * lin[c] : 1.055 * std::pow(lin[c], 1 / 2.4) - 0.055;
        // Written in reverse channel order because OpenCV pictures are BGR; values out of range
        // saturate to 0 or 255.
        bgr[2 - c] = cv::saturate_cast<uchar>(255 * v);
    }
    return bgr;
}

} // namespace

TEST(ColorUniformity, GridFollowsTheAspectRatioOrTheCountsGiven)
{
    struct Case {
        cv::Size picture;
        int cols, rows; // as passed
        cv::Size grid; // expected
    };
    const Case cases[] = {
        {{640, 480}, 0, 0, {20, 15}}, // 4:3, blocks of 32 x 32
        {{720, 480}, 0, 0, {24, 16}}, // 3:2, 30 x 30
        {{1920, 1080}, 0, 0, {32, 18}}, // 16:9, 60 x 60
        {{1920, 1088}, 0, 0, {20, 15}}, // ratio 1.765: 96 x 72, last 8 rows ignored
        {{1000, 500}, 0, 0, {20, 15}}, // any other ratio
        {{640, 480}, 10, 0, {20, 15}}, // one count missing: automatic
        {{640, 480}, -3, 5, {20, 15}}, // negative counts: automatic
        {{640, 480}, 5, -3, {20, 15}},      {{640, 480}, 8, 6, {8, 6}}, // given
        {{50, 40}, 50, 40, {50, 40}}, // one pixel per block
        {{256, 384}, 128, 128, {128, 128}}, // the finest grid a chart shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture << " asked " << c.cols << "x" << c.rows);
        // The picture is painted with the expected grid, not the one passed, so a wrongly chosen
        // grid shows up as mismatched distances.
        const cv::Mat img = blockPicture(c.picture, c.grid);
        KvtColorUniformity u;
        ASSERT_EQ(kvtCheckColorUniformity(img, &u, KVT_REF_CENTER, c.cols, c.rows), &u);
        ASSERT_EQ(u.cols, c.grid.width);
        ASSERT_EQ(u.rows, c.grid.height);
        ASSERT_EQ(u.distance.size(), c.grid);
        ASSERT_EQ(u.distance.type(), CV_32F);

        // Centre block by the same integer halving as KVT_REF_CENTER; for 20 x 15 it is row 7,
        // column 10.
        const int ci = c.grid.height / 2, cj = c.grid.width / 2;
        EXPECT_EQ(u.ref[0], blockValue(ci, cj));
        // A one-channel picture leaves a* and b* of the reference at 0.
        EXPECT_EQ(u.ref[1], 0);
        EXPECT_EQ(u.distance.at<float>(ci, cj), 0);
        double sum = 0, largest = 0;
        for (int i = 0; i < c.grid.height; ++i)
            for (int j = 0; j < c.grid.width; ++j) {
                // One-channel distance is the absolute difference of code values; e.g. blocks of
                // 13 and 0 are 13 apart.
                const int d = std::abs(blockValue(i, j) - blockValue(ci, cj));
                ASSERT_EQ(u.distance.at<float>(i, j), d) << "block " << i << "," << j;
                sum += d;
                largest = std::max<double>(largest, d);
            }
        EXPECT_FLOAT_EQ(u.maxD, largest);
        // The mean is taken over every block, the centre's zero included.
        EXPECT_FLOAT_EQ(u.meanD, sum / c.grid.area());
    }
}

TEST(ColorUniformity, CentreOfTheAutomaticGridIsRowSevenColumnTen)
{
    const cv::Mat img = blockPicture({640, 480}, {20, 15});
    KvtColorUniformity u;
    kvtCheckColorUniformity(img, &u, KVT_REF_CENTER, 0, 0);
    // Integer division gives 15 / 2 = 7 and 20 / 2 = 10.
    EXPECT_EQ(u.ref[0], blockValue(7, 10));
    EXPECT_EQ(u.distance.at<float>(7, 10), 0);
}

TEST(ColorUniformity, MeanReferenceIsTheMeanOfTheBlocks)
{
    const cv::Mat img = blockPicture({640, 480}, {20, 15});
    KvtColorUniformity u;
    kvtCheckColorUniformity(img, &u, KVT_REF_MEAN, 0, 0);
    double mean = 0;
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 20; ++j)
            mean += blockValue(i, j) / 300.0;
    EXPECT_NEAR(u.ref[0], mean, 1e-4);
    EXPECT_EQ(u.refMode, KVT_REF_MEAN);
    EXPECT_NEAR(u.distance.at<float>(0, 0), std::abs(blockValue(0, 0) - mean), 1e-4);
}

TEST(ColorUniformity, UniformPicturesAndBrightnessAloneGiveNoDistance)
{
    cv::Mat greyLevels(480, 640, CV_8UC3);
    for (int x = 0; x < greyLevels.cols; ++x)
        greyLevels.col(x).setTo(cv::Scalar::all(40 + x / 4));
    const cv::Mat pictures[]
        = {cv::Mat(480, 640, CV_8UC1, cv::Scalar(117)), cv::Mat(480, 640, CV_8UC3, cv::Scalar(60, 140, 200)),
           cv::Mat(480, 640, CV_8UC4, cv::Scalar(60, 140, 200, 255)), greyLevels};
    for (const cv::Mat& img : pictures)
        for (int mode : {KVT_REF_CENTER, KVT_REF_MEAN}) {
            SCOPED_TRACE(testing::Message() << "channels " << img.channels() << " mode " << mode);
            KvtColorUniformity u;
            kvtCheckColorUniformity(img, &u, mode, 0, 0);
            // The 0.05 allows for float rounding in the colour conversion.
            EXPECT_NEAR(u.maxD, 0, 0.05);
            EXPECT_NEAR(u.meanD, 0, 0.05);
        }
}

TEST(ColorUniformity, AnyModeButMeanMeasuresAgainstTheCentreAndIsKept)
{
    const cv::Mat img = blockPicture({640, 480}, {20, 15});
    KvtColorUniformity centre, five;
    kvtCheckColorUniformity(img, &centre, KVT_REF_CENTER, 0, 0);
    // 5 is neither mode, so the centre block is the reference.
    kvtCheckColorUniformity(img, &five, 5, 0, 0);
    // The mode is recorded as it was passed, not normalised.
    EXPECT_EQ(five.refMode, 5);
    EXPECT_EQ(five.ref[0], centre.ref[0]);
    EXPECT_EQ(cv::norm(five.distance, centre.distance, cv::NORM_INF), 0);
}

TEST(ColorUniformity, ChromaShiftOfOneHalfIsMeasuredInAbUnits)
{
    // Left half neutral, right half (which holds the centre block) shifted
    // by (12, -9) in a*b*: 15 units, at the same lightness.
    cv::Mat img(480, 640, CV_8UC3);
    // The split at x = 320 falls on a block edge (blocks are 32 pixels wide), so ten columns are
    // neutral and ten are shifted, centre column 10 among them.
    img.colRange(0, 320).setTo(cv::Scalar(labToSrgb(60, 0, 0)));
    img.colRange(320, 640).setTo(cv::Scalar(labToSrgb(60, 12, -9)));
    KvtColorUniformity u;
    kvtCheckColorUniformity(img, &u, KVT_REF_CENTER, 0, 0);
    // hypot(12, 9) = 15; the 0.5 allows for the 8-bit rounding of the colours.
    EXPECT_NEAR(u.maxD, 15, 0.5);
    // Half the blocks are 15 away and half are 0 away, so the mean is 7.5.
    EXPECT_NEAR(u.meanD, u.maxD / 2, 1e-4);
    EXPECT_NEAR(u.ref[0], 60, 0.5);
    EXPECT_NEAR(u.ref[1], 12, 0.5);
    EXPECT_NEAR(u.ref[2], -9, 0.5);
}

TEST(ColorUniformity, GridFinerThanThePictureOrAChartIsRefusedAndTheRecordKept)
{
    KvtColorUniformity u;
    // A sentinel that must survive every refused call.
    u.maxD = 42;
    const cv::Mat small(10, 30, CV_8UC1, cv::Scalar(9));
    // 31 columns on a picture 30 pixels wide.
    EXPECT_THROW(kvtCheckColorUniformity(small, &u, KVT_REF_CENTER, 31, 5), cv::Exception);
    EXPECT_THROW(kvtCheckColorUniformity(small, &u, KVT_REF_CENTER, 0, 0), cv::Exception); // 20 x 15 > 30 x 10
    EXPECT_THROW(kvtCheckColorUniformity(cv::Mat(), &u, KVT_REF_CENTER, 0, 0), cv::Exception);
    // Past the finest grid a chart shows, however large the picture.
    const cv::Mat large(3000, 4000, CV_8UC1, cv::Scalar(9));
    // 129 exceeds kKvtMaxUniformityGrid, even though 4000 pixels across would have room for it.
    EXPECT_THROW(kvtCheckColorUniformity(large, &u, KVT_REF_CENTER, 129, 2), cv::Exception);
    EXPECT_THROW(kvtCheckColorUniformity(large, &u, KVT_REF_CENTER, 2, 129), cv::Exception);
    EXPECT_EQ(u.maxD, 42);
    EXPECT_TRUE(u.distance.empty());
}
