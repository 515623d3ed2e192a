#pragma once

#include <opencv2/core.hpp>

// BT.601 limited range written out, as the truth every YUV layout is checked
// against: Y 16..235 and chroma centred on 128 give B, G, R, neither rounded
// nor clipped.
inline cv::Vec3d bt601Bgr(double y, double u, double v)
{
    const double luma = 1.164 * (y - 16);
    return {luma + 2.018 * (u - 128), luma - 0.813 * (v - 128) - 0.391 * (u - 128), luma + 1.596 * (v - 128)};
}

// The same as 8-bit BGR, as a display shows it.
inline cv::Vec3b bt601Bgr8(double y, double u, double v)
{
    const cv::Vec3d bgr = bt601Bgr(y, u, v);
    return {cv::saturate_cast<uchar>(bgr[0]), cv::saturate_cast<uchar>(bgr[1]), cv::saturate_cast<uchar>(bgr[2])};
}
