#include "pictures_abi.h"

#include "allocation_limit.h"
#include "private_file_decode.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <new>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Takes what is written to it and keeps nothing: it has no state, so
// threads may write to it at once.
class DiscardingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// OpenCV's readers and writers tell of damaged files and failed writes on
// std::cerr, in lines that carry its source paths ("imread_('…'): can't
// read data: OpenCV(4.6.0) ./modules/…"); callers say the cause in their
// own words. Calls on several threads (one per panel) decode at once: the
// first to come silences the stream and the last to leave gives it back,
// so no call waits for another's decode. OpenCV's log on another thread
// (the video plug-in's) writes to std::cerr too and may find the
// discarding buffer there: it is never destroyed, so such a write never
// reaches freed memory.
class QuietCerr {
public:
    QuietCerr()
    {
        const std::lock_guard<std::mutex> lock(state().mutex);
        if (state().calls++ == 0)
            state().previous = std::cerr.rdbuf(discarding());
    }
    ~QuietCerr()
    {
        const std::lock_guard<std::mutex> lock(state().mutex);
        if (--state().calls == 0)
            std::cerr.rdbuf(state().previous);
    }

    QuietCerr(const QuietCerr&) = delete;
    QuietCerr& operator=(const QuietCerr&) = delete;

private:
    struct State {
        std::mutex mutex;
        int calls = 0; // guarded by mutex
        std::streambuf* previous = nullptr; // guarded by mutex
    };
    static State& state()
    {
        static State s;
        return s;
    }
    static std::streambuf* discarding()
    {
        static auto* buffer = new DiscardingBuffer;
        return buffer;
    }
};

// The readers' own limits: OpenCV refuses pictures past them (its settings
// OPENCV_IO_MAX_IMAGE_PIXELS, _WIDTH and _HEIGHT) with an assertion of
// this function.
bool pastReadersLimits(const cv::Exception& e)
{
    return e.func.find("validateInputImageSize") != std::string::npos;
}

// OpenCV's allocator says so when memory runs out; so does the limit of
// allocation_limit.h, which has a refusal of its own.
bool outOfMemory(const cv::Exception& e)
{
    return e.code == cv::Error::StsNoMem;
}

int raised(const std::exception& e, char* error, int errorCapacity)
{
    if (error && errorCapacity > 0) {
        const auto* opencv = dynamic_cast<const cv::Exception*>(&e);
        std::snprintf(error, size_t(errorCapacity), "%s", opencv ? opencv->err.c_str() : e.what());
    }
    return PICTURES_RAISED;
}

} // namespace

int picturesDecode(const unsigned char* data, size_t size, int flags, long long maxPixels, cv::Mat* picture, int* width,
                   int* height)
{
    if (!picture)
        return PICTURES_FAILED;
    *picture = cv::Mat();
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    if (!data || size == 0 || size > size_t(INT32_MAX) || maxPixels <= 0)
        return PICTURES_FAILED;
    const QuietCerr quiet;
    const AllocationLimit limit(maxPixels);
    bool tooLarge = false;
    bool noMemory = false;
    try {
        if (readsOnlyFromFiles(data, size)) {
            *picture = decodeFromPrivateFile(data, size, flags);
        } else {
            const cv::Mat bytes(1, int(size), CV_8U, const_cast<unsigned char*>(data));
            *picture = cv::imdecode(bytes, flags);
        }
    } catch (const cv::Exception& e) {
        *picture = cv::Mat();
        tooLarge = pastReadersLimits(e);
        noMemory = outOfMemory(e);
    } catch (const std::bad_alloc&) {
        *picture = cv::Mat();
        noMemory = true;
    } catch (const std::exception&) {
        *picture = cv::Mat();
    }
    if (tooLarge || limit.refused()) {
        *picture = cv::Mat();
        if (width)
            *width = limit.refusedSize().width;
        if (height)
            *height = limit.refusedSize().height;
        return PICTURES_TOO_LARGE;
    }
    if (noMemory)
        return PICTURES_NO_MEMORY;
    return picture->empty() ? PICTURES_FAILED : PICTURES_DONE;
}

int picturesEncode(const char* extension, const cv::Mat* picture, const int* params, int paramCount, cv::Mat* encoded,
                   char* error, int errorCapacity)
{
    if (!extension || !picture || !encoded || paramCount < 0 || (paramCount > 0 && !params))
        return PICTURES_FAILED;
    *encoded = cv::Mat();
    const QuietCerr quiet;
    try {
        if (!cv::haveImageWriter(std::string("picture") + extension))
            return PICTURES_FAILED;
        const std::vector<int> values(params, params + paramCount);
        std::vector<uchar> bytes;
        if (!cv::imencode(extension, *picture, bytes, values) || bytes.empty())
            return PICTURES_FAILED;
        *encoded = cv::Mat(bytes, true);
        return PICTURES_DONE;
    } catch (const std::exception& e) {
        return raised(e, error, errorCapacity);
    }
}
