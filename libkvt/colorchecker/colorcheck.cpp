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

void fitToneCurve(const cv::Mat& means, KvtColorChecker* cc)
{
    const std::vector<double> refGrey = referenceGreys();
    std::vector<double> capGrey(kChartColumns);
    // Darkest first: neutral patch j goes to entry 5 - j.
    std::vector<float> cap(kChartColumns), ref(kChartColumns);
    for (int j = 0; j < kChartColumns; ++j) {
        capGrey[j] = kvtGreyOfMean(means.at<cv::Vec3d>(kNeutralRow, j));
        cap[kChartColumns - 1 - j] = float(std::log10(capGrey[j] / 255));
        ref[kChartColumns - 1 - j] = float(std::log10(refGrey[j] / 255));
    }
    cc->logCaptured = cap;
    cc->logReference = ref;

    // Black and white are left out: they are the first to clip.
    cv::Mat a(4, 2, CV_32F), b(4, 1, CV_32F);
    for (int k = 1; k <= 4; ++k) {
        a.at<float>(k - 1, 0) = ref[k];
        a.at<float>(k - 1, 1) = 1.0f;
        b.at<float>(k - 1) = cap[k];
        if (kvtLog)
            kvtLog("gamma[%d]: %f, %f, slope: %f\n", k, double(cap[k]), double(ref[k]), double(ref[k] / cap[k]));
    }
    cv::Mat fit;
    cv::solve(a, b, fit, cv::DECOMP_SVD);
    cc->gammaSlope = fit.at<float>(0);
    cc->gammaOffset = fit.at<float>(1);
    if (kvtLog)
        kvtLog("alpha = %f, beta = %f\n", double(cc->gammaSlope), double(cc->gammaOffset));

    float stops = 0;
    for (int j = 1; j <= 4; ++j) {
        const float logRatio = float(std::log10(capGrey[j])) - float(std::log10(refGrey[j]));
        stops += logRatio / (1.0f / cc->gammaSlope);
    }
    cc->exposureError = stops / 4 * kStopsPerDecade;
}

} // namespace

KvtColorChecker* kvtCheckColor(const cv::Mat& img, const cv::Mat& patches, KvtColorChecker* cc)
{
    requireChartGrid(patches);
    const cv::Mat means = kvtMeasurePatchMeans(img, patches);
    cc->lab = kvtLabOfMeans(means, getMatMax(img));
    getColorDistance(cc->lab, 0, cc->distance);
    kvtSetDistanceRange(cc->distance, cc);

    cv::Mat neutralDeltaC;
    cv::extractChannel(cc->distance.row(kNeutralRow), neutralDeltaC, 0);
    double lo, hi;
    cv::minMaxLoc(neutralDeltaC, &lo, &hi);
    cc->grayMinDeltaC = float(lo);
    cc->grayMaxDeltaC = float(hi);

    fitToneCurve(means, cc);

    const cv::Scalar chroma = cv::mean(getSaturation(cc->lab, 0).rowRange(0, kNeutralRow));
    cc->saturation = float(chroma[0] / chroma[1] * 100);
    return cc;
}
