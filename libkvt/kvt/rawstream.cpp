#include "kvt/rawstream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <sys/types.h>
#include <unistd.h>

namespace {

// Reads of at least this many bytes go in bands; each band is a few
// hundred kilobytes, enough bands to keep eight threads busy for a 4K frame.
constexpr size_t kBandedReadMinBytes = size_t(4) << 20;
constexpr size_t kReadBandBytes = size_t(512) << 10;

} // namespace

bool kvtPreadWhole(int fd, void* buffer, size_t bytes, int64_t offset)
{
    auto* data = static_cast<uchar*>(buffer);
    while (bytes > 0) {
        const ssize_t got = pread(fd, data, bytes, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        bytes -= size_t(got);
        offset += got;
    }
    return true;
}

int64_t kvtFrameBytes(int64_t w, int64_t h, int64_t pixelBytes)
{
    int64_t pixels = 0, bytes = 0;
    if (w <= 0 || h <= 0 || pixelBytes <= 0 || __builtin_mul_overflow(w, h, &pixels)
        || __builtin_mul_overflow(pixels, pixelBytes, &bytes))
        return -1;
    return bytes;
}

bool kvtSeekRawFrame(FILE* fp, int n, int64_t frameBytes)
{
    if (!fp || n < 0 || frameBytes <= 0)
        return false;
    int64_t offset = 0;
    if (__builtin_mul_overflow(int64_t(n), frameBytes, &offset))
        return false;

    if (fseeko(fp, 0, SEEK_END) != 0)
        return false;
    const int64_t size = ftello(fp);
    if (size < 0)
        return false;
    if (offset > size - frameBytes) {
        std::fgetc(fp); // at the end: raises the end-of-file indicator
        return false;
    }
    return fseeko(fp, off_t(offset), SEEK_SET) == 0;
}

bool kvtReadBytes(FILE* fp, void* data, size_t bytes)
{
    const int fd = bytes >= kBandedReadMinBytes && cv::getNumThreads() > 2 ? fileno(fp) : -1;
    const off_t start = fd >= 0 ? ftello(fp) : -1;
    if (start < 0)
        return std::fread(data, 1, bytes, fp) == bytes;
    // The stream's own buffer is left out: ftello counts what it holds, and
    // the seek at the end drops it.
    auto* out = static_cast<uchar*>(data);
    const int bands = int((bytes + kReadBandBytes - 1) / kReadBandBytes);
    std::atomic<bool> whole {true};
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        for (int band = range.start; band < range.end && whole; ++band) {
            const size_t at = size_t(band) * kReadBandBytes;
            if (!kvtPreadWhole(fd, out + at, std::min(kReadBandBytes, bytes - at), int64_t(start) + int64_t(at)))
                whole = false;
        }
    });
    if (whole)
        return fseeko(fp, start + off_t(bytes), SEEK_SET) == 0;
    // Cut short or failing: the plain read leaves the stream and its
    // end-of-file and error indicators as callers expect them.
    return fseeko(fp, start, SEEK_SET) == 0 && std::fread(data, 1, bytes, fp) == bytes;
}

bool kvtReadMat(FILE* fp, cv::Mat& mat)
{
    CV_Assert(mat.isContinuous());
    return kvtReadBytes(fp, mat.data, mat.total() * mat.elemSize());
}

void kvtSwapSampleBytes(cv::Mat& mat)
{
    CV_Assert(mat.isContinuous());
    const size_t count = mat.total() * mat.channels();
    if (mat.elemSize1() == 2) {
        auto* p = reinterpret_cast<uint16_t*>(mat.data);
        for (size_t i = 0; i < count; ++i)
            p[i] = __builtin_bswap16(p[i]);
    } else if (mat.elemSize1() == 4) {
        auto* p = reinterpret_cast<uint32_t*>(mat.data);
        for (size_t i = 0; i < count; ++i)
            p[i] = __builtin_bswap32(p[i]);
    }
}

bool kvtHostNeedsSwap(bool bigEndianFile)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return bigEndianFile;
#else
    (void)bigEndianFile; // files are otherwise in host order, so never swapped here
    return false;
#endif
}
