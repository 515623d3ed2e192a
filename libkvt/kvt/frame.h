#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

// Layout of a frame's pixels: one category bit plus a layout index. Always test
// the category with a bitwise AND, never by comparing whole values.
enum KvtRawType : int32_t {
    KVT_RAW_YUV = 0x10000000,
    KVT_RAW_RGB = 0x20000000,
    KVT_RAW_BAYER = 0x40000000,

    KVT_YUV420 = KVT_RAW_YUV + 0,
    KVT_YUV422 = KVT_RAW_YUV + 1,
    KVT_YUV444 = KVT_RAW_YUV + 2,
    KVT_YUV_NV12 = KVT_RAW_YUV + 3,
    KVT_YUV_MONO = KVT_RAW_YUV + 4,

    KVT_RGB = KVT_RAW_RGB + 0, // channels blue, green, red
    KVT_RGBA = KVT_RAW_RGB + 1, // channels red, green, blue, alpha

    KVT_BAYER_BGGR = KVT_RAW_BAYER + 0,
    KVT_BAYER_RGGB = KVT_RAW_BAYER + 1,
    KVT_BAYER_GBRG = KVT_RAW_BAYER + 2,
    KVT_BAYER_GRBG = KVT_RAW_BAYER + 3,
};

// How one sample is stored in a raw file; an index into raw_bits.
enum KvtStorageType : int32_t {
    KVT_UCHAR = 0,
    KVT_USHORT,
    KVT_UINT,
    KVT_FLOAT,
    KVT_ULONG,
    KVT_DOUBLE,
    KVT_BIT1,
    KVT_BIT4,
    KVT_STORAGE_NONE,
};

// Stored bits per sample, indexed by KvtStorageType.
extern const int32_t raw_bits[9];

// Stored bits per sample of a storage type, -1 for a value outside the table.
int kvtStorageBits(KvtStorageType storage);

// One frame: the pixels plus what is needed to interpret them. Copies share
// the pixel matrix; loaders always give a frame a new matrix, so a copy never
// sees another frame's reload.
class KvtFrame {
public:
    KvtFrame()
        : byteSwap(0)
        , bigEndian(0)
    {
    }
    KvtFrame(const KvtFrame&) = default;
    KvtFrame& operator=(const KvtFrame&) = default;
    KvtFrame(KvtFrame&&) = default;
    KvtFrame& operator=(KvtFrame&&) = default;
    virtual ~KvtFrame();

    KvtRawType rawType = KVT_YUV420;
    KvtStorageType storageType = KVT_UCHAR;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameIndex = 0; // the frame last asked of the loader, set even on failure
    uint32_t validBits = 8;
    float multiplier = 1.0f;
    uint8_t byteSwap : 1; // reverse the bytes of every 2- or 4-byte Bayer sample
    uint8_t bigEndian : 1; // the file's samples are big-endian
    cv::Mat mat;
    uint64_t reserved = 0;
};
