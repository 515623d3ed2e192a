#pragma once

// Colour measurement shared by the chart and the single-patch grading. Each
// patch is measured once, as its mean colour; everything else is derived
// from that mean.
//
// Boxes are (x0, y0, x1, y1), x1 and y1 exclusive. The picture must be 8-bit
// BGR and every box non-empty and inside it; otherwise cv::Exception with a
// message that says which.

#include <opencv2/core.hpp>

#include "colorchecker/colorcheck.h"

// Mean colour (blue, green, red) of every box of a CV_16UC4 box matrix, in
// the matrix's shape, as CV_64FC3.
cv::Mat kvtMeasurePatchMeans(const cv::Mat& img, const cv::Mat& patches);
// Deviation of the grey (kvtGreyOfMean's weights) over every box of such a
// matrix, in its shape, as CV_64F.
cv::Mat kvtMeasurePatchGreyDeviations(const cv::Mat& img, const cv::Mat& patches);
// Mean colour of one region, as a 1 x 1 CV_64FC3 matrix.
cv::Mat kvtMeasureRegionMean(const cv::Mat& img, const cv::Rect& region);

// OpenCV's sRGB L*a*b* (D65 white) of mean colours whose full scale is
// fullScale (getMatMax of the picture), as CV_32FC3.
cv::Mat kvtLabOfMeans(const cv::Mat& means, int fullScale);

// Grey of an 8-bit mean colour, with the weights of COLOR_BGR2GRAY.
double kvtGreyOfMean(const cv::Vec3d& mean);

// distance(i, j) := (Delta C*ab, Delta E*ab, 0) of lab(i, j) against
// reference patch offset + i * columns + j, as CV_32FC3.
void getColorDistance(const cv::Mat& lab, int offset, cv::Mat& distance);

// (measured chroma, reference chroma) of every patch, referenced as in
// getColorDistance, as CV_32FC2.
cv::Mat getSaturation(const cv::Mat& lab, int offset);

// The smallest, mean and largest Delta C*ab and Delta E*ab of a distance
// matrix into the six fields of cc.
void kvtSetDistanceRange(const cv::Mat& distance, KvtColorChecker* cc);
