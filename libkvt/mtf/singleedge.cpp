#include "mtf/singleedge.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The step between the ends must exceed this many times its uncertainty.
constexpr double kMinStepToNoise = 10;
// The main peak's lobe reaches as far as the spread stays above this share
// of the peak; beyond it no other peak may reach kMaxSecondPeak of it.
constexpr float kLobeFloor = 0.1f;
constexpr float kMaxSecondPeak = 0.25f;
// The peaks are looked for in the line spread smoothed over two pixels
// (eight bins): it keeps apart edges a few pixels apart but merges what
// one edge leaves in the profile, the ripple of the pixel grid in a short
// region and the separate steps of the few codes a faint edge crosses.
constexpr double kPeakSmoothingBins = 8;

struct Level {
    double mean;
    double varianceOfMean; // infinite when the samples cannot tell
};

Level levelOf(const KvtProfileEnd& end)
{
    if (end.count < 2)
        return {0, std::numeric_limits<double>::infinity()};
    const double n = double(end.count), mean = end.sum / n;
    const double variance = std::max(0.0, (end.sumOfSquares - n * mean * mean) / (n - 1));
    return {mean, variance / n};
}

// rise: the line spread function signed so that the step counts positive.
bool onePeakDominates(const std::vector<float>& rise)
{
    const auto peakAt = std::max_element(rise.begin(), rise.end());
    const float peak = *peakAt;
    const float floor = kLobeFloor * peak;
    auto lobeBegin = peakAt, lobeEnd = peakAt + 1;
    while (lobeBegin != rise.begin() && *(lobeBegin - 1) > floor)
        --lobeBegin;
    while (lobeEnd != rise.end() && *lobeEnd > floor)
        ++lobeEnd;
    const float before = lobeBegin == rise.begin() ? 0 : *std::max_element(rise.begin(), lobeBegin);
    const float after = lobeEnd == rise.end() ? 0 : *std::max_element(lobeEnd, rise.end());
    return std::max(before, after) < kMaxSecondPeak * peak;
}

} // namespace

bool kvtHoldsOneEdge(const KvtProfileEnd& first, const KvtProfileEnd& last, const cv::Mat& lsf)
{
    CV_Assert(lsf.type() == CV_32F && lsf.rows == 1);
    const Level low = levelOf(first), high = levelOf(last);
    const double step = high.mean - low.mean;
    if (!(std::abs(step) > kMinStepToNoise * std::sqrt(low.varianceOfMean + high.varianceOfMean)))
        return false;
    cv::Mat smooth;
    const int reach = int(3 * kPeakSmoothingBins);
    cv::GaussianBlur(step > 0 ? lsf : cv::Mat(-lsf), smooth, cv::Size(2 * reach + 1, 1), kPeakSmoothingBins, 0,
                     cv::BORDER_CONSTANT);
    return onePeakDominates(std::vector<float>(smooth.begin<float>(), smooth.end<float>()));
}
