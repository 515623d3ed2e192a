/*
 * Turns a compared frame into a three-channel 8-bit picture, kept by the frame cache, and keeps
 * one scaled region of it until the picture, the region or the size changes.
 */
#include "vantorel/comparedpicture.h"

#include "kvt/rawconvert.h"
#include "videoview/shownpicture.h"

#include <opencv2/imgproc.hpp>

cv::Mat ComparedPicture::threeChannels(const KvtFrame& frame)
{
    cv::Mat picture = kvtToBgr8(frame);
    if (!picture.empty() && picture.channels() == 1)
        cv::cvtColor(picture, picture, cv::COLOR_GRAY2BGR);
    else if (!picture.empty() && picture.channels() == 4)
        cv::cvtColor(picture, picture, cv::COLOR_BGRA2BGR);
    return picture;
}

const cv::Mat& ComparedPicture::shownRegion(const KvtFrame& frame, const cv::Rect& region, cv::Size size)
{
    const cv::Mat& picture = of(frame);
    // Comparing data pointers is sound only because mScaledFrom keeps the old picture alive, so
    // its buffer cannot be handed to a new picture.
    if (picture.data != mScaledFrom.data || region != mScaledRegion || size != mScaled.size()) {
        mScaled = scaledPixels(picture(region), size);
        mScaledFrom = picture;
        mScaledRegion = region;
    }
    return mScaled;
}
