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

// A line of many samples drawn `columns` wide shows, in each column, no more
// than the span from its lowest to its highest sample. For drawing, a line of
// more than 2 * columns samples is cut into `columns` equal runs and each run
// kept as its two extremes, in the order they come: the first at the run's
// start, the second at its middle. Shorter lines are kept as they are.
//
// kvtEnvelope gives the kept levels (CV_32F, one row) of a 1 x n row of
// levels; kvtEnvelopePositions their places along the line, the same for
// every line of n samples (empty when the line is kept whole: its places are
// its indices).
cv::Mat kvtEnvelope(const cv::Mat& levels, int columns);
cv::Mat kvtEnvelopePositions(int samples, int columns);
