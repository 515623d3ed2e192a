#pragma once

#include <opencv2/core.hpp>

// Least-squares polynomial of the given order (at least 1) through the points
// (x, y), fitted in single precision: coeffs(k) multiplies x^k. x and y are
// single-column matrices of the same number of rows; coeffs a single-column
// matrix of order + 1 rows, which receives CV_32F values. Other shapes throw
// cv::Exception.
void kvtPolyFit(cv::Mat& x, cv::Mat& y, cv::Mat& coeffs, int order);
