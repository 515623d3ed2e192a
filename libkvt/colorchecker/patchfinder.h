#pragma once

#include <opencv2/core.hpp>

// Finds the patch grid of a ColorChecker inside a region of a picture: the
// straight, nearly axis-parallel edges of the region are thinned to one line
// per grid boundary, and every cell between two neighbouring horizontal and
// two neighbouring vertical lines becomes a box inset well inside its patch.
//
// img is 8-bit grey or BGR; roi must lie inside it (OpenCV throws otherwise)
// and is only read. A colour region wider than 800 pixels is searched at 800
// pixels wide. On success patches becomes a CV_16UC4 matrix, one box
// (x0, y0, x1, y1) per cell in picture coordinates, x1 and y1 exclusive, rows
// top to bottom and columns left to right, and the result is 1. When fewer
// than five lines of either direction remain at any stage the result is 0
// and patches is untouched. Writes "detected HxV lines" through kvtLog.
int kvtGetColorPatches(const cv::Mat& img, cv::Rect& roi, cv::Mat& patches);
