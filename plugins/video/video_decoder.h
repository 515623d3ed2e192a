#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/avutil.h>
}

#include "kvt/regularfile.h"
#include "local_input.h"
#include "vidlet_abi.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// One decoder handle of the plug-in: a video file decoded frame by frame in
// display order, with frame-exact positioning.
class VideoDecoder {
public:
    // Bounds the learned time stamps to 32 MB per decoder.
    static constexpr size_t kMaxKnownFrames = size_t {1} << 22;

    VideoDecoder() = default;
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // True only when the file holds a video stream whose first frame decodes
    // and whose frames are within the pixel limit.
    bool open(const char* path);
    void close();

    // Makes the next frame current; false after the last one.
    bool grab();
    // The current frame, packed BGR24 or GRAY8, valid until the next call.
    // GRAY8 of a YUV-coded frame is its luma as decoded, in the range coded.
    bool retrieve(unsigned char** data, int* step, int* width, int* height, int* channels, VidletFrameStats* stats,
                  bool grey);
    // Makes frame `index` current.
    bool seek(int64_t index);

    int64_t position() const { return current_; }
    double positionMs() const;
    double frameRate() const;
    double frameCount() const;

    // Frames of more pixels are refused before they are decoded; holds for
    // the files opened afterwards.
    void setMaxPixels(int64_t pixels) { maxPixels_ = pixels; }
    int64_t maxPixels() const { return maxPixels_; }
    // The frame size the stream's parameters give, read before decoding;
    // kept after an opening refused for it, 0 when unknown.
    int declaredWidth() const { return declaredWidth_; }
    int declaredHeight() const { return declaredHeight_; }
    // Video streams, cover pictures not counted, of the file opened last,
    // also after a failed opening; -1 when its container could not be read.
    int videoStreams() const { return videoStreams_; }

private:
    // Demuxes the open file from its first frame.
    bool start();
    bool openStream();
    // Ends the demuxing, keeping the file open.
    void closeStream();
    bool withinLimit(int width, int height) const;
    int64_t decoderPixelLimit() const;
    bool decodeNext();
    bool skipForwardTo(int64_t index);
    bool seekToTimestamp(int64_t timestamp);
    bool seekByConstantRate(int64_t index);
    bool seekToKnownFrame(int64_t index);
    bool keyFrameAhead(int64_t index) const;
    int64_t indexOfCurrentFrame() const;
    int64_t timestampOf(int64_t index) const;
    void learnFromCurrentFrame();

    int64_t maxPixels_ = VIDLET_DEFAULT_MAX_PIXELS;
    int declaredWidth_ = 0;
    int declaredHeight_ = 0;
    int videoStreams_ = -1;
    // The name opened, which tells an elementary stream's kind.
    std::string path_;
    // The one descriptor every read of the file goes through; outlives format_.
    KvtFilePtr file_;
    LocalInput format_;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwsContext* toBgr_ = nullptr;
    SwsContext* toGrey_ = nullptr;
    std::vector<uint8_t> pixels_;
    int stream_ = -1;
    AVRational timeBase_ {0, 1};
    AVRational frameRate_ {0, 1};
    int64_t firstTimestamp_ = 0;
    // Positions can be found by time stamp: the container has time stamps
    // and seeks; elementary streams go back by reopening.
    bool seekable_ = false;
    // Frame n lies at firstTimestamp_ + n / frameRate_. Cleared as soon as a
    // frame shows otherwise; variable-rate streams seek by the time stamps
    // learned while decoding.
    bool constantRate_ = false;
    // Time stamps of frames 0, 1, 2... as decoded, kept across reopening the
    // same unchanged file, found by the identity of the file opened.
    std::vector<int64_t> knownTimestamps_;
    std::string knownTimestampsOf_;

    int64_t current_ = -1; // display index of the current frame
    bool firstPending_ = false; // open() decoded frame 0 ahead of the first grab
    bool haveFrame_ = false; // frame_ holds the current frame
    bool flushing_ = false; // the file is read, the decoder is drained
    bool ended_ = false;

    // While seeking: packets shown before this time stamp are decoded only
    // when other frames refer to them.
    int64_t skipUntil_ = AV_NOPTS_VALUE;

    int64_t lastKeyFrame_ = -1;
    int64_t longestGop_ = 0;
};
