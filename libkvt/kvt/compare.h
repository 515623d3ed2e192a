#pragma once

#include <opencv2/core.hpp>

// Pixel-by-pixel comparison of a source picture A and a reference B.

// Absolute difference as 8-bit; pictures of different sizes are compared over
// their common top-left region. Empty on failure (reported on stderr).
cv::Mat kvtMinus(const cv::Mat& a, const cv::Mat& b);

// PSNR in dB for 8-bit data over the first three channels: the mean squared
// error is taken over those channels alone, so an alpha channel changes
// nothing. Identical pictures give +infinity. Throws cv::Exception unless
// size and type match.
double kvtCalcPSNR(const cv::Mat& a, const cv::Mat& b);

// Mean structural similarity per channel (11x11 Gaussian window, sigma 1.5,
// constants for 8-bit data). Throws cv::Exception unless size and type match.
cv::Scalar kvtCalcMSSIM(const cv::Mat& a, const cv::Mat& b);
