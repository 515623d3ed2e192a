#pragma once

#include "kvt/frame.h"

#include <QImage>

// A picture as small as the thumbnail strip draws it (Thumbnail::pictureSize),
// made with one area-averaging pass over 8-bit display pixels (kvtToBgr8).
QImage thumbnailOf(const cv::Mat& bgr8);

// The same thumbnail from a frame's stored pixels, of width x height
// pixels; null when the layout cannot be converted.
QImage thumbnailOf(const cv::Mat& pixels, KvtRawType type, uint32_t validBits, int width, int height);
