#include <cstring>
#include <limits>
#include <vector>

#include "kvt/rawconvert.h"
#include "kvt/rawreaders.h"
#include "kvt/rawstream.h"
#include "kvt/yuv420.h"

namespace {

enum class YuvLayout { Planar420, Packed422, Planar444, Mono };

YuvLayout yuvLayout(KvtRawType type)
{
    switch (type) {
    case KVT_YUV422: return YuvLayout::Packed422;
    case KVT_YUV444: return YuvLayout::Planar444;
    case KVT_YUV_MONO: return YuvLayout::Mono;
    default: return YuvLayout::Planar420; // 4:2:0 and NV12 share one block layout
    }
}

// Full-size planes of the merged layouts: Y, U and V; 4:2:2 keeps its chroma
// in one plane; float files always hold three planes (one for mono).
int planeCount(const KvtFrame& frame)
{
    switch (yuvLayout(frame.rawType)) {
    case YuvLayout::Packed422: return frame.storageType == KVT_FLOAT ? 3 : 2;
    case YuvLayout::Mono: return 1;
    default: return 3;
    }
}

// Sample depth of a YUV file's storage; -1 for storages YUV files do not use
// (wider integers and sub-byte packings).
int sampleDepth(KvtStorageType storage)
{
    if (storage == KVT_FLOAT)
        return CV_32F;
    switch (kvtStorageBits(storage)) {
    case 8: return CV_8U;
    case 16: return CV_16U;
    default: return -1;
    }
}

// Reads `count` planes of rows x cols samples, one bulk read each.
bool readPlanes(FILE* fp, int count, int rows, int cols, int depth, bool swap, std::vector<cv::Mat>& planes)
{
    planes.clear();
    for (int i = 0; i < count; ++i) {
        planes.emplace_back(rows, cols, depth);
        if (!kvtReadMat(fp, planes.back()))
            return false;
        if (swap)
            kvtSwapSampleBytes(planes.back());
    }
    return true;
}

// Float files hold full-size Y, U and V planes whatever the layout says.
cv::Mat loadFloatYuv(FILE* fp, int n, const KvtFrame& frame, bool swap)
{
    const int count = yuvLayout(frame.rawType) == YuvLayout::Mono ? 1 : 3;
    std::vector<cv::Mat> planes;
    if (!kvtSeekRawFrame(fp, n, kvtYuvFrameBytes(frame))
        || !readPlanes(fp, count, frame.height, frame.width, CV_32F, swap, planes))
        return cv::Mat();
    if (count == 1)
        return planes[0];
    cv::Mat yuv;
    cv::merge(planes, yuv);
    return kvtYuv444ToBgr(yuv);
}

// 4:2:0 and NV12: luma and chroma read as one plane of w columns. When the
// sample count is not a whole number of rows (odd sizes) the last row is
// completed with zeros rather than read past.
cv::Mat load420(FILE* fp, int n, const KvtFrame& frame, int depth, bool swap)
{
    const int64_t samples = kvtYuv420Samples(frame.width, frame.height);
    const int64_t rows = kvtYuv420Rows(frame.width, frame.height);
    const int64_t bps = CV_ELEM_SIZE1(depth);
    if (rows > std::numeric_limits<int>::max() || !kvtSeekRawFrame(fp, n, kvtYuvFrameBytes(frame)))
        return cv::Mat();

    cv::Mat plane(int(rows), frame.width, depth);
    const size_t bytes = size_t(samples * bps);
    if (!kvtReadBytes(fp, plane.data, bytes))
        return cv::Mat();
    std::memset(plane.data + bytes, 0, plane.total() * plane.elemSize() - bytes);
    if (swap)
        kvtSwapSampleBytes(plane);
    return plane;
}

// 4:2:2: a Y plane, then a chroma plane holding all U samples followed by all
// V samples. The result pairs each Y with U0, V0, U1, V1, ... in plane order,
// as packed YUYV converters expect.
template <typename T>
void interleave422(const cv::Mat& luma, const cv::Mat& chroma, cv::Mat& out)
{
    const size_t count = luma.total();
    const size_t half = count / 2;
    const T* y = luma.ptr<T>();
    const T* u = chroma.ptr<T>();
    const T* v = u + half;
    T* o = out.ptr<T>();
    for (size_t i = 0; i < 2 * half; i += 2) {
        o[2 * i] = y[i];
        o[2 * i + 1] = u[i / 2];
        o[2 * i + 2] = y[i + 1];
        o[2 * i + 3] = v[i / 2];
    }
    if (count % 2) { // the odd sample left over keeps its place
        o[2 * (count - 1)] = y[count - 1];
        o[2 * (count - 1) + 1] = u[count - 1];
    }
}

cv::Mat load422(FILE* fp, int n, const KvtFrame& frame, int depth, bool swap)
{
    std::vector<cv::Mat> planes;
    if (!kvtSeekRawFrame(fp, n, kvtYuvFrameBytes(frame))
        || !readPlanes(fp, 2, frame.height, frame.width, depth, swap, planes))
        return cv::Mat();
    cv::Mat out(frame.height, frame.width, CV_MAKETYPE(depth, 2));
    if (depth == CV_8U)
        interleave422<uint8_t>(planes[0], planes[1], out);
    else
        interleave422<uint16_t>(planes[0], planes[1], out);
    return out;
}

cv::Mat loadPlanar(FILE* fp, int n, const KvtFrame& frame, int count, int depth, bool swap)
{
    std::vector<cv::Mat> planes;
    if (!kvtSeekRawFrame(fp, n, kvtYuvFrameBytes(frame))
        || !readPlanes(fp, count, frame.height, frame.width, depth, swap, planes))
        return cv::Mat();
    if (count == 1)
        return planes[0];
    cv::Mat out;
    cv::merge(planes, out);
    return out;
}

} // namespace

int64_t kvtYuvFrameBytes(const KvtFrame& frame)
{
    const int depth = sampleDepth(frame.storageType);
    if (depth < 0)
        return -1;
    const int64_t bps = CV_ELEM_SIZE1(depth);
    if (depth != CV_32F && yuvLayout(frame.rawType) == YuvLayout::Planar420) {
        const int64_t samples = kvtYuv420Samples(frame.width, frame.height);
        return samples < 0 ? -1 : kvtFrameBytes(samples, 1, bps);
    }
    return kvtFrameBytes(frame.width, frame.height, planeCount(frame) * bps);
}

cv::Mat kvtLoadYuv(FILE* fp, int n, const KvtFrame& frame)
{
    const int depth = sampleDepth(frame.storageType);
    if (frame.width <= 0 || frame.height <= 0 || depth < 0)
        return cv::Mat();
    const bool swap = kvtHostNeedsSwap(frame.bigEndian);
    if (depth == CV_32F)
        return loadFloatYuv(fp, n, frame, swap);

    switch (yuvLayout(frame.rawType)) {
    case YuvLayout::Planar420: return load420(fp, n, frame, depth, swap);
    case YuvLayout::Packed422: return load422(fp, n, frame, depth, swap);
    case YuvLayout::Planar444: return loadPlanar(fp, n, frame, 3, depth, swap);
    case YuvLayout::Mono: return loadPlanar(fp, n, frame, 1, depth, swap);
    }
    return cv::Mat();
}
