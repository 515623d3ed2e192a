// The raw road of a file: headerless dumps and 16-bit grey PNGs described
// through the raw-settings dialog.
#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "common/plaintext.h"
#include "exif/png_text.h"
#include "kvt/framereader.h"
#include "kvt/log.h"
#include "kvt/picturefile.h"
#include "kvt/regularfile.h"
#include "vantorel/rawsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <exception>

namespace {

// Layout index of a raw type: the value without its category bit.
int layoutIndex(KvtRawType type)
{
    for (int category : {KVT_RAW_BAYER, KVT_RAW_YUV, KVT_RAW_RGB}) {
        if (type & category)
            return type - category;
    }
    return 0;
}

// Fewest bits that hold every sample: 16-bit PNGs from sensors mostly carry
// 10 or 12 significant bits.
int significantBits(const cv::Mat& samples)
{
    double highest = 0;
    cv::minMaxLoc(samples, nullptr, &highest);
    int bits = 8;
    while (bits < 16 && highest >= std::ldexp(1.0, bits))
        ++bits;
    return bits;
}

} // namespace

cv::Mat Vantorel::onRawSettings(const char* filename, QString msg)
{
    finishOpening();
    // A 16-bit PNG knows its size and storage: asked again, its own dialog
    // asks what its samples mean.
    if (!filename && mInputType[mCurPid] == PngRawInput) {
        if (openPng16(mCurFile) != PngOpen::Opened)
            return cv::Mat();
        adoptOpenedFile(mCurFile, keepRawFrame(mCurFile));
        return mWorkFrame.mat;
    }

    const QString name = filename ? QFile::decodeName(filename) : mCurFile;
    if (msg.isEmpty())
        msg = "Please choose settings:";
    const QSize size = RawSettings::guessSize(name, QSize(mWorkFrame.width, mWorkFrame.height));
    RawSettings dialog(size.width(), size.height(), "Raw Image Settings", msg, this);
    dialog.preset(name, mWorkFrame.storageType, layoutIndex(mWorkFrame.rawType));
    const QFileInfo file(name);
    const qint64 fileBytes = file.isFile() ? file.size() : -1;
    dialog.setFileBytes(fileBytes);
    dialog.setMaxPixels(maxPixels());
    if (Modal::execDialog(&dialog) != QDialog::Accepted)
        return cv::Mat();

    // Settings go into a copy: a load that fails leaves the working frame,
    // which the panels and tools still use, as it was.
    KvtFrame frame = mWorkFrame;
    dialog.describe(frame);
    const int rawType = dialog.rawType();
    if (!rawType)
        return cv::Mat();
    // Settings the dialog would not accept are not read at all: a frame over
    // the pixel limit would take the window's memory and time first.
    QString problem = RawSettings::problemWith(frame, fileBytes, maxPixels());
    KvtRead read = KvtRead::Failed;
    if (problem.isEmpty()) {
        try {
            const QByteArray path = QFile::encodeName(name);
            KvtFrameReader reader;
            if (reader.openRaw(path.constData(), frame))
                read = reader.seek(0, frame);
            else
                // Gone or replaced since it was chosen: a FIFO, a folder.
                problem = tr("%1 cannot be read: %2.")
                              .arg(PlainText::oneLine(name),
                                   QString::fromLocal8Bit(kvtRegularFileError(path.constData()).c_str()));
        } catch (const std::exception& e) {
            kvtReportException("onRawSettings", __LINE__, e);
        }
    }
    if (read != KvtRead::Frame) {
        QString text = "Failed to load raw image!!!";
        if (!problem.isEmpty())
            text += "\n" + problem;
        Modal::warning(this, "Error", text);
        return cv::Mat();
    }
    mWorkFrame = frame;

    if (rawType & KVT_RAW_BAYER)
        mInputType[mCurPid] = BayerFileInput;
    else if (rawType & KVT_RAW_RGB)
        mInputType[mCurPid] = RgbFileInput;
    else
        mInputType[mCurPid] = YuvFileInput;
    // Only YUV dumps are stepped through, as when a frame of one is read again.
    setPlaybackVisible(rawType & KVT_RAW_YUV);
    // The "Raw Settings" action re-opens the current file with the new
    // settings: its thumbnails and panel must not keep the old ones.
    if (!filename)
        adoptOpenedFile(name, keepRawFrame(name));
    return mWorkFrame.mat;
}

Vantorel::PngOpen Vantorel::openPng16(const QString& name)
{
    // Opened once: the file probed is the file decoded, and one that has
    // become something else since it was opened is not waited on.
    const KvtFilePtr file(kvtOpenRegularFile(QFile::encodeName(name).constData()));
    int width = 0, height = 0, rowBytes = 0, channels = 0, bitDepth = 0;
    if (!isPng(file.get(), &width, &height, &rowBytes, &channels, &bitDepth) || bitDepth != 16 || channels != 1)
        return PngOpen::NotPng16;
    if (qint64(width) * height > maxPixels()) {
        warnTooLarge(name, width, height);
        return PngOpen::Failed;
    }
    cv::Mat samples;
    KvtPictureHeader header;
    const KvtImageLoad read = kvtReadPictureFile(file.get(), cv::IMREAD_UNCHANGED, maxPixels(), samples, &header);
    if (read != KvtImageLoad::Loaded && read != KvtImageLoad::Failed) {
        warnPictureUnread(name, read, header);
        return PngOpen::Failed;
    }
    // A cut or damaged file may decode to nothing, or to less than its
    // header promised.
    if (samples.type() != CV_16UC1 || samples.cols != width || samples.rows != height) {
        Modal::warning(
            this, "Error",
            tr("Vantorel failed to read %1: the PNG is cut short or damaged.").arg(PlainText::oneLine(name)));
        return PngOpen::Failed;
    }

    // The PNG says how big it is and how it is stored; the dialog only asks
    // what the samples mean.
    RawSettings dialog(samples.cols, samples.rows, "Raw Image Settings", "Please choose PNG settings:", this);
    // A one-channel 16-bit picture from a camera pipeline is nearly always a
    // Bayer mosaic; choosing YUV shows it as a grey picture.
    dialog.mImageType->setCurrentText("Raw(Bayer)");
    if (mWorkFrame.rawType & KVT_RAW_BAYER)
        dialog.mPattern->setCurrentIndex(layoutIndex(mWorkFrame.rawType));
    dialog.mValidBits->setText(QString::number(significantBits(samples)));
    for (QWidget* fixed : {static_cast<QWidget*>(dialog.mWidth), static_cast<QWidget*>(dialog.mHeight),
                           static_cast<QWidget*>(dialog.mStorage), static_cast<QWidget*>(dialog.mBigEndian)})
        fixed->setEnabled(false);
    if (Modal::execDialog(&dialog) != QDialog::Accepted)
        return PngOpen::Cancelled;

    KvtFrame frame;
    dialog.describe(frame);
    frame.width = samples.cols;
    frame.height = samples.rows;
    frame.storageType = KVT_USHORT;
    frame.bigEndian = 0;
    // One channel is a Bayer mosaic or a grey picture, whatever else was chosen.
    if (!(frame.rawType & KVT_RAW_BAYER))
        frame.rawType = KVT_YUV_MONO;
    if (frame.multiplier != 0.0f && frame.multiplier != 1.0f)
        samples.convertTo(samples, -1, frame.multiplier);
    frame.mat = samples;
    mWorkFrame = frame;
    mInputType[mCurPid] = PngRawInput;
    return PngOpen::Opened;
}
