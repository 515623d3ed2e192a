#pragma once

#include <opencv2/core.hpp>

#include "kvt/frame.h"

// Steps of kvtProcessRaw; they run in the order of their values, the cell
// split alone excepted, which ends the conversion.
enum KvtProcessFlag : unsigned {
    KVT_DEMOSAIC = 0x01, // Bayer: demosaic to 16-bit BGR
    KVT_TO_BGR = 0x04, // BGR for display
    KVT_TO_GRAY = 0x08, // one grey channel; the luma plane for YUV
    KVT_TO_8BIT = 0x10, // scale by the valid bits to 8 bits per channel
    KVT_SPLIT_BAYER = 0x20, // Bayer: half-size four-channel image of 2x2 cells
};

// Converts a loaded frame's pixels as the flags ask. The input is never
// changed; the result may share its pixels, so clone it before writing.
// An OpenCV failure is reported on stderr and the matrix as it stood before
// the failing step is returned.
cv::Mat kvtProcessRaw(const cv::Mat& input, KvtRawType rawType, unsigned validBits, unsigned flags);
cv::Mat kvtProcessRaw(const KvtFrame& frame, unsigned flags);

// The one way any frame becomes 8-bit pixels for display and measurement:
// its layout converted to BGR (a Bayer mosaic shown as grey), samples of deep
// integer depths scaled by the valid bits, floats only rounded and saturated.
// A grey picture (one channel, neither YUV nor Bayer) stays one channel;
// when its valid bits say nothing (8 or fewer in deeper samples) it is scaled
// by its depth's full range instead, so that it does not saturate to white.
// A four-channel KVT_RGB picture keeps its alpha (BGRA). Empty when the
// layout cannot be converted. May share the input's pixels.
cv::Mat kvtToBgr8(const cv::Mat& pixels, KvtRawType rawType, unsigned validBits);
cv::Mat kvtToBgr8(const KvtFrame& frame);

// Three-channel Y, U, V samples (8-bit, or floats on the 8-bit scale) to
// BGR of the same depth, with the BT.601 limited-range matrix every YUV
// layout is shown with: Y 16..235, chroma centred on 128.
cv::Mat kvtYuv444ToBgr(const cv::Mat& yuv);

// The channel values of element (row, col), zero for missing channels and
// for an element outside the matrix.
cv::Scalar kvtGetVal(const cv::Mat& mat, int row, int col);
