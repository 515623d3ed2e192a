#pragma once

#include <opencv2/core.hpp>

#include <cstdint>

// The linear samples that fell into one end of an edge profile.
struct KvtProfileEnd {
    int64_t count = 0;
    double sum = 0;
    double sumOfSquares = 0;
};

// What the profile of a slanted-edge measurement holds.
enum class KvtProfileEdges {
    None, // no step between its ends that stands out of their noise
    One,
    Two, // two steps side by side: a staircase, not an edge
};

// Reads an edge profile from the samples of its outer quarters, first and
// last, its line spread function lsf (1 x n CV_32F, four bins per pixel,
// n / 4 bins in each quarter) and the number of samples averaged in each
// bin of the profile (1 x n CV_32F).
//
// An edge needs the mean levels of the two ends to differ by many times the
// uncertainty of that difference, which the scatter of their samples gives:
// a region of noise, or of nothing, has no step between its ends.
// Two steps show as two peaks of the line spread (signed so that the step
// counts positive) with a dip between them to under half the smaller one,
// that one reaching a quarter of the larger and standing out of the dip by
// many times the noise that the scatter of the samples puts into each bin.
// A fainter neighbour is left to the edge beside it.
KvtProfileEdges kvtProfileEdges(const KvtProfileEnd& first, const KvtProfileEnd& last, const cv::Mat& lsf,
                                const cv::Mat& samples);
