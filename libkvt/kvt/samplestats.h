#pragma once

#include <opencv2/core.hpp>

// Range and averages of a frame's stored samples, as the picture's caption
// gives them: an engineer wants the file's own values, not the display's.
struct KvtSampleStats {
    double lowest = 0; // over every channel
    double highest = 0;
    int channels = 0; // averages given, at most 4
    double mean[4] = {};
};

// Zeros for an empty matrix.
KvtSampleStats kvtSampleStats(const cv::Mat& samples);
