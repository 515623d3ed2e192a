#include "colorchecker/colorcheck.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

#include "colorchecker/labreference.h"
#include "colorchecker/patchcolour.h"
#include "kvt/log.h"
#include "kvt/matutil.h"

namespace {

constexpr int kChartRows = 4;
constexpr int kChartColumns = 6;
constexpr int kNeutralRow = 3;
// Converts a ratio of log10 values into f-stops (1 / log10 2, as the figure
// has always been given).
constexpr float kStopsPerDecade = 3.32f;
// A line through two points fits anything.
constexpr size_t kMinToneCurvePatches = 3;
// Each fitted grey must rise above the one before by this many times the
// deviation of the two patches' greys taken together: steps lost in the
// noise make a noisy flat row look like a tone curve.
constexpr double kMinRiseToNoise = 2;
// The gammas a camera's tone curve has, from a linear sensor shown on a
// display's curve (about 0.45) to a flat log curve, with room beyond both.
constexpr double kMinGamma = 0.2;
constexpr double kMaxGamma = 5;

void requireChartGrid(const cv::Mat& patches)
{
    if (patches.rows != kChartRows || patches.cols != kChartColumns)
        CV_Error(cv::Error::StsBadArg,
                 cv::format("ColorChecker needs a %dx%d patch grid, got %dx%d", kChartRows, kChartColumns, patches.rows,
                            patches.cols));
}

// The neutral row's reference codes as 8-bit greys, white first.
std::vector<double> referenceGreys()
{
    cv::Mat codes(1, kChartColumns, CV_8UC3, const_cast<uint8_t*>(rgb_GretagMacbeth[kNeutralRowFirstPatch]));
    cv::Mat greys;
    cv::cvtColor(codes, greys, cv::COLOR_BGR2GRAY);
    return std::vector<double>(greys.begin<uint8_t>(), greys.end<uint8_t>());
}

// Entries (darkest first) of the neutral greys that the tone curve is fitted
// over, or empty with the reason there is no curve to fit. Black and white
// are left out: they are the first to clip. Greys at either end of the
// 8-bit range are clipped too: they tell nothing of the curve, and the log
// of 0 is -inf.
std::vector<int> toneCurvePatches(const std::vector<double>& greys, const std::vector<double>& deviations,
                                  std::string* failure)
{
    std::vector<int> fitted;
    for (int k = 1; k <= kChartColumns - 2; ++k)
        if (greys[k] > 0 && greys[k] < 255)
            fitted.push_back(k);
    if (fitted.size() < kMinToneCurvePatches) {
        *failure = "fewer than 3 of grey patches 20-23 lie strictly between 0 and 255";
        return {};
    }
    for (size_t i = 1; i < fitted.size(); ++i) {
        const int darker = fitted[i - 1], lighter = fitted[i];
        const double noise = std::hypot(deviations[darker], deviations[lighter]);
        if (!(greys[lighter] - greys[darker] > kMinRiseToNoise * noise)) {
            *failure = "grey patches 20-23 do not rise from black to white well above their noise";
            return {};
        }
    }
    return fitted;
}

void fitToneCurve(const cv::Mat& means, const cv::Mat& deviations, KvtColorChecker* cc)
{
    cc->gammaSlope = cc->gammaOffset = cc->exposureError = 0;
    cc->toneCurveValid = false;
    cc->toneCurveFailure.clear();

    // Darkest first: neutral patch j goes to entry 5 - j.
    const std::vector<double> whiteFirst = referenceGreys();
    std::vector<double> capGrey(kChartColumns), capDeviation(kChartColumns), refGrey(kChartColumns);
    std::vector<float> cap(kChartColumns), ref(kChartColumns);
    for (int j = 0; j < kChartColumns; ++j) {
        const int k = kChartColumns - 1 - j;
        capGrey[k] = kvtGreyOfMean(means.at<cv::Vec3d>(kNeutralRow, j));
        capDeviation[k] = deviations.at<double>(kNeutralRow, j);
        refGrey[k] = whiteFirst[j];
        cap[k] = float(std::log10(capGrey[k] / 255));
        ref[k] = float(std::log10(refGrey[k] / 255));
    }
    cc->logCaptured = cap;
    cc->logReference = ref;

    const auto notAvailable = [cc](const std::string& why) {
        cc->gammaSlope = cc->gammaOffset = 0;
        cc->toneCurveFailure = why;
        if (kvtLog)
            kvtLog("gamma: n/a (%s)\n", why.c_str());
    };
    std::string failure;
    const std::vector<int> fitted = toneCurvePatches(capGrey, capDeviation, &failure);
    if (fitted.empty())
        return notAvailable(failure);

    const int n = int(fitted.size());
    cv::Mat a(n, 2, CV_32F), b(n, 1, CV_32F);
    for (int i = 0; i < n; ++i) {
        const int k = fitted[i];
        a.at<float>(i, 0) = ref[k];
        a.at<float>(i, 1) = 1.0f;
        b.at<float>(i) = cap[k];
        if (kvtLog)
            kvtLog("gamma[%d]: %f, %f, slope: %f\n", k, double(cap[k]), double(ref[k]), double(ref[k] / cap[k]));
    }
    cv::Mat fit;
    cv::solve(a, b, fit, cv::DECOMP_SVD);
    cc->gammaSlope = fit.at<float>(0);
    cc->gammaOffset = fit.at<float>(1);
    if (kvtLog)
        kvtLog("alpha = %f, beta = %f\n", double(cc->gammaSlope), double(cc->gammaOffset));
    const double gamma = 1 / double(cc->gammaSlope);
    if (!(gamma >= kMinGamma && gamma <= kMaxGamma))
        return notAvailable(cv::format("the grey patches give gamma %.2f, outside the %.1f to %.0f of cameras", gamma,
                                       kMinGamma, kMaxGamma));

    float stops = 0;
    for (int k : fitted) {
        const float logRatio = float(std::log10(capGrey[k])) - float(std::log10(refGrey[k]));
        stops += logRatio / (1.0f / cc->gammaSlope);
    }
    cc->exposureError = stops / float(n) * kStopsPerDecade;
    cc->toneCurveValid = true;
}

} // namespace

