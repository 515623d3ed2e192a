#pragma once

#include "kvt/frame.h"
#include "thumbnail/viewid.h"
#include "vantorel/vthread.h"

#include <QElapsedTimer>
#include <QImage>
#include <QString>

class KvtFrameReader;
class ThumbnailView;
class Vantorel;

// Walks through one opened file in the background and sends a thumbnail per
// frame to the strip: every frame of a raw file, the first 100 frames of a
// video and placeholders for the rest, or the single frame of a picture.
class DecodeThread : public VThread {
    Q_OBJECT
public:
    // Frames decoded from a video of known length; the rest get placeholders.
    static constexpr int MaxDecodedFrames = 100;
    // The strip holds no frame numbers beyond this.
    static constexpr int MaxItems = 10000;

    DecodeThread(Vantorel* window, ThumbnailView* view, const QString& file, int type, KvtFrame* frame);

    // Stops decoding and drops every thumbnail not yet handed to the strip,
    // so that a new decoding of the same file starts a clean row.
    void cancel();

signals:
    void insertone(const QImage& img, int item_nr, ViewID view_id);
    void finished(const QString strfile, int start, bool miin);
    void errorMsg(const QString errmsg);
    // Worker side of insertone; relayed on the GUI thread unless cancelled.
    void decoded(const QImage& img, int item_nr, ViewID view_id);

protected:
    void run() override;

private:
    void decode();
    void decodePicture();
    void decodeRaw();
    void decodeVideo();
    // Sends the thumbnail of one decoded frame of the given size in pixels;
    // false when it could not be converted.
    bool sendFrame(const cv::Mat& pixels, KvtRawType type, uint32_t validBits, const cv::Size& size, int item,
                   int timestamp, KvtFrame* settings);
    // The same for a thumbnail already made; false when it is null.
    bool sendThumbnail(const QImage& thumbnail, const cv::Size& size, int item, int timestamp, KvtFrame* settings);
    // Frames a video really holds when fewer than it announces: placeholders
    // beyond them would stand for nothing.
    int realEnd(KvtFrameReader& reader, int decoded, int announced);
    void sendPlaceholders(int first, int total, const QSize& frameSize, int lastTimestamp, double fps);
    void deliver(const QImage& img, int item, const ViewID& vid);

    QString mFile;
    int mType;
    KvtFrame* mFrame;
    // Video frames of more pixels are refused before they are decoded.
    qint64 mMaxPixels;
    // The worker's own frame: never shares pixels the window may change.
    KvtFrame mOwn;
    bool mCancelled = false; // GUI thread only
    // The window is painted at least this often while thumbnails stream in.
    static constexpr int kPaintIntervalMs = 40;
    QElapsedTimer mSincePaint; // GUI thread only
};
