#pragma once

#include <opencv2/core.hpp>

#include <cstdint>

// The linear samples that fell into one end of an edge profile.
struct KvtProfileEnd {
    int64_t count = 0;
    double sum = 0;
    double sumOfSquares = 0;
};

// Whether the edge profile of a slanted-edge measurement holds one edge,
// from the samples of its outer quarters, first and last, and its line
// spread function lsf (1 x n CV_32F, four bins per pixel). Both must hold:
// the mean levels of the two ends differ by many times the uncertainty of
// that difference, which the scatter of their samples gives (a region of
// noise, or of nothing, has no step between its ends); and the line spread
// function has one dominant peak in the direction of the step, no other
// reaching a quarter of it (two edges side by side make a staircase, not an
// edge).
bool kvtHoldsOneEdge(const KvtProfileEnd& first, const KvtProfileEnd& last, const cv::Mat& lsf);
