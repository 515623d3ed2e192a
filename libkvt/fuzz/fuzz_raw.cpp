// libFuzzer target: a raw dump described by the first bytes of the input,
// read frame by frame and through the path form as the window reads it, and
// every frame read put through the display conversions.

#include <algorithm>
#include <cstdlib>

#include <opencv2/core.hpp>

#include "fuzz_input.h"
#include "kvt/framereader.h"
#include "kvt/rawconvert.h"
#include "kvt/rawload.h"
#include "kvt/rawreduce.h"
#include "raw_fuzz_input.h"

namespace {

// Frames the reader may read from one input; enough to step past the first.
constexpr int kMaxFrames = 4;

void convert(const KvtFrame& frame)
{
    // What the panel draws: 8-bit grey, BGR or BGRA of the frame's size.
    const cv::Mat shown = kvtToBgr8(frame);
    if (!shown.empty()
        && (shown.depth() != CV_8U || shown.channels() == 2 || shown.rows != frame.height || shown.cols != frame.width))
        abort();
    // The other conversions the views make: grey, a mosaic in colour, its cells.
    for (unsigned flags :
         {unsigned(KVT_TO_GRAY | KVT_TO_8BIT), unsigned(KVT_DEMOSAIC | KVT_TO_8BIT), unsigned(KVT_SPLIT_BAYER)})
        kvtProcessRaw(frame, flags);
    // The thumbnail's averaging of the stored planes, at sizes up to the frame's.
    for (int divisor : {1, 3, 50}) {
        const cv::Mat small = kvtToBgr8Reduced(frame.mat, frame.rawType, frame.validBits,
                                               cv::Size(frame.width / divisor, frame.height / divisor));
        if (!small.empty() && (small.cols != frame.width / divisor || small.rows != frame.height / divisor))
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < rawfuzz::kHeaderBytes)
        return 0;
    static exiffuzz::MemoryFile input;
    const KvtFrame settings = rawfuzz::settingsOf(data);
    const char* path = input.path(data + rawfuzz::kHeaderBytes, size - rawfuzz::kHeaderBytes);

    KvtFrameReader reader;
    if (reader.openRaw(path, settings)) {
        KvtFrame frame;
        for (int k = 0; k < kMaxFrames && reader.next(frame) == KvtRead::Frame; ++k)
            convert(frame);
        // Going back to a frame already read, as a click on a cell does.
        if (reader.seek(0, frame) == KvtRead::Frame)
            convert(frame);
    }
    KvtFrame direct = settings;
    if (kvtLoadRaw(path, 1, direct))
        convert(direct);
    // The strip's road: frames read straight into their small pictures.
    KvtFrameReader strip;
    if (strip.openRaw(path, settings)) {
        // As small as the strip's cells, which bounds the sums kept per pixel.
        const cv::Size small(std::clamp(settings.width / 3, 1, 80), std::clamp(settings.height / 3, 1, 80));
        cv::Mat picture;
        for (int k = 0; k < kMaxFrames && strip.nextReduced(small, picture) == KvtRead::Frame; ++k)
            if (!picture.empty() && picture.size() != small)
                abort();
    }
    return 0;
}
