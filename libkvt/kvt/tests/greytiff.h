#pragma once

// TIFF files of one strip of 8-bit grey samples, uncompressed, written
// entry by entry. The entries of the size (ImageWidth 256, ImageLength 257)
// are written as given, repeated and out of order as a hostile file may
// hold them.
#include "exif/tests/jpeg_builder.h"

#include <vector>

// The directory lies right after the header, the strip at stripAt (0:
// right after the directory), holding stripBytes samples, the n-th of
// value n * 7 % 256.
inline exiftest::Bytes greyTiff(const exiftest::TiffBuilder& tiff, std::vector<exiftest::Entry> sizeEntries,
                                uint32_t stripBytes, uint32_t stripAt = 0)
{
    exiftest::TiffBuilder builder(tiff.bigEndian());
    std::vector<exiftest::Entry>& entries = builder.add(8).entries;
    entries = std::move(sizeEntries);
    if (stripAt == 0)
        stripAt = uint32_t(8 + 2 + 12 * (entries.size() + 7) + 4);
    entries.push_back(tiff.shorts(258, {8})); // BitsPerSample
    entries.push_back(tiff.shorts(259, {1})); // Compression: none
    entries.push_back(tiff.shorts(262, {1})); // PhotometricInterpretation: black is zero
    entries.push_back(tiff.longs(273, {stripAt})); // StripOffsets
    entries.push_back(tiff.shorts(277, {1})); // SamplesPerPixel
    entries.push_back(tiff.longs(278, {0xFFFFFFFF})); // RowsPerStrip: all rows
    entries.push_back(tiff.longs(279, {stripBytes})); // StripByteCounts
    exiftest::Bytes bytes = builder.build();
    bytes.resize(std::max<size_t>(bytes.size(), size_t(stripAt) + stripBytes));
    for (uint32_t i = 0; i < stripBytes; ++i)
        bytes[stripAt + i] = uint8_t(i * 7);
    return bytes;
}

// The same, little-endian, with the directory after the header.
inline exiftest::Bytes greyTiff(std::initializer_list<std::pair<uint16_t, uint32_t>> sizes, uint32_t stripBytes)
{
    const exiftest::TiffBuilder tiff(false);
    std::vector<exiftest::Entry> entries;
    for (const auto& [tag, value] : sizes)
        entries.push_back(tiff.longs(tag, {value}));
    return greyTiff(tiff, entries, stripBytes);
}
