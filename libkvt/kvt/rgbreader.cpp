#include "kvt/rawreaders.h"
#include "kvt/rawstream.h"

namespace {

// Interleaved pixel type of an RGB file; -1 when the storage is not supported.
int rgbMatType(const KvtFrame& frame)
{
    if (frame.rawType == KVT_RGBA)
        return CV_8UC4; // four bytes per pixel whatever the storage says
    switch (frame.storageType) {
    case KVT_UCHAR: return CV_8UC3;
    case KVT_USHORT: return CV_16UC3;
    case KVT_UINT: return CV_32SC3;
    case KVT_FLOAT: return CV_32FC3;
    default: return -1;
    }
}

} // namespace

int64_t kvtRgbFrameBytes(const KvtFrame& frame)
{
    const int type = rgbMatType(frame);
    return type < 0 ? -1 : kvtFrameBytes(frame.width, frame.height, CV_ELEM_SIZE(type));
}

cv::Mat kvtLoadRgb(FILE* fp, int n, const KvtFrame& frame)
{
    const int type = rgbMatType(frame);
    if (type < 0 || !kvtSeekRawFrame(fp, n, kvtRgbFrameBytes(frame)))
        return cv::Mat();

    cv::Mat mat(frame.height, frame.width, type);
    if (!kvtReadMat(fp, mat))
        return cv::Mat();
    if (kvtHostNeedsSwap(frame.bigEndian))
        kvtSwapSampleBytes(mat);
    return mat;
}
