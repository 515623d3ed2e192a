#pragma once

#include <opencv2/core.hpp>

// Lateral chromatic aberration measured on a chart of dark dots in a regular
// grid: how far the red and blue dots lie from the green ones.
struct KvtLCA {
    float maxD = 0; // largest displacement in pixels
    float meanD = 0; // mean displacement in pixels
};

// Finds the dots of an 8-bit picture's blue, green and red planes (channels
// 0, 1, 2), each on a whole-pixel grid. Succeeds (non-zero) only when every
// plane gives a complete grid of the same size with one dot per cell; then
// the displacements are the distances from each green dot to the red and the
// blue dot of its cell. On failure both figures are 0. OpenCV exceptions
// reach the caller.
int kvtCheckLCA(const cv::Mat& image, KvtLCA* lca);
