/*
 * Tests the chart painters: the a*b* plane and its temperature curve, the HSV wheel, the vector
 * scope, the histogram and single-point markers, and the colour-error chart. Painted pixels are
 * read back and converted with OpenCV's float colour conversions, so each test checks that a
 * colour sits where its own coordinates place it, and that painted pixels carry kAlpha while
 * unpainted ones have alpha 0. The wheel and scope are built once in function-local statics and
 * shared by the tests that only read them.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "colorchecker/chartpainters.h"
#include "colorchecker/labreference.h"

namespace {

// The alpha handed to every painter; tests check painted pixels against it and expect 0 elsewhere.
constexpr int kAlpha = 210;

cv::Vec3f labOf(const cv::Vec4b& px)
{
    // Alpha is dropped and the 8-bit BGR scaled to 0..1, so cvtColor gives L* in 0..100 and a*, b*
    // in their own units rather than the 8-bit Lab encoding.
    cv::Mat bgr(1, 1, CV_32FC3, cv::Scalar(px[0] / 255.0, px[1] / 255.0, px[2] / 255.0));
    cv::Mat lab;
    cv::cvtColor(bgr, lab, cv::COLOR_BGR2Lab);
    return lab.at<cv::Vec3f>(0, 0);
}

cv::Vec3f hsvOf(const cv::Vec4b& px)
{
    // On float input cvtColor returns hue in degrees (0..360) and S, V in 0..1, the units the
    // wheel tests compare against.
    cv::Mat bgr(1, 1, CV_32FC3, cv::Scalar(px[0] / 255.0, px[1] / 255.0, px[2] / 255.0));
    cv::Mat hsv;
    cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV);
    return hsv.at<cv::Vec3f>(0, 0);
}

cv::Vec3f yuvOf(const cv::Vec4b& px)
{
    cv::Mat bgr(1, 1, CV_32FC3, cv::Scalar(px[0] / 255.0, px[1] / 255.0, px[2] / 255.0));
    cv::Mat yuv;
    cv::cvtColor(bgr, yuv, cv::COLOR_BGR2YUV);
    // Float YUV comes out in 0..1; scaling by 255 puts U and V on the 0..255 scale of the scope's
    // positions.
    return yuv.at<cv::Vec3f>(0, 0) * 255.0f;
}

double hueDistance(double a, double b)
{
    // Shortest way round the circle: for 359 and 1, d is 358 and the result is 2.
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

cv::Mat emptyHist()
{
    // A zeroed 256x256 table of CV_32S counts, the type the histogram markers accept.
    return cv::Mat(256, 256, CV_32S, cv::Scalar(0));
}

cv::Vec4b grey(int g)
{
    // Opaque grey, the colour the markers are compared with.
    return cv::Vec4b(uchar(g), uchar(g), uchar(g), 255);
}

const cv::Mat& wheel()
{
    static const cv::Mat img = [] {
        cv::Mat m;
        // 120 is the radius the round-trip test scales saturation by; the picture is 250 square
        // with its centre at (125, 125).
        kvtGenerateHSV(m, 120, kAlpha);
        return m;
    }();
    return img;
}

const cv::Mat& scope()
{
    static const cv::Mat img = [] {
        cv::Mat m;
        kvtGenerateVectorScope(m, kAlpha);
        return m;
    }();
    return img;
}

} // namespace

TEST(CabPlane, SizesAndCorners)
{
    for (float scale : {1.0f, 2.0f, 1.5f}) {
        cv::Mat img;
        kvtGenerateCabPic(img, 70.0f, kAlpha, scale);
        // int(200 * scale), so the 1.5 case checks a 300-pixel side.
        const int n = int(200 * scale);
        ASSERT_EQ(img.type(), CV_8UC4);
        ASSERT_EQ(img.size(), cv::Size(n, n));
        std::vector<cv::Mat> planes;
        cv::split(img, planes);
        // The comparison gives 255 wherever alpha differs from kAlpha, so a count of zero means
        // the whole plane is painted.
        EXPECT_EQ(cv::countNonZero(planes[3] != kAlpha), 0) << "scale " << scale;
    }
}

TEST(CabPlane, ColoursSitWhereTheirLabNumbersSay)
{
    // In-gamut probes at L* 60: the pixel at (a* + 100, 99 - b*) converts back
    // to (a*, b*) within the 8-bit quantisation.
    cv::Mat img;
    kvtGenerateCabPic(img, 60.0f, kAlpha, 1.0f);
    const int probes[][2] = {{0, 0}, {20, -20}, {-15, 10}, {10, 25}, {-25, -25}, {30, 5}};
    for (const auto& probe : probes) {
        // Column a* + 100, row 99 - b*, so b* grows upwards: probe (20, -20) is read at row 119,
        // column 120.
        const cv::Vec3f lab = labOf(img.at<cv::Vec4b>(99 - probe[1], probe[0] + 100));
        EXPECT_NEAR(lab[0], 60.0f, 1.5f);
        EXPECT_NEAR(lab[1], probe[0], 2.0f) << probe[0] << "," << probe[1];
        EXPECT_NEAR(lab[2], probe[1], 2.0f) << probe[0] << "," << probe[1];
    }
}

TEST(CabPlane, TemperatureCurveIsWhiteFromItsFirstPoint)
{
    cv::Mat img;
    kvtGenerateCabPic(img, 70.0f, kAlpha, 1.0f);
    kvtGenerateCctCurve(img, kAlpha, 1.0f);
    // a* = -2.263 gives b* = 2.49: the curve starts at (97, 97).
    EXPECT_EQ(img.at<cv::Vec4b>(97, 97), cv::Vec4b(255, 255, 255, kAlpha));
    // It rises into the yellow quadrant and ends at a* = 20.4, b* = 49.5 (x 120, y 50).
    EXPECT_EQ(img.at<cv::Vec4b>(50, 120), cv::Vec4b(255, 255, 255, kAlpha));
}

TEST(HsvWheel, SizeAndRim)
{
    const cv::Mat& img = wheel();
    ASSERT_EQ(img.type(), CV_8UC4);
    ASSERT_EQ(img.size(), cv::Size(250, 250));
    EXPECT_EQ(img.at<cv::Vec4b>(125, 5)[3], kAlpha); // x = -r is on the wheel
    EXPECT_EQ(img.at<cv::Vec4b>(125, 245)[3], 0); // x = r is not
    EXPECT_EQ(img.at<cv::Vec4b>(0, 0), cv::Vec4b(0, 0, 0, 0));
    EXPECT_EQ(img.at<cv::Vec4b>(20, 20)[3], 0); // corner outside the disc
    const cv::Vec4b centre = img.at<cv::Vec4b>(125, 125);
    // 191 is 0.75 of 255, the value every wheel pixel has, as the round-trip test also checks.
    EXPECT_EQ(centre, cv::Vec4b(191, 191, 191, kAlpha));
}

TEST(HsvWheel, HueAndSaturationRoundTrip)
{
    const cv::Mat& img = wheel();
    for (float hue : {0.0f, 30.0f, 90.0f, 135.0f, 200.0f, 270.0f, 330.0f}) {
        for (float sat : {0.4f, 0.9f}) {
            float dx = 0;
            float dy = 0;
            getHSpos(hue, sat * 120.0f, dx, dy);
            // getHSpos gives the offset from the centre; rows grow downwards, so dy is added to
            // the centre row.
            const cv::Vec3f hsv = hsvOf(img.at<cv::Vec4b>(cvRound(125 + dy), cvRound(125 + dx)));
            EXPECT_LT(hueDistance(hsv[0], hue), 3.0) << hue << " " << sat;
            EXPECT_NEAR(hsv[1], sat, 0.03) << hue << " " << sat;
            EXPECT_NEAR(hsv[2], 0.75, 0.01);
        }
    }
}

TEST(HsvWheel, HuePositionsCountCounterClockwiseOnScreen)
{
    float x = 0;
    float y = 0;
    // Hue 90 lands at y = -10, above the centre on screen, so hue turns counter-clockwise although
    // image rows count downwards.
    getHSpos(90.0f, 10.0f, x, y);
    EXPECT_NEAR(x, 0.0f, 1e-5);
    EXPECT_NEAR(y, -10.0f, 1e-5); // straight above the centre
    getHSpos(180.0f, 10.0f, x, y);
    EXPECT_NEAR(x, -10.0f, 1e-5);
    EXPECT_NEAR(y, 0.0f, 1e-5);
}

TEST(VectorScope, SizeDiscAndPositions)
{
    const cv::Mat& img = scope();
    ASSERT_EQ(img.type(), CV_8UC4);
    ASSERT_EQ(img.size(), cv::Size(296, 296));
    EXPECT_EQ(img.at<cv::Vec4b>(0, 0), cv::Vec4b(0, 0, 0, 0));
    EXPECT_EQ(img.at<cv::Vec4b>(250, 148)[3], 0); // below the disc
    // Greys sit at U = V = 127.5: column 20 + 127, row 20 + 95.
    EXPECT_EQ(img.at<cv::Vec4b>(115, 147)[3], kAlpha);

    // Every painted pixel holds a colour whose (U, V) maps back onto it.
    int checked = 0;
    // A coarse grid every 7 pixels over the middle of the scope; transparent samples are skipped.
    for (int row = 30; row < 210; row += 7) {
        for (int col = 30; col < 270; col += 7) {
            const cv::Vec4b px = img.at<cv::Vec4b>(row, col);
            if (px[3] == 0)
                continue;
            ASSERT_EQ(px[3], kAlpha);
            const cv::Vec3f yuv = yuvOf(px);
            // Column is 20 + U and row 20 + 0.75 * (255 - V), compared at pixel centres: a grey
            // with U = V = 127.5 maps to (147.5, 115.6), pixel (147, 115).
            EXPECT_NEAR(20 + yuv[1], col + 0.5, 1.0) << row << "," << col;
            EXPECT_NEAR(20 + 0.75 * (255 - yuv[2]), row + 0.5, 1.0) << row << "," << col;
            ++checked;
        }
    }
    // Guards against passing vacuously on a scope with few painted pixels.
    EXPECT_GT(checked, 200);
}

TEST(Markers, ThresholdAndGrey)
{
    const cv::Mat background(296, 296, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    cv::Mat hist = emptyHist();
    hist.at<int>(100, 200) = 10; // U 100, V 200: x 120, y 61
    cv::Mat out;
    // A count equal to the threshold is not drawn: out equals the background; with threshold 9 the
    // same bin is drawn with grey level 10, its count.
    kvtMarkVectorScope(out, background, hist, 10);
    EXPECT_EQ(cv::norm(out, background, cv::NORM_INF), 0.0);
    kvtMarkVectorScope(out, background, hist, 9);
    EXPECT_EQ(out.at<cv::Vec4b>(61, 120), grey(10));
    EXPECT_EQ(cv::countNonZero(background.reshape(1)), 0); // background untouched

    hist.at<int>(100, 200) = 7000;
    kvtMarkVectorScope(out, background, hist, 0);
    // A count of 7000 is shown as the brightest grey, 255.
    EXPECT_EQ(out.at<cv::Vec4b>(61, 120), grey(255));

    // A single point is a ring of radius 2 inside a ring of radius 3.
    kvtMarkVectorScope(out, background, 100, 200, 90);
    // From the point (120, 61), columns 122 and 123 lie on the two rings while the centre stays
    // transparent.
    EXPECT_EQ(out.at<cv::Vec4b>(61, 122), grey(90));
    EXPECT_EQ(out.at<cv::Vec4b>(61, 123), grey(90));
    EXPECT_EQ(out.at<cv::Vec4b>(61, 120)[3], 0);

    // A CV_8U histogram is refused with cv::Exception.
    EXPECT_THROW(kvtMarkVectorScope(out, background, cv::Mat(256, 256, CV_8U, cv::Scalar(0)), 0), cv::Exception);
}

TEST(Markers, LabHistogramUsesOpenCvEncoding)
{
    cv::Mat background;
    kvtGenerateCabPic(background, 70.0f, kAlpha, 1.0f);
    cv::Mat hist = emptyHist();
    // a* = 20, b* = -30 in 8-bit Lab: bins 148 and 98.
    hist.at<int>(98, 148) = 40;
    cv::Mat out;
    kvtMarkLab(out, background, hist, 0, 1.0f);
    EXPECT_EQ(out.at<cv::Vec4b>(130, 120), grey(20));
    EXPECT_EQ(cv::norm(out, background, cv::NORM_INF) > 0, true);

    cv::Mat doubled;
    kvtGenerateCabPic(doubled, 70.0f, kAlpha, 2.0f);
    kvtMarkLab(out, doubled, 20.0f, -30.0f, 77, 2.0f);
    EXPECT_EQ(out.at<cv::Vec4b>(260, 243), grey(77));
}

TEST(Markers, HsvHistogramBins)
{
    cv::Mat hist = emptyHist();
    hist.at<int>(45, 128) = 90; // hue 90 degrees, half the radius
    cv::Mat out;
    kvtMarkHSV(out, wheel(), hist, 0);
    // Row 45 is hue 90 in OpenCV's half-degree hue bins and column 128 half the radius: 60 of 120
    // above the centre, pixel (125, 65).
    EXPECT_EQ(out.at<cv::Vec4b>(65, 125), grey(30));

    kvtMarkHSV(out, wheel(), 180.0f, 1.0f, 200);
    // Hue 180 at full saturation is x = -120, column 5; row 122 is the ring's top, 3 above the
    // centre row.
    EXPECT_EQ(out.at<cv::Vec4b>(122, 5), grey(200)); // top of the ring around (5, 125)
}

TEST(ColorErrorChart, ReferencesCirclesAxesAndSkippedPatches)
{
    // Measured values equal the reference Lab values, so each captured square lies on its
    // reference circle.
    cv::Mat measured(4, 6, CV_32FC3);
    for (int k = 0; k < kColorCheckerPatches; ++k)
        measured.at<cv::Vec3f>(k / 6, k % 6)
            = cv::Vec3f(lab_GretagMacbeth[k][0], lab_GretagMacbeth[k][1], lab_GretagMacbeth[k][2]);

    cv::Mat chart;
    kvtGenerateCabPic(chart, 50.0f, 255, 2.0f);
    // Offset 0 pairs measured patch k with reference k.
    kvtMarkLabColorPosition(chart, measured, 0, 50.0f, 2.0f);
    // Patch 15 (yellow, a* 4.0, b* 79.8) has its reference circle of radius 4
    // around (208, 40).
    EXPECT_EQ(chart.at<cv::Vec4b>(40, 212), cv::Vec4b(255, 255, 255, 255));
    EXPECT_EQ(chart.at<cv::Vec4b>(40, 205), cv::Vec4b(0, 0, 0, 255)); // its captured square
    // The axes cross at the neutral point.
    EXPECT_EQ(chart.at<cv::Vec4b>(200, 380), cv::Vec4b(0, 0, 0, 255));
    EXPECT_EQ(chart.at<cv::Vec4b>(390, 200), cv::Vec4b(0, 0, 0, 255));

    // With an offset the table runs out after patch 23: the rest is skipped.
    cv::Mat shifted;
    kvtGenerateCabPic(shifted, 50.0f, 255, 2.0f);
    // Offset 12 pairs measured patch k with reference k + 12.
    kvtMarkLabColorPosition(shifted, measured, 12, 50.0f, 2.0f);
    EXPECT_EQ(shifted.at<cv::Vec4b>(40, 212), cv::Vec4b(255, 255, 255, 255)); // measured patch 3 vs reference 15
}
