#include "kvt/rawreaders.h"
#include "kvt/rawstream.h"

namespace {

// One-channel sample type of a Bayer file; -1 when the storage is not supported.
int bayerMatType(KvtStorageType storage)
{
    switch (storage) {
    case KVT_UCHAR: return CV_8UC1;
    case KVT_UINT: return CV_32SC1;
    case KVT_FLOAT: return CV_32FC1;
    case KVT_USHORT:
    case KVT_DOUBLE:
    case KVT_STORAGE_NONE: return CV_16UC1;
    default: return -1;
    }
}

} // namespace

int64_t kvtBayerFrameBytes(const KvtFrame& frame)
{
    const int type = bayerMatType(frame.storageType);
    return type < 0 ? -1 : kvtFrameBytes(frame.width, frame.height, CV_ELEM_SIZE(type));
}

cv::Mat kvtLoadBayer(FILE* fp, int n, const KvtFrame& frame)
{
    const int type = bayerMatType(frame.storageType);
    if (type < 0 || !kvtSeekRawFrame(fp, n, kvtBayerFrameBytes(frame)))
        return cv::Mat();

    cv::Mat mat(frame.height, frame.width, type);
    if (!kvtReadMat(fp, mat))
        return cv::Mat();
    // The sensor's own byte swap and the file's byte order are independent
    // choices; both together cancel out.
    if (bool(frame.byteSwap) != kvtHostNeedsSwap(frame.bigEndian))
        kvtSwapSampleBytes(mat);
    return mat;
}
