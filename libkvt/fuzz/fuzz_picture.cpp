// libFuzzer target: the still-picture header reader on any bytes, and the
// loader after it. Where the header gives a small picture, the loader
// decodes it, every reader held to that size: a reader that finds another
// size than the header read, larger (refused, nothing allocated) or
// smaller, is a finding, as it would let the pixel limit be passed by.

#include <cstdio>
#include <cstdlib>

#include "fuzz_input.h"
#include "kvt/pictureheader.h"
#include "kvt/rawload.h"

namespace {

// Decoding stays quick and small at this size, whatever the format.
constexpr int64_t kDecodedPixels = 64 * 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static exiffuzz::MemoryFile input;
    const char* path = input.path(data, size);
    FILE* fp = std::fopen(path, "rb");
    if (!fp)
        abort();
    const KvtPictureHeader header = kvtReadPictureHeader(fp);
    std::fclose(fp);
    if (header.width < 0 || header.height < 0 || header.width > INT32_MAX || header.height > INT32_MAX
        || (header.width == 0) != (header.height == 0) || (!header.known && header.sized())
        || header.known != (header.format != nullptr))
        abort();

    KvtFrame frame;
    KvtPictureHeader seen;
    const KvtImageLoad loaded = kvtLoadImage(path, frame, kDecodedPixels, &seen);
    if (loaded == KvtImageLoad::LargerThanItsHeader)
        abort();
    if (seen.width != header.width || seen.height != header.height)
        abort();
    if (loaded == KvtImageLoad::Loaded
        && (int64_t(frame.mat.total()) != header.pixels() || frame.mat.type() != CV_8UC3))
        abort();
    return 0;
}
