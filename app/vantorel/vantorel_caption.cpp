// The caption under a panel picture: the file, the frame, its size, the
// range and averages of the stored samples and, for pictures, EXIF data.
#include "vantorel/vantorel.h"

#include "common/plaintext.h"
#include "exif/exif.h"
#include "kvt/samplestats.h"

#include <QFile>
#include <QSize>

namespace {

// Reads at most size bytes and stops at the first NUL, so a fixed-size EXIF field that fills its
// array is not read past its end; the text is then folded onto one line.
QString exifText(const char* field, size_t size)
{
    return PlainText::oneLine(QString::fromLocal8Bit(field, int(qstrnlen(field, uint(size)))));
}

} // namespace

// The first line is the current file and, for streams of frames (video, YUV, RGB and Bayer files),
// a frame-number line follows. Then come the resolution and, when statistics is set, the range and
// per-channel means. EXIF lines are added only for picture kinds.
QString Vantorel::captionFor(int index, const QSize& resolution, bool statistics) const
{
    const int kind = mInputType[mCurPid];
    QString caption = PlainText::oneLine(mCurFile) + "\n";
    if (kind == VideoInput || kind == YuvFileInput || kind == RgbFileInput || kind == BayerFileInput)
        caption += tr("Frame %1\n").arg(index);

    if (statistics) {
        // The range and means come from the current panel's stored samples, not from the picture
        // shown, so a chosen subset of components does not change them.
        const KvtSampleStats stats = kvtSampleStats(mFrames[mCurPid].mat);
        caption += tr("Resolution: %1x%2. Pixel Range: [%3, %4], ")
                       .arg(resolution.width())
                       .arg(resolution.height())
                       .arg(stats.lowest)
                       .arg(stats.highest);
        caption += "Average: ";
        for (int c = 0; c < stats.channels; ++c)
            caption += tr("%1, ").arg(stats.mean[c]);
    } else {
        caption += tr("Resolution: %1x%2. ").arg(resolution.width()).arg(resolution.height());
    }

    if (kind == PngRawInput || kind == ImageInput) {
        ExifSummary summary;
        // If reading fails or the summary is not valid, the caption ends at the resolution line.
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
