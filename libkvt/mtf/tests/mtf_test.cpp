#include "mtf/mtf.h"

#include "erf_edge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kGamma = 2.2;

void expectSameRecord(const KvtMTF& got, const KvtMTF& want)
{
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.mtf50, want.mtf50);
    EXPECT_EQ(got.edgeSlope, want.edgeSlope);
    EXPECT_EQ(got.edgeOffset, want.edgeOffset);
    for (const auto& [a, b] : {std::pair(got.mtf, want.mtf), {got.freq, want.freq}, {got.esf, want.esf}}) {
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(cv::norm(a, b, cv::NORM_INF), 0);
    }
}

// A hard edge from code 100 to 200 leaning 0.09 columns per row.
cv::Mat hardEdge(cv::Size size)
{
    cv::Mat roi(size, CV_8UC1);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            roi.at<uchar>(y, x) = x < size.width / 2 + 0.09 * y ? 100 : 200;
    return roi;
}

// The four ways an edge can lie that share its MTF: as rendered (vertical,
// dark on the left), mirrored (bright on the left), and both of them turned
// to run horizontally.
struct Layout {
    const char* name;
    cv::Mat (*apply)(const cv::Mat&);
};
const Layout kLayouts[] = {
    {"vertical, dark left", [](const cv::Mat& m) { return m.clone(); }},
    {"vertical, bright left",
     [](const cv::Mat& m) {
         cv::Mat mirrored;
         cv::flip(m, mirrored, 1);
         return mirrored;
     }},
    {"horizontal, dark above", [](const cv::Mat& m) { return cv::Mat(m.t()); }},
    {"horizontal, bright above",
     [](const cv::Mat& m) {
         cv::Mat mirrored;
         cv::flip(m, mirrored, 1);
         return cv::Mat(mirrored.t());
     }},
};

// Seeded Gaussian noise of sigma codes added to an 8-bit grey picture.
cv::Mat withNoise(const cv::Mat& codes, double sigma, unsigned seed)
{
    std::mt19937 generator(seed);
    std::normal_distribution<double> gaussian(0, sigma);
    cv::Mat noisy(codes.size(), CV_8UC1);
    for (int y = 0; y < codes.rows; ++y)
        for (int x = 0; x < codes.cols; ++x)
            noisy.at<uchar>(y, x) = cv::saturate_cast<uchar>(codes.at<uchar>(y, x) + gaussian(generator));
    return noisy;
}

// Two edges `apart` pixels apart, 5 degrees off vertical, blurred by 1
// pixel: from linear light lo to mid and from mid to hi.
cv::Mat staircase(cv::Size size, double apart, double lo, double mid, double hi)
{
    return renderAcrossLines(size, 5, [=](double d) {
        return lo + (mid - lo) * blurredStep(d + apart / 2, 1) + (hi - mid) * blurredStep(d - apart / 2, 1);
    });
}

// Two edges 24 pixels apart from code 40 to mid and from mid to code 220.
cv::Mat staircase(int mid)
{
    return staircase({80, 80}, 24, decodedCode(40), decodedCode(mid), decodedCode(220));
}

} // namespace

// The truth is the MTF that the rounded 8-bit edge holds: rounding cuts the
// ends of the transition, so it lies 1 to 1.5 % above the blur and pixel
// aperture's for these edges and up to 3 % for the faint ones below.
TEST(SlantedEdgeMtf, Mtf50MatchesTheEdgeWithinOnePercentHoweverItLies)
{
    for (int side : {60, 200})
        for (double angle : {2.0, 5.0, 10.0})
            for (double sigma : {0.6, 1.0, 1.5, 2.0}) {
                const cv::Mat edge = renderErfEdge({side, side}, angle, sigma);
                const double truth = QuantisedErfEdge(angle, sigma).mtf50();
                for (const Layout& layout : kLayouts) {
                    SCOPED_TRACE(testing::Message() << side << "x" << side << " at " << angle << " deg, sigma " << sigma
                                                    << ", " << layout.name);
                    KvtMTF m;
                    ASSERT_EQ(kvtCheckMTF(layout.apply(edge), &m, kGamma), &m);
                    EXPECT_EQ(m.status, KVT_MTF_OK);
                    EXPECT_NEAR(m.mtf50, truth, 0.01 * truth);
                    EXPECT_NEAR(std::abs(m.edgeSlope), std::tan(angle * CV_PI / 180), 0.01);
                }
            }
}

