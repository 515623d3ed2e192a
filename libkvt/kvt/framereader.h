#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "kvt/frame.h"
#include "kvt/vidlet.h"

class KvtReducedYuvReader;

// What one read gave.
enum class KvtRead {
    Frame, // the frame asked for is in the KvtFrame passed
    End, // the file has no such frame
    Failed, // the frame is there but could not be read or decoded
};

// How video frames come out of the reader.
struct KvtVideoFrames {
    // 8-bit grey samples instead of 8-bit BGR: for YUV-coded videos the
    // luma as decoded, the grey a raw YUV dump of the same frames gives.
    bool grey = false;
    // The pixels stay in the plug-in's buffer, valid until the next call on
    // this reader: for measuring a frame without copying it. Otherwise every
    // frame owns a copy.
    bool inPlace = false;
    // Frames of more pixels are refused before they are decoded: a file
    // whose stream declares them does not open.
    int64_t maxPixels = VIDLET_DEFAULT_MAX_PIXELS;
};

// Reads the frames of one file, whichever kind it is: a headerless raw dump
// laid out as a settings frame describes it, or a video decoded by the video
// plug-in. Frame n read by seeking is the frame n that stepping reaches.
//
// Every value the plug-in hands back is checked before use: only results
// greater than 0 count as success, sizes must be positive, and counts and
// positions are saturated to int range. Frames come as KVT_RGB frames of
// 8-bit BGR (or one grey channel), width by height, rows packed; the row step
// and channel count the plug-in reports are not relied on.
//
// A reader, and the decoder it reads through, belongs to one thread at a time.
class KvtFrameReader {
public:
    // Frame count of a video whose length the plug-in does not know.
    static constexpr int kUnknownFrameCount = -1;

    // Opens videos on a decoder of its own.
    KvtFrameReader();
    // Reads videos through the caller's decoder, as it stands: a file already
    // open on it is read from its current position. stats, when given, is
    // handed to the plug-in with every frame retrieved.
    explicit KvtFrameReader(Vidlet& decoder, VidletFrameStats* stats = nullptr);
    ~KvtFrameReader();

    KvtFrameReader(const KvtFrameReader&) = delete;
    KvtFrameReader& operator=(const KvtFrameReader&) = delete;

    // A raw dump read as `settings` describes it (layout, storage, size,
    // valid bits, multiplier, byte order); its pixels are not used. False
    // when the file cannot be opened or no frame can be read that way.
    bool openRaw(const char* path, const KvtFrame& settings);
    // False when the plug-in is missing or cannot open the file, or the
    // file's frames are over frames.maxPixels.
    bool openVideo(const char* path, KvtVideoFrames frames = {});
    // Closes the raw file, or the video on the decoder (the caller's too).
    void close();

    // The video plug-in is loaded; known once a video was to be opened.
    bool pluginLoaded() const;

    // Whole frames in a raw file; a video's count as its container announces
    // it (a damaged or cut file may end earlier), kUnknownFrameCount when it
    // does not say.
    int frameCount();
    // Frames per second of a video; 0 when unknown and for raw files.
    double fps();
    // Time of the frame read last from the start of the video in
    // milliseconds; -1 when the plug-in does not know; 0 for raw files.
    int timestampMs();

    // The frame after the one read last (frame 0 after opening). On End or
    // Failed the frame passed is left as it was.
    KvtRead next(KvtFrame& frame);
    // Frame n. A video steps to the following frame without seeking, and
    // seeks back on the file it opened, never opening its name again.
    KvtRead seek(int n, KvtFrame& frame);
    // The frame after the one read last as its 8-bit picture at `size`
    // (kvtToBgr8Reduced), empty when the frame was read but cannot be shown.
    // Raw YUV frames are read in bands straight into the small picture, so
    // that no whole frame is held (KvtReducedYuvReader).
    KvtRead nextReduced(cv::Size size, cv::Mat& picture);

private:
    void closeRaw();
    KvtRead readRaw(int n, KvtFrame& frame);
    KvtRead retrieveVideo(int n, KvtFrame& frame);
    int decoderPosition();

    Vidlet* mDecoder;
    std::unique_ptr<Vidlet> mOwnDecoder;
    VidletFrameStats* mStats;
    VidletFrameStats mOwnStats = {};
    KvtVideoFrames mVideoFrames;

    FILE* mRaw = nullptr;
    KvtFrame mRawSettings;
    int64_t mRawFrames = 0;
    std::unique_ptr<KvtReducedYuvReader> mReduced;

    int mNext = 0; // index of the frame next() reads
};
