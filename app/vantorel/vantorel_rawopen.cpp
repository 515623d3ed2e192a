// The raw road of a file: headerless dumps and 16-bit grey PNGs described
// through the raw-settings dialog.
#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "exif/png_text.h"
#include "kvt/log.h"
#include "kvt/rawload.h"
#include "vantorel/rawsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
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

// The raw type the dialog describes, or 0 for an image type it does not know.
int chosenRawType(const RawSettings& dialog)
{
    const QString type = dialog.mImageType->currentText().toLower();
    const int pattern = dialog.mPattern->currentIndex();
    if (type.contains("bayer"))
        return KVT_RAW_BAYER + pattern;
    if (type.contains("rgb"))
        return KVT_RAW_RGB + pattern;
    if (type.contains("yuv"))
        return KVT_RAW_YUV + pattern;
    return 0;
}

void applyDialog(const RawSettings& dialog, KvtFrame& frame)
{
    frame.width = dialog.mWidth->text().toInt();
    frame.height = dialog.mHeight->text().toInt();
    frame.bigEndian = dialog.mBigEndian->isChecked();
    frame.validBits = dialog.mValidBits->text().toUInt();
    frame.multiplier = QLocale::c().toFloat(dialog.mMultiplier->text());
    frame.storageType = KvtStorageType(dialog.mStorage->currentIndex());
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
    const QString name = filename ? QFile::decodeName(filename) : mCurFile;
    if (msg.isEmpty())
        msg = "Please choose settings:";
    const QSize size = RawSettings::guessSize(name, QSize(mWorkFrame.width, mWorkFrame.height));
    RawSettings dialog(size.width(), size.height(), "Raw Image Settings", msg, this);
    dialog.preset(name, mWorkFrame.storageType, layoutIndex(mWorkFrame.rawType));
    if (Modal::execDialog(&dialog) != QDialog::Accepted)
        return cv::Mat();

    // Settings go into a copy: a load that fails leaves the working frame,
    // which the panels and tools still use, as it was.
    KvtFrame frame = mWorkFrame;
    applyDialog(dialog, frame);
    const int rawType = chosenRawType(dialog);
    if (!rawType)
        return cv::Mat();
    frame.rawType = KvtRawType(rawType);
    try {
        if (!kvtLoadRaw(QFile::encodeName(name).constData(), 0, frame))
            return cv::Mat();
    } catch (const std::exception& e) {
        kvtReportException("onRawSettings", __LINE__, e.what());
        Modal::warning(this, "Error", "Failed to load raw image!!!");
        return cv::Mat();
    }
    mWorkFrame = frame;

    if (rawType & KVT_RAW_BAYER) {
        mInputType[mCurPid] = BayerFileInput;
    } else if (rawType & KVT_RAW_RGB) {
        mInputType[mCurPid] = RgbFileInput;
        setPlaybackVisible(false);
    } else {
        mInputType[mCurPid] = YuvFileInput;
        setPlaybackVisible(true);
    }
    // The "Raw Settings" action re-opens the current file with the new
    // settings: its thumbnails and panel must not keep the old ones.
    if (!filename)
        adoptOpenedFile(name, keepRawFrame(name));
    return mWorkFrame.mat;
}

bool Vantorel::openPng16(const QString& name)
{
    const QByteArray path = QFile::encodeName(name);
    int width = 0, height = 0, rowBytes = 0, channels = 0, bitDepth = 0;
    if (!isPng(path.constData(), &width, &height, &rowBytes, &channels, &bitDepth) || bitDepth != 16 || channels != 1)
        return false;
    cv::Mat samples = cv::imread(path.constData(), cv::IMREAD_UNCHANGED);
    if (samples.type() != CV_16UC1)
        return false;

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
        return false;

    KvtFrame frame;
    applyDialog(dialog, frame);
    frame.width = samples.cols;
    frame.height = samples.rows;
    frame.storageType = KVT_USHORT;
    frame.bigEndian = 0;
    // One channel is a Bayer mosaic or a grey picture, whatever else was chosen.
    const int rawType = chosenRawType(dialog);
    frame.rawType = (rawType & KVT_RAW_BAYER) ? KvtRawType(rawType) : KVT_YUV_MONO;
    if (frame.multiplier != 0.0f && frame.multiplier != 1.0f)
        samples.convertTo(samples, -1, frame.multiplier);
    frame.mat = samples;
    mWorkFrame = frame;
    mInputType[mCurPid] = PngRawInput;
    return true;
}
