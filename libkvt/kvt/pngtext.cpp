/*
 * Strips PNG text chunks in place: after the signature check, a read cursor walks the chunk frames
 * while a write cursor copies the kept chunks down over the dropped ones, and whatever the walk
 * stopped before is moved after them.
 */
#include "kvt/pngtext.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length, type and CRC around a chunk's data.
constexpr size_t kChunkFrame = 12;

bool isText(const unsigned char* type)
{
    return std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0;
}

} // namespace

void kvtDropPngText(std::vector<unsigned char>& bytes)
{
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        return;
    // Chunks are copied down over the ones dropped: in place, in one pass.
    size_t read = sizeof kSignature;
    size_t kept = read;
    while (bytes.size() - read >= kChunkFrame) {
        const unsigned char* chunk = bytes.data() + read;
        const uint64_t length
            = uint64_t(chunk[0]) << 24 | uint64_t(chunk[1]) << 16 | uint64_t(chunk[2]) << 8 | chunk[3];
        // length is at most 2^32-1, held in 64 bits and compared with the bytes left: with 20
        // bytes left and a length of 10, 10 > 8, so the chunk runs past the end and the walk
        // stops.
        if (length > bytes.size() - read - kChunkFrame)
            break;
        const size_t chunkBytes = size_t(length) + kChunkFrame;
        if (!isText(chunk + 4)) {
            if (kept != read)
                std::memmove(bytes.data() + kept, chunk, chunkBytes);
            kept += chunkBytes;
        }
        read += chunkBytes;
    }
    if (kept == read)
        return;
    std::memmove(bytes.data() + kept, bytes.data() + read, bytes.size() - read);
    bytes.resize(bytes.size() - (read - kept));
}
