#pragma once

#include <opencv2/core.hpp>

#include "kvt/frame.h"

// One conversion of a frame's pixels, kept until another frame is converted:
// converting a large frame costs more than most of what is done with the
// result, and several readers often ask for the same frame in a row.
//
// Loaders give every frame new pixels, so the same buffer read with the same
// layout and valid bits is the same frame; holding the buffer keeps its
// address from being reused by another frame. Readers must not write into
// the result, which they share.
class KvtFrameCache {
public:
    using Conversion = cv::Mat (*)(const KvtFrame& frame);

    explicit KvtFrameCache(Conversion convert);

    const cv::Mat& of(const KvtFrame& frame);
    // Whether of(frame) would give the kept conversion without converting.
    bool holds(const KvtFrame& frame) const;

private:
    Conversion mConvert;
    cv::Mat mStored;
    KvtRawType mRawType = KVT_RGB;
    uint32_t mValidBits = 0;
    cv::Mat mConverted;
};
