/*
 * Decodes one opened file on a worker thread and streams thumbnails to the strip. decode picks a
 * path by input type: a picture sends its one frame, a raw file is read frame by frame straight at
 * thumbnail size, and a video of known length is decoded up to 100 frames, after which the real
 * count is checked and placeholders fill the rest. Thumbnails leave the worker as decoded and
 * reach the strip through deliver, where a cancel drops them. Failures go to the window as
 * messages, and finished tells it the run is over.
 */
#include "vantorel/decodethread.h"

#include "common/plaintext.h"
#include "graphview/cvmat2qimage.h"
#include "kvt/framereader.h"
#include "kvt/hugepages.h"
#include "kvt/log.h"
#include "kvt/saturate.h"
#include "thumbnail/thumbnail.h"
#include "thumbnail/thumbnailview.h"
#include "vantorel/framepicture.h"
#include "vantorel/paneltypes.h"
#include "vantorel/vantorel.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <exception>

DecodeThread::DecodeThread(Vantorel* window, ThumbnailView* view, const QString& file, int type, KvtFrame* frame)
    : VThread(file, window)
    , mFile(file)
    , mType(type)
    , mFrame(frame)
    , mMaxPixels(Vantorel::maxPixels())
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
    // Queued, so deliver runs in the thread that owns this object, not the worker, and mCancelled
    // is read and written there only.
    connect(this, &DecodeThread::decoded, this, &DecodeThread::deliver, Qt::QueuedConnection);
    connect(this, &DecodeThread::insertone, view, &ThumbnailView::insertone);
    connect(this, &DecodeThread::finished, window, &Vantorel::onDecodeDone);
    connect(this, &DecodeThread::errorMsg, window, &Vantorel::showErrorMsg);
}

void DecodeThread::cancel()
{
    // Set before stopping, so thumbnails the worker has already queued are dropped when they
    // arrive.
    mCancelled = true;
    stopMe();
}

void DecodeThread::deliver(const QImage& img, int item, const ViewID& vid)
{
    if (mCancelled)
        return;
    emit insertone(img, item, vid);
    // Thumbnails arrive as queued events ahead of the window's paint
    // requests, which Qt posts at low priority: a steady stream would hold
    // the picture and the strip back until its end.
    if (!mSincePaint.isValid() || mSincePaint.elapsed() >= kPaintIntervalMs) {
        mSincePaint.start();
        // Only update requests are dispatched, so the window paints now without running other
        // queued events, later thumbnails among them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
}

void DecodeThread::run()
{
    decode();
    // Large buffers freed while decoding were kept for the next frame; the
    // run is over, and a window at rest should not hold them.
    kvtReleaseKeptPages();
}

void DecodeThread::decode()
{
    switch (mType) {
    case ImageInput:
    case PngRawInput: decodePicture(); break;
    // Returns at once: decodeVideo sends its own finished with 3, while the other paths end below
    // with 0.
    case VideoInput: decodeVideo(); return;
    case YuvFileInput:
    case RgbFileInput:
    case BayerFileInput: decodeRaw(); break;
    // Any other type sends no thumbnail and only reports finished.
    default: break;
    }
    emit finished(mFile, 0, false);
}

bool DecodeThread::sendFrame(const cv::Mat& pixels, KvtRawType type, uint32_t validBits, const cv::Size& size, int item,
                             int timestamp, KvtFrame* settings)
{
    // A null image from thumbnailOf makes sendThumbnail return false, which callers report as a
    // failed decode.
    return sendThumbnail(thumbnailOf(pixels, type, validBits, size.width, size.height), size, item, timestamp,
                         settings);
}

bool DecodeThread::sendThumbnail(const QImage& thumbnail, const cv::Size& size, int item, int timestamp,
                                 KvtFrame* settings)
{
    if (thumbnail.isNull())
        return false;
    ViewID vid;
    vid.name = mFile;
    vid.type = mType;
    vid.timestamp = timestamp;
    vid.view = -1;
    vid.width = size.width;
    vid.height = size.height;
    // The window's frame for PNG raw and raw files; null for videos and plain pictures.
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
            emit errorMsg("Vantorel failed to decode " + PlainText::oneLine(mFile) + "!!!");
    } catch (const std::exception& e) {
        emit errorMsg("Vantorel failed to decode " + PlainText::oneLine(mFile) + "!!!\n"
                      + QString::fromLocal8Bit(kvtExceptionText(e)));
    }
    // Frees the cloned pixels once the single thumbnail is sent.
    mOwn = KvtFrame();
}

void DecodeThread::decodeRaw()
{
    KvtFrameReader reader;
    // mOwn holds the layout copied from the window's frame without its pixels; if opening fails
    // nothing is sent, and decode still reports finished.
    if (!reader.openRaw(QFile::encodeName(mFile).constData(), mOwn))
        return;
    // Frames go straight to their thumbnails: a 4K frame is read in bands
    // and never held whole.
    const cv::Size size(mOwn.width, mOwn.height);
    const QSize cell = Thumbnail::pictureSize(QSize(size.width, size.height));
    cv::Mat picture;
    // No more than MaxItems frames, the strip's limit, and a stop request is checked before each
    // read.
    for (int k = 0; k < MaxItems && !stopRequested(); ++k) {
        try {
            if (reader.nextReduced(cv::Size(cell.width(), cell.height()), picture) != KvtRead::Frame)
                break;
            // An empty reduced picture gives a null image, which sendThumbnail refuses, ending the
            // loop with an error.
            const QImage thumbnail = picture.empty() ? QImage() : cvMat2QImage(picture, KVT_RGB, 8);
            if (!sendThumbnail(thumbnail, size, k, 0, mFrame)) {
                emit errorMsg("Vantorel failed to decode " + PlainText::oneLine(mFile) + "!!!");
                break;
            }
        } catch (const std::exception& e) {
            emit errorMsg("Vantorel failed to decode " + PlainText::oneLine(mFile) + "!!!\n"
                          + QString::fromLocal8Bit(kvtExceptionText(e)));
            break;
        }
    }
}

