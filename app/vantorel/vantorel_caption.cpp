// The caption under a panel picture: the file, the frame, its size, the
// range and averages of the stored samples and, for pictures, EXIF data.
#include "vantorel/vantorel.h"

#include "exif/exif.h"

#include <QFile>
#include <QSize>

#include <opencv2/core.hpp>

namespace {

QString exifText(const char* field, size_t size)
{
    return QString::fromLocal8Bit(field, int(qstrnlen(field, uint(size))));
}

} // namespace

QString Vantorel::captionFor(int index, const QSize& resolution) const
{
    const int kind = mInputType[mCurPid];
    QString caption = mCurFile + "\n";
    if (kind == VideoInput || kind == YuvFileInput || kind == RgbFileInput || kind == BayerFileInput)
        caption += tr("Frame %1\n").arg(index);

    // The stored samples, not the display conversion: an engineer wants the
    // range and averages of the file's own values.
    const cv::Mat& samples = mFrames[mCurPid].mat;
    double lowest = 0, highest = 0;
    if (!samples.empty())
        cv::minMaxLoc(samples.reshape(1), &lowest, &highest);
    caption += tr("Resolution: %1x%2. Pixel Range: [%3, %4], ")
                   .arg(resolution.width())
                   .arg(resolution.height())
                   .arg(lowest)
                   .arg(highest);
    caption += "Average: ";
    if (!samples.empty()) {
        const cv::Scalar mean = cv::mean(samples);
        for (int c = 0; c < samples.channels() && c < 4; ++c)
            caption += tr("%1, ").arg(mean[c]);
    }

    if (kind == PngRawInput || kind == ImageInput) {
        ExifSummary summary;
        if (readExif(QFile::encodeName(mCurFile).constData(), &summary) && summary.valid) {
            caption += "\n";
            caption
                += tr("Model: %3 \"%4\". TimeStamp %5.\n")
                       .arg(exifText(summary.make, sizeof summary.make), exifText(summary.model, sizeof summary.model),
                            exifText(summary.dateTime, sizeof summary.dateTime));
            caption += tr("Exposure Time: %1, ISO: %2, Focal Length: %3")
                           .arg(exifText(summary.exposureTime, sizeof summary.exposureTime),
                                exifText(summary.iso, sizeof summary.iso),
                                exifText(summary.focalLength, sizeof summary.focalLength));
        }
    }
    return caption;
}
