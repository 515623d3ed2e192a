/*
 * Reads frames in order or by index, either from a raw file of equal-sized frames described by a
 * settings frame, or through a Vidlet decoder plug-in. An open raw file takes precedence in every
 * method; otherwise calls go to the decoder, either the caller's or one created at the first
 * openVideo. mNext is the index next() reads, moved past each frame read or sought. Either open
 * closes any raw file and sets mNext to 0.
 */
#include "kvt/framereader.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <sys/types.h>

#include "kvt/rawload.h"
#include "kvt/rawreduce.h"
#include "kvt/regularfile.h"
#include "kvt/saturate.h"

namespace {

int64_t fileSize(FILE* fp)
{
    if (fseeko(fp, 0, SEEK_END) != 0)
        return -1;
    return ftello(fp);
}

} // namespace

KvtFrameReader::KvtFrameReader()
    : mDecoder(nullptr)
    , mStats(&mOwnStats)
{
}

KvtFrameReader::KvtFrameReader(Vidlet& decoder, VidletFrameStats* stats)
    : mDecoder(&decoder)
    , mStats(stats ? stats : &mOwnStats)
{
}

KvtFrameReader::~KvtFrameReader()
{
    closeRaw();
}

void KvtFrameReader::closeRaw()
{
    if (mRaw)
        std::fclose(mRaw);
    mRaw = nullptr;
    mRawFrames = 0;
    // The reduced reader was built for the closed file's settings.
    mReduced.reset();
}

void KvtFrameReader::close()
{
    closeRaw();
    if (mDecoder)
        mDecoder->closeFile();
}

bool KvtFrameReader::pluginLoaded() const
{
    return mDecoder && mDecoder->isValid();
}

bool KvtFrameReader::openRaw(const char* path, const KvtFrame& settings)
{
    closeRaw();
    mNext = 0;
    const int64_t frameBytes = kvtRawFrameBytes(settings);
    // A frame size of 0 or less is refused, which also keeps the frame count's division from
    // dividing by zero.
    if (!path || frameBytes <= 0)
        return false;
    mRaw = kvtOpenRegularFile(path);
    const int64_t bytes = mRaw ? fileSize(mRaw) : -1;
    if (bytes < 0) {
        closeRaw();
        return false;
    }
    mRawSettings = settings;
    // The settings keep no pixels, so no earlier buffer stays held.
    mRawSettings.mat = cv::Mat();
    // A partial last frame is not counted: 1000 bytes of 300-byte frames give 3.
    mRawFrames = bytes / frameBytes;
    return true;
}

bool KvtFrameReader::openVideo(const char* path, KvtVideoFrames frames)
{
    closeRaw();
    mNext = 0;
    mVideoFrames = frames;
    if (!mDecoder) {
        mOwnDecoder = std::make_unique<Vidlet>();
        mDecoder = mOwnDecoder.get();
    }
    mDecoder->setProperty(VIDLET_PROP_MAX_PIXELS, double(frames.maxPixels));
    return mDecoder->openFile(path);
}

int KvtFrameReader::frameCount()
{
    if (mRaw)
        return int(std::min<int64_t>(mRawFrames, INT_MAX));
    if (!mDecoder)
        return 0;
    const double count = mDecoder->getProperty(VIDLET_PROP_FRAME_COUNT);
    // Zero, negative, NaN or the decoder's unknown value all give kUnknownFrameCount.
    if (!(count > 0) || count == VIDLET_UNKNOWN_FRAME_COUNT)
        return kUnknownFrameCount;
    return kvtSaturatingCast<int>(count);
}

double KvtFrameReader::fps()
{
    const double rate = mRaw || !mDecoder ? 0.0 : mDecoder->getProperty(VIDLET_PROP_FPS);
    return std::isfinite(rate) && rate > 0 ? rate : 0.0;
}

int KvtFrameReader::timestampMs()
{
    if (mRaw || !mDecoder)
        return 0;
    const double position = mDecoder->getProperty(VIDLET_PROP_POS_MSEC);
    return position >= 0 ? kvtSaturatingCast<int>(position) : -1;
}

