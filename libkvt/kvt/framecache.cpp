#include "kvt/framecache.h"

KvtFrameCache::KvtFrameCache(Conversion convert)
    : mConvert(convert)
{
}

const cv::Mat& KvtFrameCache::of(const KvtFrame& frame)
{
    const bool same = !mStored.empty() && frame.mat.data == mStored.data && frame.mat.size == mStored.size
        && frame.mat.type() == mStored.type() && frame.rawType == mRawType && frame.validBits == mValidBits;
    if (same)
        return mConverted;
    mConverted = mConvert(frame);
    mStored = frame.mat;
    mRawType = frame.rawType;
    mValidBits = frame.validBits;
    return mConverted;
}
