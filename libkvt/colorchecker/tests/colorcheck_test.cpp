// Grading of charts drawn from their reference values, checked against the
// textbook colour formulas of renderedchart.

#include "colorchecker/colorcheck.h"
#include "colorchecker/labreference.h"
#include "colorchecker/patchfinder.h"
#include "colorchecker/polyfit.h"
#include "colorchecker/singlepatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "kvt/tests/logcapture.h"
#include "renderedchart.h"

namespace {

using renderedchart::Codes;

// The chart drawn in the 900 by 600 frame at (50, 50) of a 1000 by 700 picture, built once on
// first use.
const renderedchart::Layout& layout()
{
    static const renderedchart::Layout l = renderedchart::layoutIn({50, 50, 900, 600});
    return l;
}

cv::Mat chart(const Codes& codes)
{
    // Every patch is filled with its code from codes.
    return renderedchart::draw({1000, 700}, layout(), codes);
}

// A chart half the size, for the many pictures of the noise tests.
const renderedchart::Layout& smallLayout()
{
    static const renderedchart::Layout l = renderedchart::layoutIn({25, 25, 450, 300});
    return l;
}

cv::Mat smallChart(const Codes& codes)
{
    return renderedchart::draw({500, 350}, smallLayout(), codes);
}

// The small chart with seeded Gaussian noise of sigma codes on every sample
// of its neutral row, the patches the tone curve is read from, into noisy
// (whose memory is reused from call to call).
void withNoisyGreys(const cv::Mat& picture, double sigma, uint64_t seed, cv::Mat& noisy)
{
    // The union of the first and last neutral patches covers the whole neutral row and the gaps
    // between them.
    const cv::Rect row = smallLayout().patches[18] | smallLayout().patches[23];
    cv::Mat noise(row.size(), CV_32FC3), samples;
    // A fixed seed gives the same noise on every run, so failures can be reproduced by seed.
    cv::RNG(seed).fill(noise, cv::RNG::NORMAL, 0, sigma);
    // Adding in float keeps negative noise from wrapping; the conversion to CV_8UC3 saturates into
    // 0..255 and writes through the row view, so only the neutral row of noisy differs from
    // picture.
    picture(row).convertTo(samples, CV_32FC3);
    picture.copyTo(noisy);
    cv::Mat(samples + noise).convertTo(noisy(row), CV_8UC3);
}

// The true patches shrunk by a quarter on each side.
cv::Mat insetBoxes(const renderedchart::Layout& chartLayout = layout())
{
    // Boxes as (x0, y0, x1, y1) in a 4x6 CV_16UC4 grid, patch k at row k / 6 and column k % 6; a
    // patch 100 wide gives x0 = x + 25 and x1 = right edge - 25.
    cv::Mat boxes(4, 6, CV_16UC4);
    for (int k = 0; k < renderedchart::kPatches; ++k) {
        const cv::Rect& p = chartLayout.patches[k];
        boxes.at<cv::Vec4w>(k / 6, k % 6)
            = cv::Vec4w(p.x + p.width / 4, p.y + p.height / 4, p.br().x - p.width / 4, p.br().y - p.height / 4);
    }
    return boxes;
}

double chroma(double a, double b)
{
    return std::hypot(a, b);
}

TEST(ColorCheck, gradesTheChartOnTheBoxesTheFinderFound)
{
    const cv::Mat picture = chart(renderedchart::referenceCodes());
    cv::Rect roi = layout().frame;
    cv::Mat patches;
    // roi is passed as a variable because kvtGetColorPatches takes it by reference.
    ASSERT_EQ(kvtGetColorPatches(picture, roi, patches), 1);
    KvtColorChecker cc;
    ASSERT_EQ(kvtCheckColor(picture, patches, &cc), &cc);

    // Channel 1 of each patch's distance is compared with the Delta E fields below, and channel 0
    // never exceeds it.
    ASSERT_EQ(cc.distance.type(), CV_32FC3);
    ASSERT_EQ(cc.distance.size(), cv::Size(6, 4));
    EXPECT_LT(cc.meanDeltaE, 1.0f);
    for (int k = 0; k < renderedchart::kPatches; ++k) {
        const cv::Vec3f d = cc.distance.at<cv::Vec3f>(k / 6, k % 6);
        if (k != 12 && k != 17) { // outside sRGB: drawn clipped
            EXPECT_LT(d[1], 1.0f) << "patch " << k;
        }
        EXPECT_LE(d[0], d[1]);
        EXPECT_LE(d[1], cc.maxDeltaE);
        EXPECT_GE(d[1], cc.minDeltaE);
    }

    // Saturation: the mean chroma of the drawn colour patches, clipping and
    // all, over the mean reference chroma.
    double drawn = 0, reference = 0;
    // Patches 0 to 17 are the coloured ones; a ratio of chroma sums equals the ratio of their
    // means, given in percent.
    for (int k = 0; k < 18; ++k) {
        const cv::Vec3d lab = renderedchart::labOfLinear(renderedchart::linearRgb(k));
        drawn += chroma(lab[1], lab[2]);
        reference += chroma(lab_GretagMacbeth[k][1], lab_GretagMacbeth[k][2]);
    }
    EXPECT_NEAR(cc.saturation, 100 * drawn / reference, 0.5);
}

TEST(ColorCheck, whiteBalanceIsTheLargestChromaErrorOfTheNeutralRow)
{
    struct Case {
        double redGain, blueGain;
    };
    // One warm and one cool cast, applied to red and blue in linear light.
    for (const Case& c : {Case {1.15, 0.87}, Case {0.9, 1.1}}) {
        SCOPED_TRACE(testing::Message() << "gains " << c.redGain << ", " << c.blueGain);
        double truth = 0;
        // The expected value: the largest a*b* distance from the reference over neutral patches 18
        // to 23, from the exact cast colours.
        for (int k = 18; k < 24; ++k) {
            const cv::Vec3d lab
                = renderedchart::labOfLinear(renderedchart::linearRgb(k).mul(cv::Vec3d(c.redGain, 1, c.blueGain)));
            truth = std::max(truth, chroma(lab[1] - lab_GretagMacbeth[k][1], lab[2] - lab_GretagMacbeth[k][2]));
        }
        KvtColorChecker cc;
        kvtCheckColor(chart(renderedchart::referenceCodes(c.redGain, c.blueGain)), insetBoxes(), &cc);
        // 0.6 allows for 8-bit rounding of the drawn codes.
        EXPECT_NEAR(cc.grayMaxDeltaC, truth, 0.6);
        EXPECT_LE(cc.grayMinDeltaC, cc.grayMaxDeltaC);
    }
}

TEST(ColorCheck, toneCurveAndExposureOfTheNeutralRow)
{
    struct Case {
        const char* name;
        std::function<double(double)> code; // from the reference code
        double gamma, exposure; // NaN: not checked
    };
    const double any = std::nan("");
    // power(k) maps reference code c to 255 * (c / 255)^k, whose log-log slope is k; the expected
    // gamma is 1 / k, the inverse of gammaSlope.
    auto power = [](double k) { return [k](double c) { return 255 * std::pow(c / 255, k); }; };
    const Case cases[] = {
        {"power 0.8", power(0.8), 1 / 0.8, any},
        {"power 1.25", power(1.25), 1 / 1.25, any},
        {"power 1/2.2", power(1 / 2.2), 2.2, any},
        {"half the codes: one stop under", [](double c) { return c / 2; }, 1.0, -1.0},
        // White and neutral 8 clip at 255 and are left out of the fit.
        {"1.4 times the codes, clipped", [](double c) { return std::min(255.0, 1.4 * c); }, 1.0, std::log2(1.4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Codes codes = renderedchart::referenceCodes();
        for (int k = 18; k < 24; ++k)
            for (int ch = 0; ch < 3; ++ch)
                codes[k][ch] = uchar(std::lround(c.code(rgb_GretagMacbeth[k][ch])));
        KvtColorChecker cc;
        kvtCheckColor(chart(codes), insetBoxes(), &cc);
        EXPECT_TRUE(cc.toneCurveValid) << cc.toneCurveFailure;
        // Gamma within 2 percent of the expected value.
        EXPECT_NEAR(1 / cc.gammaSlope, c.gamma, 0.02 * c.gamma);
        if (!std::isnan(c.exposure)) {
            EXPECT_NEAR(cc.exposureError, c.exposure, 0.02);
        }
        // Darkest first: the reference black (52, 52, 52) leads.
        ASSERT_EQ(cc.logReference.size(), 6u);
        // logReference holds log10 of reference grey over 255, darkest first.
        EXPECT_FLOAT_EQ(cc.logReference[0], std::log10(52.0f / 255));
    }
}

TEST(ColorCheck, aGreyRowWithoutToneCurveHasNoGammaOrExposure)
{
    // Failure texts are compared whole, so any change of wording must be made here too.
    const std::string clipped = "fewer than 3 of grey patches 20-23 lie strictly between 0 and 255";
    const std::string notRising = "grey patches 20-23 do not rise from black to white well above their noise";
    // The least-squares slope of log10(grey) over log10(reference grey) of
    // the neutral patches 19 to 22, whose reference greys are 200, 160, 122
    // and 85: one code per patch, 128 up to 131.
    double meanX = 0, meanY = 0, sxy = 0, sxx = 0;
    const double references[] = {85, 122, 160, 200};
    for (int i = 0; i < 4; ++i) {
        meanX += std::log10(references[i]) / 4;
        meanY += std::log10(128.0 + i) / 4;
    }
    for (int i = 0; i < 4; ++i) {
        sxy += (std::log10(references[i]) - meanX) * (std::log10(128.0 + i) - meanY);
        sxx += std::pow(std::log10(references[i]) - meanX, 2);
    }
    const std::string implausible
        = cv::format("the grey patches give gamma %.2f, outside the 0.2 to 5 of cameras", sxx / sxy);
    struct Case {
        const char* name;
        std::function<uchar(int)> code; // of neutral patch 18 (white) to 23 (black)
        std::string failure;
    };
    auto scaled = [](int k, double gain, double offset) {
        // The reference green code times gain plus offset, saturated to 0..255.
        return cv::saturate_cast<uchar>(gain * rgb_GretagMacbeth[k][1] + offset);
    };
    const Case cases[] = {
        {"flat mid grey", [](int) { return uchar(128); }, notRising},
        {"white to black reversed", [&](int k) { return scaled(41 - k, 1, 0); }, notRising},
        {"overexposed: all but black at 255", [&](int k) { return scaled(k, 3, 0); }, clipped},
        {"crushed: the darker half at 0", [&](int k) { return scaled(k, 1, -130); }, clipped},
        {"all black", [](int) { return uchar(0); }, clipped},
        {"inner greys 131 down to 128", [](int k) { return uchar(150 - k); }, implausible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Codes codes = renderedchart::referenceCodes();
        for (int k = 18; k < 24; ++k)
            codes[k] = cv::Vec3b::all(c.code(k));
        KvtColorChecker cc;
        // Nonzero leftovers show that a failed tone curve resets both to 0.
        cc.gammaSlope = cc.exposureError = 7; // left from an earlier grading
        kvtCheckColor(chart(codes), insetBoxes(), &cc);
        EXPECT_FALSE(cc.toneCurveValid);
        EXPECT_EQ(cc.toneCurveFailure, c.failure);
        EXPECT_EQ(cc.gammaSlope, 0);
        EXPECT_EQ(cc.exposureError, 0);
        // The 2 passed to kvtToneCurveText is a precision; the failure text is shown in
        // parentheses.
        EXPECT_EQ(kvtToneCurveText(cc, 2).gamma, "n/a (" + c.failure + ")");
        EXPECT_EQ(kvtToneCurveText(cc, 2).exposure, "n/a (" + c.failure + ")");
        EXPECT_EQ(cc.logCaptured.size(), 6u); // the measured greys are still charted
    }
}

// A grey row of one level reads as a tone curve only by the noise on it:
// no seed may give a gamma, however its patch means happen to fall. Nor
// may a row dithered between two codes with shares that rise by patch.
TEST(ColorCheck, aNoisyFlatGreyRowHasNoGamma)
{
    Codes flat = renderedchart::referenceCodes();
    for (int k = 18; k < 24; ++k)
        flat[k] = cv::Vec3b::all(128);
    const cv::Mat picture = smallChart(flat), boxes = insetBoxes(smallLayout());
    cv::Mat noisy;
    for (int seed = 0; seed < 100; ++seed) {
        // sigma cycles through 1 to 5 as the seed goes from 0 to 99.
        const double sigma = 1 + seed % 5;
        withNoisyGreys(picture, sigma, uint64_t(seed), noisy);
        KvtColorChecker cc;
        kvtCheckColor(noisy, boxes, &cc);
        EXPECT_FALSE(cc.toneCurveValid) << "seed " << seed << ", noise " << sigma << ": gamma " << 1 / cc.gammaSlope;
    }

    cv::Mat dithered = picture.clone();
    cv::RNG rng(36);
    for (int k = 18; k < 24; ++k) {
        // Share 1 at white (patch 18, all 129) down to 0 at black (patch 23, all 128), so patch
        // means rise by less than a code.
        const double share = (23 - k) / 5.0; // of 129 among 128, rising from black to white
        cv::Mat patch = dithered(smallLayout().patches[k]);
        for (int y = 0; y < patch.rows; ++y)
            for (int x = 0; x < patch.cols; ++x)
                patch.at<cv::Vec3b>(y, x) = cv::Vec3b::all(rng.uniform(0.0, 1.0) < share ? 129 : 128);
    }
    KvtColorChecker cc;
    kvtCheckColor(dithered, boxes, &cc);
    EXPECT_FALSE(cc.toneCurveValid) << "gamma " << 1 / cc.gammaSlope;
}

// The neutral row drawn with known gammas, under seeded noise.
TEST(ColorCheck, gammaOfANoisyChartIsStillMeasured)
{
    // Five gammas by three noise levels; codes are 255 * (reference / 255)^(1 / gamma), so 1 /
    // gammaSlope should come back as gamma.
    for (double gamma : {0.45, 0.7, 1.0, 1.5, 2.2})
        for (double sigma : {1.0, 2.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << "gamma " << gamma << ", noise " << sigma);
            Codes codes = renderedchart::referenceCodes();
            for (int k = 18; k < 24; ++k)
                for (int ch = 0; ch < 3; ++ch)
                    codes[k][ch] = uchar(std::lround(255 * std::pow(rgb_GretagMacbeth[k][ch] / 255.0, 1 / gamma)));
            cv::Mat noisy;
            withNoisyGreys(smallChart(codes), sigma, uint64_t(gamma * 100 + sigma), noisy);
            KvtColorChecker cc;
            kvtCheckColor(noisy, insetBoxes(smallLayout()), &cc);
            ASSERT_TRUE(cc.toneCurveValid) << cc.toneCurveFailure;
            EXPECT_NEAR(1 / cc.gammaSlope, gamma, 0.02 * gamma);
        }
}

TEST(ColorCheck, aSecondRunReplacesTheLogsAndWritesTheFit)
{
    const cv::Mat picture = chart(renderedchart::referenceCodes());
    KvtColorChecker cc;
    LogCapture capture;
    kvtCheckColor(picture, insetBoxes(), &cc);
    kvtCheckColor(picture, insetBoxes(), &cc);
    EXPECT_EQ(cc.logCaptured.size(), 6u);
    EXPECT_EQ(cc.logReference.size(), 6u);
    // rfind with position 0 is a starts-with test: the log begins with the second run's fit, not
    // the first's.
    EXPECT_EQ(capturedLog().rfind("gamma[1]: ", 0), 0u) << capturedLog();
    EXPECT_NE(capturedLog().find("\ngamma[4]: "), std::string::npos);
    EXPECT_NE(capturedLog().find("\nalpha = "), std::string::npos);
}

TEST(ColorCheck, refusesWhatIsNotAChartOfTwentyFourBoxes)
{
    const cv::Mat picture = chart(renderedchart::referenceCodes());
    cv::Mat emptyBox = insetBoxes();
    // x1 equal to x0: an empty box.
    emptyBox.at<cv::Vec4w>(2, 3)[2] = emptyBox.at<cv::Vec4w>(2, 3)[0];
    cv::Mat swapped = insetBoxes();
    // Swapping y0 and y1 puts the top below the bottom.
    std::swap(swapped.at<cv::Vec4w>(1, 1)[1], swapped.at<cv::Vec4w>(1, 1)[3]);
    cv::Mat outside = insetBoxes();
    // y1 of 701 lies below the 700-row picture.
    outside.at<cv::Vec4w>(3, 5)[3] = 701;
    cv::Mat intBoxes;
    insetBoxes().convertTo(intBoxes, CV_32S);
    cv::Mat grey, deep;
    cv::extractChannel(picture, grey, 0);
    picture.convertTo(deep, CV_16U);
    struct Case {
        cv::Mat img, patches;
        const char* message;
    };
    const Case cases[] = {
        {picture, cv::Mat(5, 7, CV_16UC4, cv::Scalar(1, 1, 9, 9)), "ColorChecker needs a 4x6 patch grid, got 5x7"},
        {picture, cv::Mat(6, 4, CV_16UC4, cv::Scalar(1, 1, 9, 9)), "ColorChecker needs a 4x6 patch grid, got 6x4"},
        {picture, cv::Mat(), "ColorChecker needs a 4x6 patch grid, got 0x0"},
        {picture, intBoxes, "ColorChecker patch boxes must be 16-bit"},
        {grey, insetBoxes(), "ColorChecker needs an 8-bit 3-channel picture"},
        {deep, insetBoxes(), "ColorChecker needs an 8-bit 3-channel picture"},
        {picture, emptyBox, "ColorChecker patch (2, 3) box"},
        {picture, swapped, "ColorChecker patch (1, 1) box"},
        {picture, outside, "ColorChecker patch (3, 5) box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        KvtColorChecker cc;
        // Preset values checked after the throw show that a refused call writes nothing into cc.
        cc.meanDeltaE = 42;
        try {
            kvtCheckColor(c.img, c.patches, &cc);
            ADD_FAILURE() << "no exception";
        } catch (const cv::Exception& e) {
            // A prefix match: the box messages may go on with details after the patch position.
            EXPECT_EQ(e.err.rfind(c.message, 0), 0u) << e.err;
        }
        EXPECT_EQ(cc.meanDeltaE, 42);
        EXPECT_TRUE(cc.distance.empty());
    }
}

TEST(SinglePatch, gradesARegionAgainstItsTypesReference)
{
    const cv::Mat picture = chart(renderedchart::referenceCodes());
    auto inside = [](int k) {
        const cv::Rect& p = layout().patches[k];
        // 20 pixels in from each side, clear of the patch edges.
        return cv::Rect(p.x + 20, p.y + 20, p.width - 40, p.height - 40);
    };
    struct Case {
        int type;
        cv::Rect roi;
        int patchIndex; // -1: refused
    };
    const Case cases[] = {
        {0, inside(0), 0},
        {1, inside(1), 1},
        {2, inside(2), 2},
        {3, inside(3), 3},
        {4, inside(21), 21},
        {7, inside(21), 21}, // above 4: still the neutral search
        // Neutral 6.5 is nearer neutral 8 in chroma alone; the search goes
        // by Delta E, so it is matched to its own lightness.
        {4, inside(20), 20},
        {-1, inside(0), -1},
        {0, cv::Rect(100, 100, 0, 10), -1},
        {4, cv::Rect(100, 100, 10, -1), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.roi);
        KvtColorChecker cc;
        // Preset so that the neutral search can be seen to leave saturation alone.
        cc.saturation = 55;
        KvtColorChecker* result = kvtCheckSFS(picture, c.roi, c.type, &cc);
        if (c.patchIndex < 0) {
            EXPECT_EQ(result, nullptr);
            // Refused calls leave the default patchIndex 0 and an empty lab.
            EXPECT_EQ(cc.patchIndex, 0);
            EXPECT_TRUE(cc.lab.empty());
            continue;
        }
        ASSERT_EQ(result, &cc);
        EXPECT_EQ(cc.patchIndex, c.patchIndex);
        EXPECT_LT(cc.meanDeltaE, 1.0f);
        // A single 1x1 distance, so minimum, mean and maximum coincide.
        EXPECT_EQ(cc.minDeltaE, cc.maxDeltaE);
        EXPECT_EQ(cc.minDeltaC, cc.meanDeltaC);
        EXPECT_EQ(cc.distance.size(), cv::Size(1, 1));
        if (c.type < 4) {
            EXPECT_NEAR(cc.saturation, 100, 3);
        } else {
            EXPECT_EQ(cc.saturation, 55); // the neutral search leaves it
        }
    }
}

TEST(SinglePatch, logsItsCallAndRefusesARegionOutsideThePicture)
{
    const cv::Mat picture = chart(renderedchart::referenceCodes());
    KvtColorChecker cc;
    LogCapture capture;
    EXPECT_THROW(kvtCheckSFS(picture, cv::Rect(990, 690, 20, 20), 2, &cc), cv::Exception);
    EXPECT_THROW(kvtCheckSFS(picture, cv::Rect(-5, 10, 20, 20), 2, &cc), cv::Exception);
    // The log line comes from the first call, written before its region is refused.
    EXPECT_EQ(capturedLog().substr(0, capturedLog().find('\n') + 1), "kvtCheckSFS: type=2, roi=(990, 690, 20, 20)\n");
}

TEST(SinglePatch, namesAndReferenceValues)
{
    EXPECT_STREQ(kvtGetSFSName(0), "Dark Skin");
    EXPECT_STREQ(kvtGetSFSName(3), "Foliage(Green)");
    EXPECT_STREQ(kvtGetSFSName(4), "Gray(White)");
    EXPECT_STREQ(kvtGetSFSName(7), "Gray(White)");
    EXPECT_STREQ(kvtGetSFSName(-1), "");

    float L = 1, a = 2, b = 3;
    // Indices outside 0 to 23 return 0 and leave L, a and b as they were.
    EXPECT_EQ(kvtGetCabValues(24, L, a, b), 0);
    EXPECT_EQ(kvtGetCabValues(-1, L, a, b), 0);
    EXPECT_EQ(cv::Vec3f(L, a, b), cv::Vec3f(1, 2, 3));
    EXPECT_EQ(kvtGetCabValues(23, L, a, b), 1);
    EXPECT_EQ(cv::Vec3f(L, a, b), cv::Vec3f(20.461f, -0.079f, -0.973f));
    const float lab[3] = {50, 3, -4};
    // For a* 3 and b* -4 the result is 5, the a*b* chroma.
    EXPECT_FLOAT_EQ(COLOR_CF(lab), 5);
}

TEST(PolyFit, recoversAnExactQuadraticAndRefusesWrongShapes)
{
    cv::Mat x(10, 1, CV_32F), y(10, 1, CV_32F);
    for (int i = 0; i < 10; ++i) {
        // x runs from -3 to 6, with y an exact quadratic, so the fit must recover 2, -3 and 0.5.
        x.at<float>(i) = float(i) - 3;
        y.at<float>(i) = 2 - 3 * x.at<float>(i) + 0.5f * x.at<float>(i) * x.at<float>(i);
    }
    cv::Mat coeffs(3, 1, CV_32F);
    kvtPolyFit(x, y, coeffs, 2);
    EXPECT_NEAR(coeffs.at<float>(0), 2, 1e-3);
    EXPECT_NEAR(coeffs.at<float>(1), -3, 1e-3);
    EXPECT_NEAR(coeffs.at<float>(2), 0.5, 1e-4);

    // Two rows where order + 1 is 3: the shape check throws with the fixed message.
    cv::Mat tooShort(2, 1, CV_32F);
    try {
        kvtPolyFit(x, y, tooShort, 2);
        ADD_FAILURE() << "no exception";
    } catch (const cv::Exception& e) {
        EXPECT_EQ(e.err,
                  "(src_x.rows>0)&&(src_y.rows>0)&&(src_x.cols==1)&&(src_y.cols==1) "
                  "&&(dst.cols==1)&&(dst.rows==(order+1))&&(order>=1)");
    }
}

} // namespace