void DecodeThread::decodeVideo()
{
    KvtFrameReader reader;
    // Each thumbnail is made before the next frame is decoded: no copy needed.
    const bool opened = reader.openVideo(QFile::encodeName(mFile).constData(), {false, true, mMaxPixels});
    // Checked whether or not the file opened, so a missing plugin gets its own message ahead of
    // the failure to open.
    if (!reader.pluginLoaded())
        emit errorMsg("Vantorel failed to load ffmpeg plugin!!!");
    if (!opened) {
        emit errorMsg("Vantorel failed to open " + PlainText::oneLine(mFile) + "!!!");
        emit finished(mFile, 3, false);
        return;
    }

    // An unknown length: decode every frame and send no placeholders.
    const int total = reader.frameCount();
    const bool known = total != KvtFrameReader::kUnknownFrameCount;
    // For example, a video announcing 250 frames decodes 100 and later gets placeholders up to
    // 250; one announcing 40 decodes all 40; one of unknown length is decoded up to 10000 frames.
    const int limit = known ? std::min(total, MaxDecodedFrames) : MaxItems;

    int sent = 0;
    int lastTimestamp = 0;
    QSize frameSize;
    bool ended = false;
    while (sent < limit && !stopRequested()) {
        try {
            KvtFrame frame;
            const KvtRead read = reader.next(frame);
            if (read == KvtRead::End) {
                ended = true;
                break;
            }
            if (read == KvtRead::Failed) {
                emit errorMsg("Vantorel failed to decode " + PlainText::oneLine(mFile) + "!!!");
                break;
            }
            const int position = reader.timestampMs();
            // Without a position from the reader, frames are spaced 33 ms apart: the fourth frame,
            // sent as 3, gets 99.
            const int timestamp = position >= 0 ? position : sent * 33;
            if (!sendFrame(frame.mat, KVT_RGB, 8, frame.mat.size(), sent, timestamp, nullptr)) {
                emit errorMsg("Vantorel failed to decode " + PlainText::oneLine(mFile) + "!!!");
                break;
            }
            lastTimestamp = timestamp;
            // Kept for the placeholders, which take the size of the last decoded frame.
            frameSize = QSize(frame.width, frame.height);
            ++sent;
        } catch (const std::exception& e) {
            emit errorMsg("Vantorel failed to decode " + PlainText::oneLine(mFile) + "!!!\n"
                          + QString::fromLocal8Bit(kvtExceptionText(e)));
            break;
        }
    }
    // With nothing decoded, or an unknown length, there is no count check and no placeholder.
    if (known && sent > 0) {
        // Reaching the end means exactly sent frames exist: a file announcing 250 that ends at 80
        // gives end 80, the message "80 of the 250", and no placeholders.
        const int end = ended ? sent : realEnd(reader, sent, total);
        // No message after a stop, since a count cut short by stopping says nothing about the
        // file.
        if (end < total && !stopRequested())
            emit errorMsg(QString("Vantorel found only %1 of the %2 frames announced in %3!!!")
                              .arg(QString::number(end), QString::number(total), PlainText::oneLine(mFile)));
        sendPlaceholders(sent, end, frameSize, lastTimestamp, reader.fps());
    }
    reader.close();
    emit finished(mFile, 3, false);
}

int DecodeThread::realEnd(KvtFrameReader& reader, int decoded, int announced)
{
    KvtFrame frame;
    // All frames decoded, or the last announced frame reachable by seeking, means the file holds
    // what it announces.
    if (decoded >= announced || reader.seek(announced - 1, frame) == KvtRead::Frame)
        return announced;
    // A cut or damaged file: count on from the last frame decoded.
    int end = decoded;
    // Seeks back to the last decoded frame so that the reads below continue after it; if that seek
    // fails, only the decoded frames are counted.
    if (reader.seek(decoded - 1, frame) != KvtRead::Frame)
        return end;
    // Counts further reads until the reader reports End, the announced count is reached or a stop
    // is asked.
    while (end < announced && !stopRequested() && reader.next(frame) != KvtRead::End)
        ++end;
    return end;
}

void DecodeThread::sendPlaceholders(int first, int total, const QSize& frameSize, int lastTimestamp, double fps)
{
    // The size of the decoded frames' cells, so that the row keeps one width.
    const QImage placeholder
        = QImage(":/images/views.png")
              .scaled(Thumbnail::pictureSize(frameSize), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A rate of 1 fps or less is taken as unknown, and 33.333 fps is used instead.
    const double rate = fps > 1 ? fps : 33.333;
    ViewID vid;
    vid.name = mFile;
    vid.type = mType;
    vid.view = -1;
    vid.width = frameSize.width();
    vid.height = frameSize.height();
    vid.state = 0;
    // Placeholders also stop at MaxItems, like the decoded frames.
    for (int item = first; item < total && item < MaxItems && !stopRequested(); ++item) {
        // Placeholders carry on from the last timestamp one frame apart: at 25 fps after 3960 ms
        // the first gets 4000 and the next 4040, saturated to the int range.
        vid.timestamp = kvtSaturatingCast<int>(lastTimestamp + (item - first + 1) * 1000.0 / rate);
        emit decoded(placeholder, item, vid);
    }
}
