/*
 * Reads the reader's next frame on a background task while the caller uses the current one; next()
 * collects it and, if asked, starts the following read at once.
 */
#include "kvt/readahead.h"

KvtReadAhead::KvtReadAhead(KvtFrameReader& reader)
    : mReader(reader)
{
}

KvtReadAhead::~KvtReadAhead()
{
    // The pending read uses this object and the reader, so it is finished before either goes away.
    if (mAhead.valid())
        mAhead.wait();
}

void KvtReadAhead::start()
{
    mAhead = std::async(std::launch::async, [this] {
        Result result;
        result.read = mReader.next(result.frame);
        if (result.read == KvtRead::Frame)
            result.timestampMs = mReader.timestampMs();
        return result;
    });
}

KvtReadAhead::Result KvtReadAhead::next(bool readOn)
{
    if (!mAhead.valid())
        start();
    // An exception of the read is thrown here, on the caller's thread.
    Result result = mAhead.get();
    if (readOn && result.read == KvtRead::Frame)
        start();
    return result;
}
