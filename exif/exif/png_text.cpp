// Reads a PNG's header chunks through libpng.
//
// libpng reports errors by longjmp back into the function that called
// setjmp, so everything that lives across that point is a plain C object
// and every cleanup is done on both paths by hand.

#include "exif/png_text.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "exif/exif_internal.h"
#include "kvt/regularfile.h"

namespace {

constexpr size_t kSignatureSize = 8;
// Entries stop once the text comes this close to the end of `out`.
constexpr int kEntryMargin = 100;
const png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";

// libpng's own handlers print on standard error; the callers say what
// failed in their own words.
void quietWarning(png_structp, png_const_charp)
{
}
[[noreturn]] void quietError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    size_t rowBytes;
    int colorType;
    int bitDepth;
};

uint32_t bigEndian32(const png_byte* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// libpng allocates (and clears) a buffer of a chunk's stated length before
// it finds the file too short for it, so a few hostile bytes could cost
// gigabytes. Every chunk before the image data must lie inside the file;
// libpng would fail on any that does not, so nothing readable is refused.
bool chunksFitTheFile(FILE* fp)
{
    if (fseek(fp, 0, SEEK_END) != 0)
        return false;
    const long long fileSize = ftell(fp);
    long long at = kSignatureSize;
    for (;;) {
        png_byte head[8];
        if (fseek(fp, long(at), SEEK_SET) != 0 || fread(head, 1, sizeof head, fp) != sizeof head)
            return false;
        if (memcmp(head + 4, "IDAT", 4) == 0)
            break;
        const long long end = at + 12 + (long long)bigEndian32(head); // length, type, data, CRC
        if (end > fileSize)
            return false;
        at = end;
    }
    return fseek(fp, long(kSignatureSize), SEEK_SET) == 0;
}

// The file open on fp starts with the PNG signature and chunks that fit
// it; it is left just after the signature.
bool startsAsPng(FILE* fp)
{
    png_byte signature[kSignatureSize];
    return fseek(fp, 0, SEEK_SET) == 0 && fread(signature, 1, kSignatureSize, fp) == kSignatureSize
        && png_sig_cmp(signature, 0, kSignatureSize) == 0 && chunksFitTheFile(fp);
}

// Reads the chunks before the image data. Returns false when libpng fails;
// `png` and `info` are valid and still owned by the caller either way.
bool readHeader(png_structp png, png_infop info, FILE* fp, PngHeader* header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, fp);
    png_set_sig_bytes(png, int(kSignatureSize));
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->colorType = png_get_color_type(png, info);
    header->bitDepth = png_get_bit_depth(png, info);
    png_read_update_info(png, info);
    header->rowBytes = png_get_rowbytes(png, info);
    return true;
}

// What of the text chunks is read with the header.
enum class Text { Skipped, Bounded };

// Reads the header of the PNG open on fp; on success the caller gets both
// libpng structures, to be released with png_destroy_read_struct.
bool readHeaderOf(FILE* fp, Text text, png_structp* png, png_infop* info, PngHeader* header)
{
    *png = nullptr;
    *info = nullptr;
    if (!fp || !startsAsPng(fp))
        return false;
    *png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (*png) {
        if (text == Text::Skipped) {
            png_set_keep_unknown_chunks(*png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
        } else {
            // A text chunk larger than the bound is left out; past the count,
            // text chunks are skipped unread.
            png_set_chunk_malloc_max(*png, kMaxPngTextChunkBytes);
            // libpng keeps two fewer chunks than its cache holds.
            png_set_chunk_cache_max(*png, kMaxPngTextChunks + 2);
        }
        *info = png_create_info_struct(*png);
    }
    if (*info && readHeader(*png, *info, fp, header))
        return true;
    png_destroy_read_struct(png, *info ? info : nullptr, nullptr);
    return false;
}

int channelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0; // palette: indices, not samples
    }
}

void setIfWanted(int* out, long long value)
{
    if (out)
        *out = value > 0x7FFFFFFF ? 0x7FFFFFFF : int(value);
}

// Appends to `out` without passing `size`; returns false once it is full.
bool append(char* out, int size, int* used, const char* fmt, const char* a, const char* b)
{
    const int room = size - *used;
    const int written = snprintf(out + *used, size_t(room), fmt, a, b);
    if (written < 0 || written >= room) {
        *used = size - 1;
        return false;
    }
    *used += written;
    return true;
}

} // namespace

int isPng(FILE* fp, int* width, int* height, int* rowBytes, int* channels, int* bitDepth)
{
    PngHeader header {};
    png_structp png = nullptr;
    png_infop info = nullptr;
    const bool ok = readHeaderOf(fp, Text::Skipped, &png, &info, &header);
    if (ok)
        png_destroy_read_struct(&png, &info, nullptr);
    else
        header = PngHeader {}; // libpng may have failed half-way through
    setIfWanted(width, header.width);
    setIfWanted(height, header.height);
    setIfWanted(rowBytes, (long long)header.rowBytes);
    setIfWanted(channels, ok ? channelsOf(header.colorType) : 0);
    setIfWanted(bitDepth, header.bitDepth);
    return ok ? 1 : 0;
}

int isPng(const char* path, int* width, int* height, int* rowBytes, int* channels, int* bitDepth)
{
    const KvtFilePtr file(kvtOpenRegularFile(path));
    return isPng(file.get(), width, height, rowBytes, channels, bitDepth);
}

int dumpPng(const char* path, char* out, int size)
{
    if (!out || size < 1)
        return -1;
    out[0] = 0;
    PngHeader header {};
    const KvtFilePtr file(kvtOpenRegularFile(path));
    png_structp png = nullptr;
    png_infop info = nullptr;
    if (!readHeaderOf(file.get(), Text::Bounded, &png, &info, &header))
        return -1;

    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, info, &texts, &count);
    int used = 0;
    if (count > 0 && append(out, size, &used, "%s%s", "@PNG MetaData\n", "")) {
        for (int i = 0; i < count && used < size - kEntryMargin; ++i) {
            // Text chunks may hold line breaks; each is shown on its line.
            const std::string key = exif_internal::visibleControls(texts[i].key ? texts[i].key : "");
            const std::string text = exif_internal::visibleControls(texts[i].text ? texts[i].text : "");
            if (!append(out, size, &used, " -%s: %s\n", key.c_str(), text.c_str()))
                break;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return 1;
}
