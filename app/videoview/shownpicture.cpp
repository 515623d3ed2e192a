#include "videoview/shownpicture.h"

#include "kvt/blockaverage.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// The matrix type of a picture format of plain 8-bit channels, or -1.
int matTypeOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8: return CV_8UC1;
    case QImage::Format_BGR888:
    case QImage::Format_RGB888: return CV_8UC3;
    // Four bytes a pixel, blue first on the little-endian target.
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return CV_8UC4;
    default: return -1;
    }
}

// The conversion of the scaled pixels of an opaque picture to the screen's
// four bytes a pixel (blue first), or -1 when they are stored so already.
int screenConversion(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8: return cv::COLOR_GRAY2BGRA;
    case QImage::Format_BGR888: return cv::COLOR_BGR2BGRA;
    case QImage::Format_RGB888: return cv::COLOR_RGB2BGRA;
    default: return -1;
    }
}

QImage::Format formatOf(int matType)
{
    switch (matType) {
    case CV_8UC1: return QImage::Format_Grayscale8;
    case CV_8UC3: return QImage::Format_BGR888;
    case CV_8UC4: return QImage::Format_ARGB32;
    default: return QImage::Format_Invalid;
    }
}

QImage wrap(const cv::Mat& pixels, QImage::Format format)
{
    auto* kept = new cv::Mat(pixels);
    // Read-only: painting into the picture would detach it, never write into the matrix.
    return QImage(
        static_cast<const uchar*>(kept->data), kept->cols, kept->rows, qsizetype(kept->step[0]), format,
        [](void* matrix) { delete static_cast<cv::Mat*>(matrix); }, kept);
}

// The whole factor a picture of `from` pixels is shrunk by on the way to `to`.
int wholeFactor(cv::Size from, cv::Size to)
{
    return std::min(from.width / to.width, from.height / to.height);
}

// What is left to shrink after the whole blocks, less than twice, is
// interpolated.
void scaleBlocks(const cv::Mat& blocks, cv::Size size, cv::Mat& scaled)
{
    if (blocks.size() == size)
        scaled = blocks;
    else
        cv::resize(blocks, scaled, size, 0, 0, cv::INTER_LINEAR);
}

} // namespace

// Shrinking by a whole factor k averages k x k blocks, the levels
// cv::resize's area average gives (the last rows and columns that do not
// fill a block, fewer than k, are left out); what is left to shrink, less
// than twice, is interpolated. Averaging the whole way at an
// uneven ratio would cost ten times as much for a 4K picture.
void scalePixels(const cv::Mat& pixels, cv::Size size, cv::Mat& blocks, cv::Mat& scaled)
{
    const int k = wholeFactor(pixels.size(), size);
    if (k < 2) {
        cv::resize(pixels, scaled, size, 0, 0, cv::INTER_AREA);
        return;
    }
    kvtAverageBlocks(pixels, k, blocks);
    scaleBlocks(blocks, size, scaled);
}

cv::Mat scaledPixels(const cv::Mat& pixels, cv::Size size)
{
    cv::Mat blocks, scaled;
    scalePixels(pixels, size, blocks, scaled);
    return scaled;
}

QImage wrapPixels(const cv::Mat& pixels)
{
    const QImage::Format format = formatOf(pixels.type());
    if (pixels.empty() || pixels.dims != 2 || format == QImage::Format_Invalid)
        return QImage();
    return wrap(pixels, format);
}

void ShownPicture::setSource(const QImage& source)
{
    if (mMakeSource || source.cacheKey() != mSource.cacheKey())
        dropScaled();
    mSource = source;
    mSourceSize = source.size();
    mSourceFormat = source.format();
    mMakeSource = nullptr;
    mSourceBlocks = nullptr;
}

void ShownPicture::setSource(QSize size, std::function<QImage()> make, std::function<cv::Mat(int side)> blocks)
{
    dropScaled();
    mSource = QImage();
    mSourceSize = size;
    mSourceFormat = QImage::Format_BGR888;
    mMakeSource = std::move(make);
    mSourceBlocks = std::move(blocks);
}

