#include "kvt/components.h"

#include <opencv2/imgproc.hpp>

cv::Mat kvtSelectComponents(const cv::Mat& bgr8, const KvtComponents& choice)
{
    if (bgr8.empty() || (!choice.hsv && choice.keepsAll()))
        return bgr8;
    CV_Assert(bgr8.depth() == CV_8U);

    // Components are channels of the displayed colours: a grey picture has
    // all three, alpha is not one of them.
    cv::Mat pixels;
    switch (bgr8.channels()) {
    case 1: cv::cvtColor(bgr8, pixels, cv::COLOR_GRAY2BGR); break;
    case 4: cv::cvtColor(bgr8, pixels, cv::COLOR_BGRA2BGR); break;
    default: pixels = bgr8; break;
    }
    if (choice.hsv) {
        cv::Mat hsv;
        cv::cvtColor(pixels, hsv, cv::COLOR_BGR2HSV);
        pixels = hsv;
    }
    if (choice.keepsAll())
        return pixels;

    const int kept = choice.keep[0] + choice.keep[1] + choice.keep[2];
    cv::Mat out;
    if (choice.hsv && kept == 1)
        cv::extractChannel(pixels, out, choice.keep[0] ? 0 : choice.keep[1] ? 1 : 2);
    else // dropped channels masked to 0 in one pass
        cv::bitwise_and(pixels,
                        cv::Scalar(choice.keep[0] ? 255 : 0, choice.keep[1] ? 255 : 0, choice.keep[2] ? 255 : 0), out);
    return out;
}
