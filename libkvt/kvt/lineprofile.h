#pragma once

#include <opencv2/core.hpp>

// The levels along one row or one column of a picture, per colour.
struct KvtLineProfile {
    cv::Mat level[3]; // red, green, blue: 1 x n CV_8U rows, in order along the line
    double mean[3] = {}; // red, green, blue
    double stddev[3] = {}; // red, green, blue
};

// Row y (vertical false, left to right) or column x (vertical true, top to
// bottom) of an 8-bit BGR or BGRA picture; only the coordinate the direction
// uses is read. A line outside the picture throws cv::Exception.
KvtLineProfile* kvtGetLineProfile(const cv::Mat& bgr, bool vertical, int x, int y, KvtLineProfile* profile);
