/*
 * Finds the lowest and highest sample across all channels at once, then the per-channel means,
 * keeping at most four channels' averages.
 */
#include "kvt/samplestats.h"

#include <algorithm>

KvtSampleStats kvtSampleStats(const cv::Mat& samples)
{
    KvtSampleStats stats;
    if (samples.empty())
        return stats;
    cv::minMaxLoc(samples.reshape(1), &stats.lowest, &stats.highest);
    const cv::Scalar mean = cv::mean(samples);
    stats.channels = std::min(samples.channels(), 4);
    for (int c = 0; c < stats.channels; ++c)
        stats.mean[c] = mean[c];
    return stats;
}
