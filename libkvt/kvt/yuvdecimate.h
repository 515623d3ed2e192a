#pragma once

#include <opencv2/core.hpp>

#include "kvt/frame.h"

// Takes every step-th sample of a loaded integer YUV frame of width x height
// pixels and returns it in the same stored layout, so that kvtProcessRaw
// converts the small picture exactly as it would the whole frame. Chroma is
// taken from the samples belonging to the kept luma positions. Empty when the
// layout, depth or size cannot be decimated (float YUV, odd 4:2:0 sizes, a
// step below 2 or a result smaller than 2 x 2).
cv::Mat kvtDecimateYuv(const cv::Mat& stored, KvtRawType type, int width, int height, int step);