// Edges of 9 to 17 codes, which two samples of the region cannot tell from
// flat ones, are measured in whichever way they lie.
TEST(SlantedEdgeMtf, LowContrastEdgesAreMeasuredWithinOnePercent)
{
    for (const auto& [dark, bright] : {std::pair(120, 129), {100, 117}, {40, 52}})
        for (double angle : {2.0, 10.0})
            for (double sigma : {0.6, 2.0}) {
                const double lo = decodedCode(dark), hi = decodedCode(bright);
                const cv::Mat edge = renderErfEdge({100, 100}, angle, sigma, lo, hi);
                const double truth = QuantisedErfEdge(angle, sigma, lo, hi).mtf50();
                for (const Layout& layout : kLayouts) {
                    SCOPED_TRACE(testing::Message() << "codes " << dark << " to " << bright << " at " << angle
                                                    << " deg, sigma " << sigma << ", " << layout.name);
                    KvtMTF m;
                    ASSERT_NE(kvtCheckMTF(layout.apply(edge), &m, kGamma), nullptr);
                    EXPECT_NEAR(m.mtf50, truth, 0.01 * truth);
                }
            }
}

// An edge from dark blue (RGB 40, 40, 100) to yellow (220, 220, 100): blue
// stays, and the luma 0.299 R + 0.587 G + 0.114 B follows an erf edge.
TEST(SlantedEdgeMtf, ColourRegionsAreMeasuredOnTheirLuma)
{
    constexpr double kBlue = 100;
    const auto lumaOf = [](double redGreen) { return (0.299 + 0.587) * redGreen + 0.114 * kBlue; };
    const double lo = decodedCode(lumaOf(40)), hi = decodedCode(lumaOf(220));
    const cv::Mat luma = renderErfEdge({100, 100}, 5, 1.2, lo, hi);
    cv::Mat redGreen;
    luma.convertTo(redGreen, CV_8U, 1 / (0.299 + 0.587), -0.114 * kBlue / (0.299 + 0.587));
    const cv::Mat blue(luma.size(), CV_8UC1, cv::Scalar(kBlue)), opaque(luma.size(), CV_8UC1, cv::Scalar(255));
    cv::Mat bgr, bgra;
    cv::merge(std::vector<cv::Mat> {blue, redGreen, redGreen}, bgr);
    cv::merge(std::vector<cv::Mat> {blue, redGreen, redGreen, opaque}, bgra);

    const double truth = QuantisedErfEdge(5, 1.2, lo, hi).mtf50();
    for (const cv::Mat& region : {bgr, bgra, cv::Mat(bgr.t())}) {
        SCOPED_TRACE(region.channels());
        KvtMTF m;
        ASSERT_NE(kvtCheckMTF(region, &m, kGamma), nullptr);
        EXPECT_NEAR(m.mtf50, truth, 0.01 * truth);
    }
}

// Up to the Nyquist frequency the whole curve, not only its 0.5 crossing,
// follows the blur and pixel aperture: the 0.01 covers the 8-bit floor
// where the curve is small. Correcting for another difference kernel than
// the one used reads 12 % low near Nyquist and fails here.
TEST(SlantedEdgeMtf, CurveFollowsTheBlurAndPixelApertureUpToNyquist)
{
    for (double sigma : {0.6, 1.0})
        for (double angle : {5.0, 10.0}) {
            SCOPED_TRACE(testing::Message() << "sigma " << sigma << ", " << angle << " degrees");
            KvtMTF m;
            ASSERT_NE(kvtCheckMTF(renderErfEdge({200, 200}, angle, sigma), &m, kGamma), nullptr);
            for (int k = 0; k < m.freq.cols && m.freq.at<float>(k) <= 0.5f; ++k) {
                const double truth = erfEdgeMtf(angle, sigma, m.freq.at<float>(k));
                EXPECT_NEAR(m.mtf.at<float>(k), truth, 0.01 + 0.02 * truth) << "at " << m.freq.at<float>(k);
            }
        }
}

