#pragma once

#include "kvt/frame.h"
#include "kvt/framereader.h"

#include <future>

// Reads a frame reader's frames one ahead, on a thread of its own, while the
// caller works on the frame before: reading a large raw frame or decoding a
// video frame overlaps making its predecessor's thumbnail. Each frame owns
// its pixels (a video must be opened without inPlace), and its time stamp is
// taken as it is read, before the reader moves on. The reader is used by
// one thread at a time and must not be touched while this object lives.
class KvtReadAhead {
public:
    explicit KvtReadAhead(KvtFrameReader& reader);
    // Waits for a read in flight: at most one frame.
    ~KvtReadAhead();

    struct Result {
        KvtRead read = KvtRead::End;
        KvtFrame frame;
        int timestampMs = 0;
    };
    // The reader's next frame; readOn starts reading the one after it.
    Result next(bool readOn);

private:
    void start();

    KvtFrameReader& mReader;
    std::future<Result> mAhead;
};
