/*
 * Measures a BGR region: per-channel mean and standard deviation, stored in red, green, blue
 * order, then the mean colour, scaled to 0..1, converted by OpenCV into XYZ, HSV, Lab, Luv and
 * YUV.
 */
#include "kvt/pixelinfo.h"

#include "kvt/matutil.h"

#include <opencv2/imgproc.hpp>

namespace {

void storeTriple(const cv::Mat& bgrPixel, int code, float* out, float scale = 1.f)
{
    cv::Mat converted;
    cv::cvtColor(bgrPixel, converted, code);
    const cv::Vec3f v = converted.at<cv::Vec3f>(0, 0);
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] * scale;
}

} // namespace

KvtPixelInfo* kvtGetPixelInfo(const cv::Mat& region, KvtPixelInfo* info)
{
    // Integer regions are normalised by their depth's range; float regions
    // are taken as already normalised.
    const int depthMax = getMatMax(region);
    const float maxValue = depthMax > 0 ? float(depthMax) : 1.f;
    cv::Scalar mean, stddev;
    cv::meanStdDev(region, mean, stddev);
    for (int i = 0; i < 3; ++i) {
        // Index 2 - i turns OpenCV's B, G, R order into red, green, blue.
        info->mean[i] = float(mean[2 - i]);
        info->stddev[i] = float(stddev[2 - i]);
    }

    // A one-pixel float image, still in BGR order, so the float conversions give hue in degrees
    // and L* in 0..100.
    const cv::Mat meanColour(1, 1, CV_32FC3, cv::Scalar(mean[0] / maxValue, mean[1] / maxValue, mean[2] / maxValue));
    storeTriple(meanColour, cv::COLOR_BGR2XYZ, info->xyz);
    storeTriple(meanColour, cv::COLOR_BGR2HSV, info->hsv);
    storeTriple(meanColour, cv::COLOR_BGR2Lab, info->lab);
    storeTriple(meanColour, cv::COLOR_BGR2Luv, info->luv);
    storeTriple(meanColour, cv::COLOR_BGR2YUV, info->yuv, maxValue);
    return info;
}
