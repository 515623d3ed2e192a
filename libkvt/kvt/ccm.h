#pragma once

#include <opencv2/core.hpp>

// Applies a 3x3 colour-correction matrix (rows: new red, green, blue as
// weights of old red, green, blue) to an 8-bit BGR or BGRA picture. A fourth
// channel is copied. Throws cv::Exception for any other picture.
cv::Mat kvtApplyCcm(cv::Mat& bgr, const float ccm[3][3]);
