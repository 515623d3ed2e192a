// libFuzzer target: the still-picture header reader on any bytes. Where the
// header gives a tiny picture, the loader decodes it too: the pixels decoded
// must be those the header promised, or the pixel limit could be passed by.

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
        || (header.width == 0) != (header.height == 0) || (!header.known && header.sized()))
        abort();

    KvtFrame frame;
    KvtPictureHeader seen;
    const KvtImageLoad loaded = kvtLoadImage(path, frame, kDecodedPixels, &seen);
    if (seen.width != header.width || seen.height != header.height)
        abort();
    if (loaded == KvtImageLoad::Loaded && int64_t(frame.mat.total()) != header.pixels())
        abort();
    return 0;
}
