#include "kvt/rawstream.h"

#include <sys/types.h>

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

bool kvtReadMat(FILE* fp, cv::Mat& mat)
{
    CV_Assert(mat.isContinuous());
    const size_t bytes = mat.total() * mat.elemSize();
    return std::fread(mat.data, 1, bytes, fp) == bytes;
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
