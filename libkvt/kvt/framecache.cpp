/*
 * Converts a frame only when holds() finds it differs from the last one in pixel buffer, size,
 * type, layout or valid bits; otherwise of() returns the kept conversion.
 */
#include "kvt/framecache.h"

KvtFrameCache::KvtFrameCache(Conversion convert)
    : mConvert(convert)
{
}

bool KvtFrameCache::holds(const KvtFrame& frame) const
{
    return !mStored.empty() && frame.mat.data == mStored.data && frame.mat.size == mStored.size
        && frame.mat.type() == mStored.type() && frame.rawType == mRawType && frame.validBits == mValidBits;
}

const cv::Mat& KvtFrameCache::of(const KvtFrame& frame)
{
    if (holds(frame))
        return mConverted;
    mConverted = mConvert(frame);
    mStored = frame.mat;
    mRawType = frame.rawType;
    mValidBits = frame.validBits;
    return mConverted;
}
