#pragma once

#include "kvt/frame.h"

#include <QImage>

// 8-bit, 3-channel BGR pixels of a frame in any stored layout and depth;
// empty when the layout cannot be converted.
cv::Mat frameToBgr8(const cv::Mat& pixels, KvtRawType type, uint32_t validBits);
cv::Mat frameToBgr8(const KvtFrame& frame);

// A picture as small as the thumbnail strip draws it (80 pixels wide), made
// with one area-averaging pass over the pixels.
QImage thumbnailOf(const cv::Mat& bgr8);

// The same thumbnail from a frame's stored pixels, of width x height
// pixels; null when the layout cannot be converted.
QImage thumbnailOf(const cv::Mat& pixels, KvtRawType type, uint32_t validBits, int width, int height);
