#pragma once

#include "kvt/frame.h"

#include <opencv2/core.hpp>

// A compared panel's frame as the picture the panel shows: three 8-bit BGR
// channels, grey and BGRA pictures taken by the colours they are drawn with.
// Converting a large frame costs more than the composite that is redrawn on
// every anchor move, so the picture is kept until the panel's frame changes.
class ComparedPicture {
public:
    // Empty when the frame's layout cannot be shown.
    const cv::Mat& of(const KvtFrame& frame);

private:
    // Loaders give every frame new pixels, so the same buffer with the same
    // layout is the same frame; holding it keeps its address from reuse.
    cv::Mat mStored;
    KvtRawType mRawType = KVT_RGB;
    uint32_t mValidBits = 0;
    cv::Mat mPicture;
};
