#pragma once

#include "kvt/frame.h"

#include <QImage>

// A picture as small as the thumbnail strip draws it (Thumbnail::pictureSize),
// each pixel the average of a grid of samples over the pixels it covers
// (kvtToBgr8Reduced): YUV frames are averaged in their stored planes and only
// the small picture is converted.
QImage thumbnailOf(const cv::Mat& pixels, KvtRawType type, uint32_t validBits, int width, int height);

// The same from 8-bit display pixels (kvtToBgr8).
QImage thumbnailOf(const cv::Mat& bgr8);
