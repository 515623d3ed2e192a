#pragma once

// How a fuzz input of the raw loader target is laid out: the first bytes
// describe the dump as the raw-settings dialog would, the rest is the file.
//
//   byte 0   category (bits 0-1: YUV, RGB, Bayer, none) and layout index
//            (bits 2-7)
//   byte 1   storage type (any value, the unsupported ones included)
//   byte 2-3 width - 1, little-endian
//   byte 4-5 height - 1, little-endian
//   byte 6   valid bits
//   byte 7   bit 0 byte swap, bit 1 big-endian choice, bits 2-4 multiplier
#include <cstddef>
#include <cstdint>

#include "kvt/frame.h"

namespace rawfuzz {

constexpr size_t kHeaderBytes = 8;

constexpr float kMultipliers[] = {1.0f, 0.0f, 0.5f, 2.0f, 3.25f, 255.5f, 10000.0f, 1.0f};

inline KvtFrame settingsOf(const uint8_t* header)
{
    static const int kCategories[] = {KVT_RAW_YUV, KVT_RAW_RGB, KVT_RAW_BAYER, 0};
    KvtFrame frame;
    frame.rawType = KvtRawType(kCategories[header[0] & 3] + (header[0] >> 2));
    frame.storageType = KvtStorageType(header[1]);
    frame.width = 1 + (header[2] | header[3] << 8);
    frame.height = 1 + (header[4] | header[5] << 8);
    frame.validBits = header[6];
    frame.byteSwap = header[7] & 1;
    frame.bigEndian = header[7] >> 1 & 1;
    frame.multiplier = kMultipliers[header[7] >> 2 & 7];
    return frame;
}

// The header bytes of a frame description, the inverse of settingsOf.
inline void headerOf(const KvtFrame& frame, uint8_t* header, int multiplierIndex = 0)
{
    const int category = frame.rawType & KVT_RAW_YUV ? 0 : frame.rawType & KVT_RAW_RGB ? 1 : 2;
    const int layout = frame.rawType & 0xFFFF;
    header[0] = uint8_t(category | layout << 2);
    header[1] = uint8_t(frame.storageType);
    header[2] = uint8_t(frame.width - 1);
    header[3] = uint8_t((frame.width - 1) >> 8);
    header[4] = uint8_t(frame.height - 1);
    header[5] = uint8_t((frame.height - 1) >> 8);
    header[6] = uint8_t(frame.validBits);
    header[7] = uint8_t(frame.byteSwap | frame.bigEndian << 1 | multiplierIndex << 2);
}

} // namespace rawfuzz
