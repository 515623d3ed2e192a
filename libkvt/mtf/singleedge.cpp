#include "mtf/singleedge.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The step between the ends must exceed this many times its uncertainty.
constexpr double kMinStepToNoise = 10;
// A second peak counts from this share of the main one, when the line
// spread dips between them to under kMaxDip of it and it stands out of the
// dip by kMinPeakToNoise times their noise.
constexpr float kMinSecondPeak = 0.25f;
constexpr float kMaxDip = 0.5f;
constexpr double kMinPeakToNoise = 6;
// The line spread is smoothed over three quarters of a pixel before its
// peaks are looked for: enough to merge the few separate code steps that a
// faint edge makes in a noise-free profile, little enough to keep apart two
// edges of a pixel's blur 5 pixels apart.
constexpr double kPeakSmoothingBins = 3;
// The smoothing's reach to either side: three deviations.
constexpr int kSmoothingReach = static_cast<int>(3 * kPeakSmoothingBins);

struct Level {
    double mean;
    double variance; // of one sample
    double varianceOfMean; // infinite when the samples cannot tell
};

Level levelOf(const KvtProfileEnd& end)
{
    if (end.count < 2)
        return {0, 0, std::numeric_limits<double>::infinity()};
    const double n = double(end.count), mean = end.sum / n;
    const double variance = std::max(0.0, (end.sumOfSquares - n * mean * mean) / (n - 1));
    return {mean, variance, variance / n};
}

cv::Mat smoothed(const cv::Mat& row)
{
    cv::Mat out;
    cv::GaussianBlur(row, out, cv::Size(2 * kSmoothingReach + 1, 1), kPeakSmoothingBins, 0, cv::BORDER_CONSTANT);
    return out;
}

// The squares of the weights with which the smoothed line spread sums the
// profile's bins: the central difference and the smoothing taken together.
cv::Mat squaredSpreadWeights()
{
    const int reach = kSmoothingReach + 1;
    cv::Mat impulse = cv::Mat::zeros(1, 2 * reach + 1, CV_32F);
    impulse.at<float>(reach) = 1;
    cv::Mat difference;
    cv::filter2D(impulse, difference, -1, cv::Matx13f(-0.5f, 0.0f, 0.5f), cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
    const cv::Mat weights = smoothed(difference);
    return weights.mul(weights);
}

// Whether the rising line spread holds a second peak beside its largest;
// noiseVariance is that of each of its bins. Within the smoothing's reach
// of either end the smoothing reads the profile's last bins over and over,
// so their noise is larger than noiseVariance says: peaks are looked for
// inside.
bool holdsTwoPeaks(const cv::Mat& rise, const cv::Mat& noiseVariance)
{
    const float* r = rise.ptr<float>();
    const float* v = noiseVariance.ptr<float>();
    const int begin = std::min(kSmoothingReach, rise.cols / 2), end = rise.cols - begin;
    const int main = int(std::max_element(r + begin, r + end) - r);
    const float peak = r[main];
    for (int direction : {-1, 1}) {
        int dip = main;
        for (int x = main + direction; x >= begin && x < end; x += direction) {
            if (r[x] < r[dip])
                dip = x;
            if (r[x] >= kMinSecondPeak * peak && r[dip] < kMaxDip * r[x]
                && r[x] - r[dip] > kMinPeakToNoise * std::sqrt(double(v[x]) + v[dip]))
                return true;
        }
    }
    return false;
}

} // namespace

KvtProfileEdges kvtProfileEdges(const KvtProfileEnd& first, const KvtProfileEnd& last, const cv::Mat& lsf,
                                const cv::Mat& samples)
{
    CV_Assert(lsf.type() == CV_32F && lsf.rows == 1 && samples.type() == CV_32F && samples.size() == lsf.size());
    const Level low = levelOf(first), high = levelOf(last);
    const double step = high.mean - low.mean;
    if (!(std::abs(step) > kMinStepToNoise * std::sqrt(low.varianceOfMean + high.varianceOfMean)))
        return KvtProfileEdges::None;

    // Each bin's mean scatters with the samples' variance over their number;
    // the noisier end stands for the whole profile.
    cv::Mat binVariance;
    cv::divide(std::max(low.variance, high.variance), cv::max(samples, 1.0f), binVariance);
    static const cv::Mat weights = squaredSpreadWeights();
    cv::Mat noiseVariance;
    cv::filter2D(binVariance, noiseVariance, -1, weights, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    return holdsTwoPeaks(smoothed(step > 0 ? lsf : cv::Mat(-lsf)), noiseVariance) ? KvtProfileEdges::Two
                                                                                  : KvtProfileEdges::One;
}