// An edge that drifts less than a pixel sideways over the rows leaves
// quarter-pixel phases of the profile without samples, and its MTF50 reads
// up to 17.6 % low (8.2 % from half a pixel, 2.4 % from three quarters):
// such edges are refused, whichever way they lie. The slant that takes is
// the smaller the more rows the region has.
TEST(SlantedEdgeMtf, EdgesThatDriftLessThanAPixelOverTheRowsAreRefused)
{
    const struct {
        int side;
        double angle;
        bool measured; // drift (side - 1) tan(angle) of a pixel or more
    } cases[] = {
        {100, 0, false}, {100, 0.2, false}, {100, 0.5, false}, {100, 1, true},   {100, 2, true},
        {30, 1, false},  {30, 3, true},     {200, 0.2, false}, {200, 0.5, true},
    };
    for (const auto& c : cases)
        for (double sigma : {0.6, 1.0}) {
            const cv::Mat edge = renderErfEdge({c.side, c.side}, c.angle, sigma);
            const double truth = QuantisedErfEdge(c.angle, sigma).mtf50();
            for (const Layout& layout : {kLayouts[0], kLayouts[2]}) {
                SCOPED_TRACE(testing::Message() << c.side << "x" << c.side << " at " << c.angle << " deg, sigma "
                                                << sigma << ", " << layout.name);
                KvtMTF m;
                const KvtMTF* result = kvtCheckMTF(layout.apply(edge), &m, kGamma);
                if (c.measured) {
                    ASSERT_EQ(result, &m);
                    EXPECT_NEAR(m.mtf50, truth, 0.01 * truth);
                } else {
                    EXPECT_EQ(result, nullptr);
                    EXPECT_EQ(m.status, KVT_MTF_TOO_LITTLE_SLANT);
                }
            }
        }
}

// An edge off the middle of the region's rows, or running across most of
// them, was found with a window centred on the rows, which pulls its
// position towards the middle: the slope read up to 6.4 % low where the
// blur stays clear of the region's sides (so that a drift just over a
// pixel could be refused), and MTF50 up to 9.4 % low where it nears them.
TEST(SlantedEdgeMtf, EdgesAwayFromTheMiddleOfTheRowsAreMeasuredWhereTheyLie)
{
    const struct {
        cv::Size region;
        int rightOfMiddle; // pixels, at the middle row
        double sigma;
        bool clearOfTheSides; // by three sigma or more: the slope is exact
    } cases[] = {
        {{40, 60}, 10, 2.0, true},  {{60, 100}, 20, 2.0, true}, {{60, 30}, 20, 2.0, true},  {{40, 13}, 10, 2.0, true},
        {{60, 100}, 20, 1.0, true}, {{20, 200}, 0, 2.0, false}, {{20, 100}, 5, 2.0, false}, {{40, 400}, 0, 2.0, false},
    };
    constexpr double kAngle = 5;
    const double slope = std::tan(kAngle * CV_PI / 180);
    for (const auto& c : cases) {
        // Drawn about the middle of a picture wider by twice the offset, and
        // cut at its left.
        const cv::Mat picture = renderErfEdge({c.region.width + 2 * c.rightOfMiddle, c.region.height}, kAngle, c.sigma);
        const cv::Mat region = picture.colRange(0, c.region.width);
        const double truth = QuantisedErfEdge(kAngle, c.sigma).mtf50();
        for (const Layout& layout : {kLayouts[0], kLayouts[3]}) {
            SCOPED_TRACE(testing::Message() << c.region << ", edge " << c.rightOfMiddle
                                            << " px right of the middle, sigma " << c.sigma << ", " << layout.name);
            KvtMTF m;
            ASSERT_EQ(kvtCheckMTF(layout.apply(region), &m, kGamma), &m) << kvtMtfRefusal(m.status);
            EXPECT_NEAR(m.mtf50, truth, 0.01 * truth);
            if (c.clearOfTheSides) {
                EXPECT_NEAR(std::abs(m.edgeSlope), slope, 0.005 * slope);
            }
        }
    }
}

