/*
 * Makes strip thumbnails at the size given by Thumbnail::pictureSize; an empty size gives a null
 * image. The 8-bit overload passes its own columns and rows as KVT_RGB with 8 valid bits.
 */
#include "vantorel/framepicture.h"

#include "graphview/cvmat2qimage.h"
#include "kvt/rawreduce.h"
#include "thumbnail/thumbnail.h"

QImage thumbnailOf(const cv::Mat& pixels, KvtRawType type, uint32_t validBits, int width, int height)
{
    const QSize size = Thumbnail::pictureSize(QSize(width, height));
    if (size.isEmpty())
        return QImage();
    const cv::Mat small = kvtToBgr8Reduced(pixels, type, validBits, cv::Size(size.width(), size.height()));
    return small.empty() ? QImage() : cvMat2QImage(small, KVT_RGB, 8);
}

QImage thumbnailOf(const cv::Mat& bgr8)
{
    return thumbnailOf(bgr8, KVT_RGB, 8, bgr8.cols, bgr8.rows);
}
