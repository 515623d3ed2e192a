#include "vantorel/comparedpicture.h"

#include "kvt/rawconvert.h"

#include <opencv2/imgproc.hpp>

const cv::Mat& ComparedPicture::of(const KvtFrame& frame)
{
    const bool same = frame.mat.data == mStored.data && frame.mat.size == mStored.size
        && frame.mat.type() == mStored.type() && frame.rawType == mRawType && frame.validBits == mValidBits;
    if (same && !mStored.empty())
        return mPicture;

    cv::Mat picture = kvtToBgr8(frame);
    if (!picture.empty() && picture.channels() == 1)
        cv::cvtColor(picture, picture, cv::COLOR_GRAY2BGR);
    else if (!picture.empty() && picture.channels() == 4)
        cv::cvtColor(picture, picture, cv::COLOR_BGRA2BGR);
    mPicture = picture;
    mStored = frame.mat;
    mRawType = frame.rawType;
    mValidBits = frame.validBits;
    return mPicture;
}
