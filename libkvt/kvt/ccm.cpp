/*
 * Builds a new picture from an 8-bit BGR or BGRA one by applying a 3x3 matrix to each pixel's red,
 * green and blue, truncating and clamping every result to 0..255; alpha is copied and the input is
 * left unchanged.
 */
#include "kvt/ccm.h"

namespace {

// Truncates toward zero and saturates while still in float, so that NaN and
// huge sums give defined results.
inline uchar saturateTruncated(float v)
{
    // Negative values and NaN both fail this test and give 0.
    if (!(v > 0.f))
        return 0;
    if (v >= 255.f)
        return 255;
    return uchar(int(v));
}

} // namespace

cv::Mat kvtApplyCcm(cv::Mat& bgr, const float m[3][3])
{
    CV_Assert(!bgr.empty() && bgr.depth() == CV_8U && (bgr.channels() == 3 || bgr.channels() == 4));
    const int cn = bgr.channels();
    cv::Mat out(bgr.size(), bgr.type());
    for (int y = 0; y < bgr.rows; ++y) {
        const uchar* src = bgr.ptr<uchar>(y);
        uchar* dst = out.ptr<uchar>(y);
        for (int x = 0; x < bgr.cols; ++x, src += cn, dst += cn) {
            const float b = src[0], g = src[1], r = src[2];
            dst[2] = saturateTruncated(r * m[0][0] + g * m[0][1] + b * m[0][2]);
            dst[1] = saturateTruncated(r * m[1][0] + g * m[1][1] + b * m[1][2]);
            dst[0] = saturateTruncated(r * m[2][0] + g * m[2][1] + b * m[2][2]);
            if (cn == 4)
                dst[3] = src[3];
        }
    }
    return out;
}
