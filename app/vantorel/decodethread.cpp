#include "vantorel/decodethread.h"

#include "kvt/rawload.h"
#include "kvt/saturate.h"
#include "kvt/vidlet.h"
#include "thumbnail/thumbnailview.h"
#include "vantorel/framepicture.h"
#include "vantorel/paneltypes.h"
#include "vantorel/vantorel.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <exception>

DecodeThread::DecodeThread(Vantorel* window, ThumbnailView* view, const QString& file, int type, KvtFrame* frame)
    : VThread(file, window)
    , mFile(file)
    , mType(type)
    , mFrame(frame)
{
    if (frame) {
        mOwn = *frame;
        // A picture is sent as it is, from pixels of the thread's own; raw
        // files are read again frame by frame into the thread's own matrix.
        if (type == ImageInput || type == PngRawInput)
            mOwn.mat = frame->mat.clone();
        else
            mOwn.mat = cv::Mat();
    }
    connect(this, &DecodeThread::decoded, this, &DecodeThread::deliver, Qt::QueuedConnection);
    connect(this, &DecodeThread::insertone, view, &ThumbnailView::insertone);
    connect(this, &DecodeThread::finished, window, &Vantorel::onDecodeDone);
    connect(this, &DecodeThread::errorMsg, window, &Vantorel::showErrorMsg);
}

void DecodeThread::cancel()
{
    mCancelled = true;
    stopMe();
}

void DecodeThread::deliver(const QImage& img, int item, const ViewID& vid)
{
    if (!mCancelled)
        emit insertone(img, item, vid);
}

void DecodeThread::run()
{
    switch (mType) {
    case ImageInput:
    case PngRawInput: decodePicture(); break;
    case VideoInput: decodeVideo(); return;
    case YuvFileInput:
    case RgbFileInput:
    case BayerFileInput: decodeRaw(); break;
    default: break;
    }
    emit finished(mFile, 0, false);
}

bool DecodeThread::sendFrame(const cv::Mat& pixels, KvtRawType type, uint32_t validBits, const cv::Size& size, int item,
                             int timestamp, KvtFrame* settings)
{
    const QImage thumbnail = thumbnailOf(pixels, type, validBits, size.width, size.height);
    if (thumbnail.isNull())
        return false;
    ViewID vid;
    vid.name = mFile;
    vid.type = mType;
    vid.timestamp = timestamp;
    vid.view = -1;
    vid.width = size.width;
    vid.height = size.height;
    vid.frame = settings;
    vid.state = 2;
    emit decoded(thumbnail, item, vid);
    return true;
}

void DecodeThread::decodePicture()
{
    try {
        if (!sendFrame(mOwn.mat, mOwn.rawType, mOwn.validBits, mOwn.mat.size(), 0, 0,
                       mType == PngRawInput ? mFrame : nullptr))
            emit errorMsg("Vantorel failed to decode " + mFile + "!!!");
    } catch (const std::exception& e) {
        emit errorMsg("Vantorel failed to decode " + mFile + "!!!\n" + QString::fromLocal8Bit(e.what()));
    }
    mOwn = KvtFrame();
}

void DecodeThread::decodeRaw()
{
    FILE* fp = std::fopen(QFile::encodeName(mFile).constData(), "rb");
    if (!fp)
        return;
    for (int k = 0; k < MaxItems && !stopRequested(); ++k) {
        try {
            if (!kvtLoadRaw(fp, k, mOwn))
                break;
            if (!sendFrame(mOwn.mat, mOwn.rawType, mOwn.validBits, cv::Size(mOwn.width, mOwn.height), k, 0, mFrame)) {
                emit errorMsg("Vantorel failed to decode " + mFile + "!!!");
                break;
            }
        } catch (const std::exception& e) {
            emit errorMsg("Vantorel failed to decode " + mFile + "!!!\n" + QString::fromLocal8Bit(e.what()));
            break;
        }
    }
    std::fclose(fp);
    mOwn.mat = cv::Mat();
}

void DecodeThread::decodeVideo()
{
    Vidlet decoder;
    if (!decoder.isValid())
        emit errorMsg("Vantorel failed to load ffmpeg plugin!!!");
    if (!decoder.openFile(QFile::encodeName(mFile).constData())) {
        emit errorMsg("Vantorel failed to open " + mFile + "!!!");
        emit finished(mFile, 3, false);
        return;
    }

    const double count = decoder.getProperty(VIDLET_PROP_FRAME_COUNT);
    // An unknown length: decode every frame and send no placeholders.
    const bool known = count > 0 && count != VIDLET_UNKNOWN_FRAME_COUNT;
    const int total = known ? kvtSaturatingCast<int>(count) : 0;
    const int limit = known ? std::min(total, MaxDecodedFrames) : MaxItems;
    const double fps = decoder.getProperty(VIDLET_PROP_FPS);

    VidletFrameStats stats = {};
    int sent = 0;
    int lastTimestamp = 0;
    QSize frameSize;
    while (sent < limit && !stopRequested()) {
        try {
            if (decoder.grabFrame() <= 0)
                break;
            unsigned char* data = nullptr;
            int step = 0, width = 0, height = 0, channels = 0;
            if (decoder.retrieveFrame(&data, &step, &width, &height, &channels, &stats, false) <= 0 || !data
                || width <= 0 || height <= 0) {
                emit errorMsg("Vantorel failed to decode " + mFile + "!!!");
                break;
            }
            const double position = decoder.getProperty(VIDLET_PROP_POS_MSEC);
            const int timestamp = position >= 0 ? kvtSaturatingCast<int>(position) : sent * 33;
            // The plug-in's rows are packed BGR whatever step it reports.
            const cv::Mat pixels(height, width, CV_8UC3, data, size_t(width) * 3);
            if (!sendFrame(pixels, KVT_RGB, 8, pixels.size(), sent, timestamp, nullptr)) {
                emit errorMsg("Vantorel failed to decode " + mFile + "!!!");
                break;
            }
            lastTimestamp = timestamp;
            frameSize = QSize(width, height);
            ++sent;
        } catch (const std::exception& e) {
            emit errorMsg("Vantorel failed to decode " + mFile + "!!!\n" + QString::fromLocal8Bit(e.what()));
            break;
        }
    }
    if (known && sent > 0)
        sendPlaceholders(sent, total, frameSize, lastTimestamp, fps);
    decoder.closeFile();
    emit finished(mFile, 3, false);
}

void DecodeThread::sendPlaceholders(int first, int total, const QSize& frameSize, int lastTimestamp, double fps)
{
    const QImage placeholder = QImage(":/images/views.png")
                                   .scaled(80, std::max(1, frameSize.height() * 80 / frameSize.width()),
                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double rate = fps > 1 ? fps : 33.333;
    ViewID vid;
    vid.name = mFile;
    vid.type = mType;
    vid.view = -1;
    vid.width = frameSize.width();
    vid.height = frameSize.height();
    vid.state = 0;
    for (int item = first; item < total && item < MaxItems && !stopRequested(); ++item) {
        vid.timestamp = kvtSaturatingCast<int>(lastTimestamp + (item - first + 1) * 1000.0 / rate);
        emit decoded(placeholder, item, vid);
    }
}
