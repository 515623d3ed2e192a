#pragma once

#include <cstdio>
#include <memory>

#include <opencv2/core.hpp>

#include "kvt/frame.h"

// Samples averaged per output pixel in each direction, at most: a large
// reduction averages a regular grid of samples over the pixels each output
// pixel covers instead of every one of them, which looks the same at the
// size of a thumbnail and touches a fraction of the frame (rows are taken in
// pairs of neighbours).
constexpr int kvtReducedSamples = 8;

// A frame's 8-bit picture at `size`, no larger than the frame either way: what
// kvtToBgr8 followed by an area-averaging resize gives, without converting
// the whole frame. YUV layouts of 8- or 16-bit samples are averaged in their
// stored planes (deep samples scaled by the valid bits, as kvtToBgr8 does)
// and the small picture is converted with the same BT.601 rule
// (kvtYuv444ToBgr); averaging before converting differs from the other way
// round only where a colour clips, and by rounding. Every other frame is
// converted whole by kvtToBgr8 and then averaged alike. Channels as kvtToBgr8
// gives them; empty when kvtToBgr8 gives nothing or the size is not a
// reduction.
cv::Mat kvtToBgr8Reduced(const cv::Mat& pixels, KvtRawType rawType, unsigned validBits, cv::Size size);

// The size of the picture kvtToBgr8 gives a frame stored in YUV planes as
// kvtLoadRaw keeps them, which kvtYuvBlockAverage reduces; empty for any
// other frame.
cv::Size kvtYuvPictureSize(const cv::Mat& pixels, KvtRawType rawType);

// kvtAverageBlocks of kvtToBgr8's picture of the frame, level for level,
// without the full-size picture: the frame is converted a band of rows at a
// time on every core and each band averaged while it is in the core's
// cache, so that the three bytes a pixel of the converted frame are never
// written out and read back. Three channels of 8 bits; empty when
// kvtYuvPictureSize gives nothing, no block is whole or the conversion gives
// nothing.
cv::Mat kvtYuvBlockAverage(const cv::Mat& pixels, KvtRawType rawType, unsigned validBits, int side);

// Reads frames of a raw YUV file straight into their reduced pictures: frame
// n comes out as kvtToBgr8Reduced gives the frame kvtLoadRaw loads, but the
// file is read in bands through a buffer of a few hundred kilobytes, and only
// from the first row a sample is taken from to the last, so that no whole
// frame is held. Buffers are kept from one frame to the next; besides a few
// hundred kilobytes they take some 30 bytes per pixel of the small picture.
class KvtReducedYuvReader {
public:
    // Frames laid out as `settings` describe them (pixels not used), at `size`.
    KvtReducedYuvReader(const KvtFrame& settings, cv::Size size);
    ~KvtReducedYuvReader();
    KvtReducedYuvReader(const KvtReducedYuvReader&) = delete;
    KvtReducedYuvReader& operator=(const KvtReducedYuvReader&) = delete;

    // Such frames are read this way: 8- or 16-bit YUV samples without a
    // multiplier, and a size that is a reduction. Otherwise load the frame
    // and use kvtToBgr8Reduced.
    bool reads() const;
    cv::Size size() const { return mSize; }
    // Frame n of the stream; empty when the file holds no whole frame n or
    // cannot be read.
    cv::Mat read(FILE* fp, int n);

private:
    struct Plan;
    std::unique_ptr<Plan> mPlan;
    cv::Size mSize;
};
