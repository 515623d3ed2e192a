#pragma once

#include <opencv2/core.hpp>

#include <algorithm>

// Channel index of every KvtHist array.
enum KvtHistChannel {
    KVT_HIST_RED = 0,
    KVT_HIST_GREEN,
    KVT_HIST_BLUE,
    KVT_HIST_GRAY,
    KVT_HIST_SATURATION,
    KVT_HIST_CHANNELS
};

struct KvtHist {
    int width = 0;
    int height = 0;
    cv::Mat hist[KVT_HIST_CHANNELS]; // 1 x 256 CV_32F rows: bin k counts values in [k, k+1)
    float mean[KVT_HIST_CHANNELS] = {};
    float stddev[KVT_HIST_CHANNELS] = {};
    float max[KVT_HIST_CHANNELS] = {};
    float min[KVT_HIST_CHANNELS] = {};
};

struct KvtHistStat {
    float overExposure = 0; // share of pixels whose grey level is >= overThreshold
    float underExposure = 0; // share of pixels whose grey level is < underThreshold
    int overThreshold = 0;
    int underThreshold = 0;
};

// Histograms and statistics of an 8-bit BGR (or BGRA) picture: red, green,
// blue, grey and HSV saturation, the last two exactly as cv::cvtColor's
// COLOR_BGR2GRAY and COLOR_BGR2HSV give them. Other pictures throw
// cv::Exception.
KvtHist* kvtCalcHist(const cv::Mat& bgr, KvtHist* hist);

// Over- and under-exposure shares from the grey histogram. Thresholds are
// taken as typed; bins that do not exist count nothing, so an
// over-exposure threshold of 0 or below counts every pixel and one above 255
// none, an under-exposure threshold of 0 or below none and one above 255
// every pixel.
KvtHistStat* kvtAnalyzeHist(const KvtHist& hist, KvtHistStat* stat);

// Sum of bins[from] to bins[to - 1] of n bins; the range is clipped to the
// bins that exist, so any from and to are safe.
template <class Bin>
double kvtSumBins(const Bin* bins, int n, int from, int to)
{
    double sum = 0;
    for (int k = std::max(from, 0); k < std::min(to, n); ++k)
        sum += double(bins[k]);
    return sum;
}
