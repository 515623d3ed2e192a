#pragma once

#include <opencv2/core.hpp>

// Picture charts as CV_8UC4 (blue, green, red, alpha) matrices, and markers
// that copy such a background and draw onto the copy.
//
// Geometries (x = column, y = row, y growing downward):
//   a*b* plane of scale s: int(200 s) square; (a*, b*) at ((a* + 100) s, (100 - b*) s).
//   HSV wheel of radius r: 2r + 10 square, centre (r + 5, r + 5); hue counter-clockwise
//     from the positive x axis as seen on screen, saturation r at the rim.
//   Vector scope: 296 square, U along x and V upward; (U, V) at (20 + U, 20 + 0.75 (255 - V)),
//     the disc of the 8-bit colours centred at (148, 116).

// Offset of a hue (degrees) and radius from the wheel's centre.
void getHSpos(float hue, float radius, float& x, float& y);

// Backgrounds. alpha is written as the fourth channel of every painted pixel.
void kvtGenerateCabPic(cv::Mat& img, float L, int alpha, float scale);
void kvtGenerateCctCurve(cv::Mat& img, int alpha, float scale);
void kvtGenerateHSV(cv::Mat& img, int r, int alpha);
void kvtGenerateVectorScope(cv::Mat& img, int alpha);

// Markers. The histogram forms take 256 x 256 CV_32S count matrices and mark
// every cell whose count exceeds threshold with a dot of grey sqrt(10 n).
// Vector scope: rows U, columns V.
void kvtMarkVectorScope(cv::Mat& out, const cv::Mat& background, const cv::Mat& hist, int threshold);
void kvtMarkVectorScope(cv::Mat& out, const cv::Mat& background, int u, int v, int grey);
// a*b* plane: rows b*, columns a*, in OpenCV's 8-bit Lab encoding (bin k = k - 128).
void kvtMarkLab(cv::Mat& out, const cv::Mat& background, cv::Mat& hist, int threshold, float scale);
void kvtMarkLab(cv::Mat& out, const cv::Mat& background, float a, float b, int grey, float scale);
// HSV wheel: rows hue (bin k = 2k degrees), columns saturation (bin k = radius k r / 256).
void kvtMarkHSV(cv::Mat& out, const cv::Mat& background, const cv::Mat& hist, int threshold);
void kvtMarkHSV(cv::Mat& out, const cv::Mat& background, float hue, float saturation, int grey);

// ColorChecker error chart: reference (white circles, numbered) and measured
// (black squares) colour of every patch, joined by a segment, with axes and
// legend. lab is CV_32FC3, one measured L*a*b* per patch; patch (i, j) is
// reference entry offset + i * cols + j; patches outside the table are skipped.
void kvtMarkLabColorPosition(cv::Mat& img, const cv::Mat& lab, int offset, float L, float scale);
