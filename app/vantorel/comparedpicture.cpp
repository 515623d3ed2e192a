#include "vantorel/comparedpicture.h"

#include "kvt/rawconvert.h"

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