int KvtFrameReader::decoderPosition()
{
    return kvtSaturatingCast<int>(mDecoder->getProperty(VIDLET_PROP_POS_FRAMES));
}

KvtRead KvtFrameReader::next(KvtFrame& frame)
{
    if (mRaw)
        return readRaw(mNext, frame);
    if (!mDecoder || mDecoder->grabFrame() <= 0)
        return KvtRead::End;
    return retrieveVideo(mNext, frame);
}

KvtRead KvtFrameReader::seek(int n, KvtFrame& frame)
{
    if (n < 0)
        return KvtRead::End;
    if (mRaw)
        return readRaw(n, frame);
    if (!mDecoder)
        return KvtRead::End;
    // The decoder's position is the number of its current frame: one step
    // forward is a grab, anything else a seek. Going back seeks too, on the
    // file already open: opening its name again could read another file
    // put there since.
    const int position = decoderPosition();
    // With the decoder at frame 4, asking for 5 grabs; asking for 9 or 2 seeks.
    const int stepped = n - 1 == position ? mDecoder->grabFrame() : mDecoder->setProperty(VIDLET_PROP_POS_FRAMES, n);
    if (stepped <= 0)
        return KvtRead::End;
    return retrieveVideo(n, frame);
}

KvtRead KvtFrameReader::nextReduced(cv::Size size, cv::Mat& picture)
{
    if (mRaw) {
        if (mNext >= mRawFrames)
            return KvtRead::End;
        if (!mReduced || mReduced->size() != size)
            mReduced = std::make_unique<KvtReducedYuvReader>(mRawSettings, size);
        // When reads() is false, the frame goes through next() and kvtToBgr8Reduced below; mNext
        // has not moved, so the same frame is read.
        if (mReduced->reads()) {
            const cv::Mat small = mReduced->read(mRaw, mNext++);
            if (small.empty())
                return KvtRead::Failed;
            picture = small;
            return KvtRead::Frame;
        }
    }
    KvtFrame frame;
    const KvtRead read = next(frame);
    if (read == KvtRead::Frame)
        picture = kvtToBgr8Reduced(frame.mat, frame.rawType, frame.validBits, size);
    return read;
}

KvtRead KvtFrameReader::readRaw(int n, KvtFrame& frame)
{
    if (n < 0 || n >= mRawFrames)
        return KvtRead::End;
    // mNext moves before loading, so a frame that fails to load is skipped by the next call.
    mNext = n + 1;
    KvtFrame loaded = mRawSettings;
    if (!kvtLoadRaw(mRaw, n, loaded))
        return KvtRead::Failed;
    // frame is only overwritten once loading succeeds.
    frame = loaded;
    return KvtRead::Frame;
}

KvtRead KvtFrameReader::retrieveVideo(int n, KvtFrame& frame)
{
    // Moved even when retrieval fails, as in readRaw.
    mNext = n + 1;
    unsigned char* data = nullptr;
    int step = 0, width = 0, height = 0, channels = 0;
    const bool grey = mVideoFrames.grey;
    if (mDecoder->retrieveFrame(&data, &step, &width, &height, &channels, mStats, grey) <= 0 || !data || width <= 0
        || height <= 0)
        return KvtRead::Failed;
    // Rows are packed whatever step the plug-in reports.
    const int pixelBytes = grey ? 1 : 3;
    // Wraps the plug-in's buffer without copying, taking rows as packed: 640 pixels wide in colour
    // means 1920 bytes a row.
    const cv::Mat pixels(height, width, grey ? CV_8UC1 : CV_8UC3, data, size_t(width) * pixelBytes);
    KvtFrame retrieved;
    retrieved.rawType = KVT_RGB;
    retrieved.width = width;
    retrieved.height = height;
    retrieved.frameIndex = n;
    // The buffer is the plug-in's: it changes with the next call.
    retrieved.mat = mVideoFrames.inPlace ? pixels : pixels.clone();
    frame = retrieved;
    return KvtRead::Frame;
}