KvtColorChecker* kvtCheckColor(const cv::Mat& img, const cv::Mat& patches, KvtColorChecker* cc)
{
    requireChartGrid(patches);
    const cv::Mat means = kvtMeasurePatchMeans(img, patches);
    const cv::Mat deviations = kvtMeasurePatchGreyDeviations(img, patches);
    cc->lab = kvtLabOfMeans(means, getMatMax(img));
    getColorDistance(cc->lab, 0, cc->distance);
    kvtSetDistanceRange(cc->distance, cc);

    cv::Mat neutralDeltaC;
    cv::extractChannel(cc->distance.row(kNeutralRow), neutralDeltaC, 0);
    double lo, hi;
    cv::minMaxLoc(neutralDeltaC, &lo, &hi);
    cc->grayMinDeltaC = float(lo);
    cc->grayMaxDeltaC = float(hi);

    fitToneCurve(means, deviations, cc);

    const cv::Scalar chroma = cv::mean(getSaturation(cc->lab, 0).rowRange(0, kNeutralRow));
    cc->saturation = float(chroma[0] / chroma[1] * 100);
    return cc;
}

KvtToneCurveText kvtToneCurveText(const KvtColorChecker& cc, int decimals)
{
    if (!cc.toneCurveValid) {
        const std::string notAvailable = "n/a (" + cc.toneCurveFailure + ")";
        return {notAvailable, notAvailable};
    }
    return {cv::format("%.*f f-stops", decimals, double(cc.exposureError)),
            cv::format("%.*f(1/%.*f)", decimals, double(1 / cc.gammaSlope), decimals, double(cc.gammaSlope))};
}