// Read as one edge, two equal steps of a pixel's blur (MTF50 0.187 each)
// 3 to 10 pixels apart give MTF50 0.098 to 0.033. From 5 pixels apart the
// line spread dips between its two peaks to under half of either, and such
// a region is refused; closer steps merge into one wider edge.
// Single edges, faint or strong, sharp or soft, noisy or not, are measured.
TEST(SlantedEdgeMtf, TwoStepsFiveOrMorePixelsApartAreRefusedSingleEdgesAreNot)
{
    for (double apart : {5.0, 6.0, 8.0, 10.0, 15.0, 20.0, 30.0}) {
        const cv::Mat steps = staircase({100, 100}, apart, 0.1, 0.45, 0.8);
        for (double noise : {0.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << "steps " << apart << " px apart, noise " << noise);
            KvtMTF m;
            EXPECT_EQ(kvtCheckMTF(noise > 0 ? withNoise(steps, noise, 7) : steps, &m, kGamma), nullptr);
            EXPECT_EQ(m.status, KVT_MTF_TWO_EDGES);
        }
    }

    for (double sigma : {0.5, 1.0, 2.0, 3.0})
        for (const auto& [dark, bright] : {std::pair(120, 129), {100, 130}, {20, 220}}) {
            const double lo = decodedCode(dark), hi = decodedCode(bright);
            const cv::Mat edge = renderErfEdge({100, 100}, 5, sigma, lo, hi);
            const double truth = QuantisedErfEdge(5, sigma, lo, hi).mtf50();
            for (double noise : {0.0, 1.0}) {
                SCOPED_TRACE(testing::Message()
                             << "sigma " << sigma << ", codes " << dark << " to " << bright << ", noise " << noise);
                KvtMTF m;
                ASSERT_EQ(kvtCheckMTF(noise > 0 ? withNoise(edge, noise, 9) : edge, &m, kGamma), &m);
                if (noise == 0) {
                    EXPECT_NEAR(m.mtf50, truth, 0.01 * truth);
                }
            }
        }
}

TEST(SlantedEdgeMtf, HorizontalEdgeIsMeasuredAsItsTranspose)
{
    const cv::Mat vertical = renderErfEdge({60, 60}, 5, 1.0);
    KvtMTF v, h;
    ASSERT_NE(kvtCheckMTF(vertical, &v, kGamma), nullptr);
    ASSERT_NE(kvtCheckMTF(vertical.t(), &h, kGamma), nullptr);
    expectSameRecord(h, v);
}

TEST(SlantedEdgeMtf, ProfileAndCurveLengthsFollowTheWidth)
{
    for (const auto& [width, bins, samples] : {std::tuple(5, 20, 3), {8, 32, 6}, {60, 240, 45}}) {
        SCOPED_TRACE(width);
        KvtMTF m;
        ASSERT_NE(kvtCheckMTF(renderErfEdge({width, 40}, 5, 0.8), &m, kGamma), nullptr);
        EXPECT_EQ(m.esf.cols, bins);
        EXPECT_EQ(m.mtf.cols, samples);
        EXPECT_EQ(m.freq.cols, samples);
        EXPECT_NEAR(m.mtf.at<float>(0), 1.0f, 1e-6);
        EXPECT_EQ(m.freq.at<float>(0), 0);
    }
}

TEST(SlantedEdgeMtf, Mtf50IsMinusOneWhenTheCurveStaysAboveOneHalf)
{
    // Five columns keep frequencies 0, 0.2 and 0.4; a sharp edge stays above 0.5.
    KvtMTF m;
    ASSERT_NE(kvtCheckMTF(renderErfEdge({5, 40}, 2, 0.05), &m, kGamma), nullptr);
    EXPECT_EQ(m.mtf50, -1);
    EXPECT_GT(m.mtf.at<float>(2), 0.5);
}