void ShownPicture::dropSource()
{
    if (mShownSize == mSourceSize && !mMakeSource) {
        // Shown at its own size: it is what stays on screen.
        mScaled = mSource;
        mStale = false;
    }
    mSource = QImage();
    mSourceSize = QSize(0, 0);
    mMakeSource = nullptr;
    mSourceBlocks = nullptr;
}

const QImage& ShownPicture::source()
{
    if (mMakeSource) {
        // The same picture: what is shown of it stays.
        mSource = mMakeSource();
        mMakeSource = nullptr;
        mSourceBlocks = nullptr;
    }
    return mSource;
}

const QImage& ShownPicture::shown()
{
    if (mSourceSize.isEmpty())
        return mStale ? mSource : mScaled;
    if (mShownSize == mSourceSize)
        return source();
    if (mScaled.size() == mShownSize && !mStale)
        return mScaled;
    if (mShownSize.isEmpty()) {
        mScaled = QImage();
        return mScaled;
    }
    const cv::Size size(mShownSize.width(), mShownSize.height());
    if (mSourceBlocks && scaleFromBlocks(size))
        return mScaled;
    QImage source = this->source();
    if (source.isNull()) {
        // Nothing could be made of it.
        mScaled = QImage();
        return mScaled;
    }
    if (matTypeOf(source.format()) < 0)
        source = source.convertToFormat(QImage::Format_ARGB32);
    // A view of the picture's own pixels: nothing is copied before the scaling.
    const cv::Mat pixels(source.height(), source.width(), matTypeOf(source.format()),
                         const_cast<uchar*>(source.constBits()), size_t(source.bytesPerLine()));
    if (screenConversion(source.format()) < 0) {
        // Drawn from the scaled pixels themselves, which the picture then holds.
        mScaled = wrap(scaledPixels(pixels, size), source.format());
    } else {
        scalePixels(pixels, size, mBlocks, mResized);
        takeScaled(mResized, source.format());
    }
    mStale = false;
    return mScaled;
}

bool ShownPicture::scaleFromBlocks(cv::Size size)
{
    const int k = wholeFactor(cv::Size(mSourceSize.width(), mSourceSize.height()), size);
    if (k < 2)
        return false;
    const cv::Mat blocks = mSourceBlocks(k);
    if (blocks.type() != CV_8UC3 || blocks.cols != mSourceSize.width() / k || blocks.rows != mSourceSize.height() / k)
        return false;
    scaleBlocks(blocks, size, mResized);
    takeScaled(mResized, QImage::Format_BGR888);
    mStale = false;
    return true;
}

bool ShownPicture::replaceScaled(const cv::Mat& scaled, std::function<QImage()> make)
{
    if (mSourceSize.isEmpty() || mShownSize == mSourceSize || scaled.cols != mShownSize.width()
        || scaled.rows != mShownSize.height() || scaled.type() != matTypeOf(mSourceFormat))
        return false;
    if (screenConversion(mSourceFormat) < 0)
        mScaled = wrap(scaled, mSourceFormat);
    else
        takeScaled(scaled, mSourceFormat);
    mStale = false;
    mSource = QImage();
    mMakeSource = std::move(make);
    mSourceBlocks = nullptr;
    return true;
}

void ShownPicture::dropScaled()
{
    // Its memory waits for the next picture of its size.
    mStale = true;
}

// An opaque picture is drawn as it is stored, with no conversion at every
// paint: the raster engine copies four-byte pixels straight to the screen.
void ShownPicture::takeScaled(const cv::Mat& scaled, QImage::Format format)
{
    const QSize size(scaled.cols, scaled.rows);
    // Written into only when no copy of it is held anywhere else.
    QImage screen = std::move(mScaled);
    if (screen.size() != size || screen.format() != QImage::Format_RGB32 || !screen.isDetached())
        screen = QImage(size, QImage::Format_RGB32);
    cv::Mat pixels(screen.height(), screen.width(), CV_8UC4, screen.bits(), size_t(screen.bytesPerLine()));
    cv::cvtColor(scaled, pixels, screenConversion(format));
    mScaled = std::move(screen);
}
