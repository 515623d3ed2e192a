/*
 * Writes a small PNG through libpng for tests. writePng turns a PngSpec into zeroed pixel rows and
 * a png_text array, opens the file, and passes them to encodePng, which creates and frees the
 * libpng write structs and recovers from libpng's failure jump. The text entries point into the
 * spec's own strings, so the spec must stay alive through the call. A palette PNG gets a fixed
 * two-entry palette, and every pixel is 0.
 */
#pragma once

// Writes small PNG files through libpng, with chosen geometry, sample format
// and text chunks.

#include <png.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace exiftest {

struct PngSpec {
    int width = 3;
    int height = 2;
    int colorType = PNG_COLOR_TYPE_GRAY;
    int bitDepth = 8;
    // Keyword and text pairs, handed to libpng in this order as text chunks; an empty list writes
    // none.
    std::vector<std::pair<std::string, std::string>> texts;
    int textCompression = PNG_TEXT_COMPRESSION_NONE; // PNG_TEXT_COMPRESSION_zTXt: deflated
};

// libpng jumps back here on failure: only plain objects live in this frame.
inline bool encodePng(FILE* fp, const PngSpec& spec, png_text* texts, int textCount, png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
        // Two entries cover every index a 1-bit palette image can hold, and the zeroed pixels all
        // use the first one.
        png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
        png_set_PLTE(png, info, palette, 2);
    }
    if (textCount > 0)
        png_set_text(png, info, texts, textCount);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

inline bool writePng(const std::string& path, const PngSpec& spec)
{
    std::vector<png_text> texts;
    for (const auto& [key, text] : spec.texts) {
        png_text t {};
        t.compression = spec.textCompression;
        t.key = const_cast<char*>(key.c_str());
        t.text = const_cast<char*>(text.c_str());
        t.text_length = text.size();
        texts.push_back(t);
    }
    const int channels = spec.colorType == PNG_COLOR_TYPE_RGB ? 3
        : spec.colorType == PNG_COLOR_TYPE_RGB_ALPHA          ? 4
        : spec.colorType == PNG_COLOR_TYPE_GRAY_ALPHA         ? 2
                                                              : 1;
    // The trailing + 1 rounds a part-filled byte up: five 1-bit pixels give 5 / 8 = 0, plus 1 = 1
    // byte. A whole-byte depth gets one byte more than a row needs: five 8-bit grey pixels give 6.
    const size_t rowBytes = size_t(spec.width) * channels * spec.bitDepth / 8 + 1;
    std::vector<png_byte> pixels(rowBytes * spec.height, 0);
    std::vector<png_bytep> rows;
    for (int y = 0; y < spec.height; ++y)
        rows.push_back(pixels.data() + y * rowBytes);
    FILE* fp = fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    const bool ok = encodePng(fp, spec, texts.data(), int(texts.size()), rows.data());
    // A failed close, which may mean buffered bytes never reached the file, fails the write as
    // well.
    return fclose(fp) == 0 && ok;
}

} // namespace exiftest