TEST(SlantedEdgeMtf, WithoutAUsableEdgeOnlyTheReasonIsWritten)
{
    // Rows that alternate between a plain step and a bar whose two sides
    // nearly cancel: their centroids fit a line that leaves the region.
    cv::Mat wandering(20, 5, CV_8UC1);
    for (int y = 0; y < 20; ++y) {
        const uchar plain[] = {0, 100, 100, 100, 100}, bar[] = {0, 200, 200, 183, 183};
        std::copy_n(y < 10 ? plain : bar, 5, wandering.ptr(y));
    }
    cv::Mat flatRow = hardEdge({30, 30});
    flatRow.row(12).setTo(100);

    const cv::Mat midGrey(80, 80, CV_8UC1, cv::Scalar(128));
    const struct {
        const char* name;
        cv::Mat roi;
        double gamma;
        KvtMtfStatus status;
    } cases[] = {
        {"uniform", cv::Mat(60, 60, CV_8UC3, cv::Scalar(90, 90, 90)), kGamma, KVT_MTF_NO_EDGE},
        {"noise of 2 codes", withNoise(midGrey, 2, 3), kGamma, KVT_MTF_NO_EDGE},
        {"noise of 8 codes", withNoise(midGrey, 8, 4), kGamma, KVT_MTF_NO_EDGE},
        {"small noise", withNoise(midGrey(cv::Rect(0, 0, 5, 5)), 8, 3), kGamma, KVT_MTF_NO_EDGE},
        {"two edges of equal light", staircase(163), kGamma, KVT_MTF_TWO_EDGES},
        {"two edges, mid grey between", staircase(128), kGamma, KVT_MTF_TWO_EDGES},
        {"one flat row", flatRow, kGamma, KVT_MTF_NO_EDGE},
        {"smaller than 5 x 5", hardEdge({4, 30}), kGamma, KVT_MTF_NO_EDGE},
        {"shorter than 5 rows", renderErfEdge({30, 4}, 0, 1).t(), kGamma, KVT_MTF_NO_EDGE},
        {"edge leaving the region", wandering, 1.0, KVT_MTF_NO_EDGE},
        {"infinite linear light", renderErfEdge({30, 30}, 5, 1.0, 0, 1), -1.0, KVT_MTF_NO_EDGE},
        {"vertical", renderErfEdge({30, 30}, 0, 1.0), kGamma, KVT_MTF_TOO_LITTLE_SLANT},
    };
    KvtMTF before;
    ASSERT_NE(kvtCheckMTF(renderErfEdge({60, 60}, 5, 1.0), &before, kGamma), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KvtMTF m = before;
        EXPECT_EQ(kvtCheckMTF(c.roi, &m, c.gamma), nullptr);
        EXPECT_EQ(m.status, c.status);
        // The refusal is all that is written.
        m.status = before.status;
        expectSameRecord(m, before);
    }
}

// What tells an edge from noise and from two edges leaves a real edge
// measurable: noisy, or with a faint second step beside it.
TEST(SlantedEdgeMtf, NoisyEdgesAndFaintNeighboursAreStillMeasured)
{
    const double truth = erfEdgeMtf50(5, 1.0);
    for (int side : {40, 100})
        for (double noise : {1.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << side << "x" << side << ", noise " << noise);
            KvtMTF m;
            ASSERT_NE(kvtCheckMTF(withNoise(renderErfEdge({side, side}, 5, 1.0), noise, 5), &m, kGamma), nullptr);
            EXPECT_NEAR(m.mtf50, truth, 0.05 * truth);
        }
    KvtMTF m;
    EXPECT_NE(kvtCheckMTF(staircase(60), &m, kGamma), nullptr);
}

TEST(SlantedEdgeMtf, ARegionThatIsNotEightBitIsRefused)
{
    KvtMTF m;
    EXPECT_THROW(kvtCheckMTF(cv::Mat(20, 20, CV_16UC1, cv::Scalar(1000)), &m, kGamma), cv::Exception);
    EXPECT_EQ(m.status, KVT_MTF_NO_EDGE);
}
