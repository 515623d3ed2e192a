#include "vantorel/framepicture.h"

#include "graphview/cvmat2qimage.h"
#include "kvt/rawconvert.h"
#include "kvt/yuvdecimate.h"
#include "thumbnail/thumbnail.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// Averaging every pixel of a 4K frame into 80 columns costs more than the
// rest of the frame's road; 8 x 8 samples per cell pixel look the same.
constexpr int kSamples = 8;

cv::Size thumbnailSize(int cols, int rows)
{
    const QSize size = Thumbnail::pictureSize(QSize(cols, rows));
    return cv::Size(size.width(), size.height());
}

QImage scaledThumbnail(const cv::Mat& bgr8, const cv::Size& size)
{
    cv::Mat sampled = bgr8;
    if (bgr8.cols > size.width * kSamples && bgr8.rows > size.height * kSamples)
        cv::resize(bgr8, sampled, size * kSamples, 0, 0, cv::INTER_NEAREST);
    cv::Mat small;
    cv::resize(sampled, small, size, 0, 0, cv::INTER_AREA);
    return cvMat2QImage(small, KVT_RGB, 8);
}

} // namespace

QImage thumbnailOf(const cv::Mat& bgr8)
{
    return scaledThumbnail(bgr8, thumbnailSize(bgr8.cols, bgr8.rows));
}

QImage thumbnailOf(const cv::Mat& pixels, KvtRawType type, uint32_t validBits, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    const cv::Size size = thumbnailSize(width, height);
    // Converting a whole 4K YUV frame to BGR only to keep one sample in 48
    // is most of a thumbnail's cost: sample the stored planes first and
    // convert the small picture alone.
    if (type & KVT_RAW_YUV) {
        const int step = std::min(width / (size.width * kSamples), height / (size.height * kSamples));
        const cv::Mat small = kvtDecimateYuv(pixels, type, width, height, step);
        if (!small.empty()) {
            const cv::Mat bgr = kvtToBgr8(small, type, validBits);
            return bgr.empty() ? QImage() : scaledThumbnail(bgr, size);
        }
    }
    const cv::Mat bgr = kvtToBgr8(pixels, type, validBits);
    return bgr.empty() ? QImage() : scaledThumbnail(bgr, size);
}
