#pragma once

#include <vector>

#include <opencv2/core.hpp>

// The steps of the dot-chart measurement. A circle is (x, y, radius, w),
// w carried along untouched.

// Finds dark dots of radius 5 to 26 pixels, at least 50 pixels apart, on one
// 8-bit plane.
void getCirclesV1(const cv::Mat& plane, std::vector<cv::Vec4f>& circles);

// Moves every circle to the whole-pixel centre and radius where a filled disc
// best matches the dark pixels around it. Circles whose template cannot be
// placed inside the plane at all are dropped.
void getCirclesV3(const cv::Mat& plane, std::vector<cv::Vec4f>& circles);

// Arranges the circles into a CV_16UC2 grid holding each cell's rounded
// centre. Empty when they do not fill a complete grid with one per cell.
cv::Mat getResultMat(const std::vector<cv::Vec4f>& circles);
