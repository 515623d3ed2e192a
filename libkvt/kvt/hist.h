#pragma once

#include <opencv2/core.hpp>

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

// Histograms and statistics of an 8-bit BGR picture: red, green, blue, grey
// and HSV saturation. OpenCV exceptions reach the caller.
KvtHist* kvtCalcHist(const cv::Mat& bgr, KvtHist* hist);

// Over- and under-exposure shares from the grey histogram. Thresholds
// outside the 256 bins count no pixel.
KvtHistStat* kvtAnalyzeHist(const KvtHist& hist, KvtHistStat* stat);
