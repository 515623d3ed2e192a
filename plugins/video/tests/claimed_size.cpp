#include "claimed_size.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "grey_clip.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The true size of the frames before they are patched.
constexpr int kTrueWidth = 256; // wider than 255: FLV1 then stores 16-bit sizes
constexpr int kTrueHeight = 64;

void putBigEndian16(Bytes& bytes, size_t at, unsigned value)
{
    bytes[at] = static_cast<unsigned char>(value >> 8);
    bytes[at + 1] = static_cast<unsigned char>(value);
}

void putLittleEndian32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Every occurrence of `pattern`, by offset.
std::vector<size_t> find(const Bytes& bytes, const std::string& pattern)
{
    std::vector<size_t> found;
    for (size_t at = 0; at + pattern.size() <= bytes.size(); ++at)
        if (std::memcmp(bytes.data() + at, pattern.data(), pattern.size()) == 0)
            found.push_back(at);
    return found;
}

// MJPEG frames: the baseline SOF of each ("FF C0", length 17, 8 bits) holds
// height then width. The AVI's stream format is a BITMAPINFOHEADER.
bool patchAvi(Bytes& bytes, int width, int height, bool declared)
{
    const std::vector<size_t> frames = find(bytes, std::string("\xFF\xC0\x00\x11\x08", 5));
    for (size_t sof : frames) {
        putBigEndian16(bytes, sof + 5, unsigned(height));
        putBigEndian16(bytes, sof + 7, unsigned(width));
    }
    if (declared) {
        const std::vector<size_t> formats = find(bytes, "strf");
        if (formats.size() != 1 || formats[0] + 20 > bytes.size())
            return false;
        putLittleEndian32(bytes, formats[0] + 12, uint32_t(width));
        putLittleEndian32(bytes, formats[0] + 16, uint32_t(height));
    }
    return !frames.empty();
}

// Writes `count` bits of value at bit `bit` of the bytes, most significant first.
void putBits(Bytes& bytes, size_t bit, int count, unsigned value)
{
    for (int i = 0; i < count; ++i, ++bit) {
        const unsigned char mask = static_cast<unsigned char>(0x80 >> (bit % 8));
        if (value >> (count - 1 - i) & 1)
            bytes[bit / 8] |= mask;
        else
            bytes[bit / 8] &= static_cast<unsigned char>(~mask);
    }
}

// FLV: 9 bytes of header, then tags after a 4-byte previous size: type,
// 24-bit data size, 7 bytes of time and stream id, the data. A video tag's
// data is one byte of frame type and codec, then the FLV1 picture header:
// 17 bits of start code, 5 of version, 8 of time, 3 of size format (1: the
// sizes follow in 16 bits each).
bool patchFlv(Bytes& bytes, int width, int height)
{
    int patched = 0;
    for (size_t tag = 13; tag + 11 <= bytes.size();) {
        const size_t dataSize = size_t(bytes[tag + 1]) << 16 | size_t(bytes[tag + 2]) << 8 | bytes[tag + 3];
        const size_t data = tag + 11;
        if (data + dataSize > bytes.size())
            return false;
        if (bytes[tag] == 9 && dataSize >= 10) {
            const size_t picture = (data + 1) * 8;
            putBits(bytes, picture + 30, 3, 1);
            putBits(bytes, picture + 33, 16, unsigned(width));
            putBits(bytes, picture + 49, 16, unsigned(height));
            ++patched;
        }
        tag = data + dataSize + 4;
    }
    return patched > 0;
}

} // namespace

bool writeClipClaiming(const std::string& path, const std::string& container, int width, int height, bool declared,
                       std::string* why)
{
    GreyClip clip;
    clip.encoder = container == "avi" ? "mjpeg" : "flv";
    clip.container = container;
    clip.width = kTrueWidth;
    clip.height = kTrueHeight;
    clip.frames = 3;
    clip.bFrames = 0;
    if (!writeGreyClip(path, clip, why))
        return false;
    Bytes bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const bool patched = container == "avi" ? patchAvi(bytes, width, height, declared) : patchFlv(bytes, width, height);
    if (!patched) {
        if (why)
            *why = "the frames of " + path + " are not laid out as expected";
        return false;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return true;
}
