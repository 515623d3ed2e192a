#include "sharpness/noise.h"

#include <opencv2/photo.hpp>

namespace {

// Enough for the 7-pixel patches to see real neighbours at the region's edge.
constexpr int kDenoiseMargin = 10;

} // namespace

KvtNoise* kvtCheckNoise(const cv::Mat& roi, KvtNoise* noise)
{
    cv::meanStdDev(roi, noise->mean, noise->stddev);
    return noise;
}

KvtNoise* kvtCheckNoise2(const cv::Mat& img, const cv::Rect& rect, KvtNoise* noise)
{
    const cv::Rect picture(0, 0, img.cols, img.rows);
    cv::Rect region = rect & picture;
    if (region.empty())
        region = picture;
    const cv::Rect margin(region.x - kDenoiseMargin, region.y - kDenoiseMargin, region.width + 2 * kDenoiseMargin,
                          region.height + 2 * kDenoiseMargin);
    const cv::Rect denoisedArea = margin & picture;

    cv::Mat denoised;
    cv::fastNlMeansDenoisingColored(img(denoisedArea), denoised, 3, 3, 7, 21);
    cv::Mat residual;
    cv::subtract(img(region), denoised(region - denoisedArea.tl()), residual, cv::noArray(), CV_16S);

    cv::Mat mean, stddev, unused;
    cv::meanStdDev(img(region), mean, unused);
    cv::meanStdDev(residual, unused, stddev);
    noise->mean = mean;
    noise->stddev = stddev;
    return noise;
}
