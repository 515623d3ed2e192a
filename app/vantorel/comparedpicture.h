#pragma once

#include "kvt/frame.h"
#include "kvt/framecache.h"

#include <opencv2/core.hpp>

// A compared panel's frame as the picture the panel shows: three 8-bit BGR
// channels, grey and BGRA pictures taken by the colours they are drawn with.
// Converting a large frame costs more than the composite that is redrawn on
// every anchor move, so the picture is kept until the panel's frame changes.
class ComparedPicture {
public:
    // Empty when the frame's layout cannot be shown.
    const cv::Mat& of(const KvtFrame& frame) { return mPicture.of(frame); }

    // A region of that picture scaled as a panel scales it: a composite
    // redrawn at the panel's size under a dragged anchor merges these, not
    // the full-size regions. Kept until the picture, region or size changes.
    const cv::Mat& shownRegion(const KvtFrame& frame, const cv::Rect& region, cv::Size size);

private:
    static cv::Mat threeChannels(const KvtFrame& frame);
    KvtFrameCache mPicture {threeChannels};
    // The picture the scaled region was cut from, held so that its pixels
    // cannot be freed and another picture take their place.
    cv::Mat mScaledFrom;
    cv::Rect mScaledRegion;
    cv::Mat mScaled;
};
