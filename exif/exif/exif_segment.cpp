// Finding the Exif APP1 segment of a JPEG file and checking its header.

#include <cstring>

#include "exif/exif_internal.h"

namespace exif_internal {

// One shared instance. Each init overwrites it, and the writers read the offsets and header it
// leaves behind.
ModuleState state;

// Bytes 12 34 give 0x1234 when big-endian and 0x3412 when little-endian.
uint16_t readU16(const uint8_t* p, bool bigEndian)
{
    return bigEndian ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
}

uint32_t readU32(const uint8_t* p, bool bigEndian)
{
    if (bigEndian)
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

void writeU16(uint8_t* p, uint16_t v, bool bigEndian)
{
    if (bigEndian) {
        p[0] = uint8_t(v >> 8);
        p[1] = uint8_t(v);
    } else {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    }
}

void writeU32(uint8_t* p, uint32_t v, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        p[i] = uint8_t(v >> shift);
    }
}

// JPEG markers and segment lengths are always big-endian, whatever the TIFF byte order.
static bool readMarker(FILE* fp, uint16_t* marker)
{
    uint8_t b[2];
    if (fread(b, 1, 2, fp) != 2)
        return false;
    *marker = uint16_t(b[0] << 8 | b[1]);
    return true;
}

// Walks the segments after SOI, skipping only APPn markers (0xFFE0 to 0xFFEF). The first other
// marker ends the search with EXIF_NO_EXIF; when that marker is DQT, its offset is kept as the
// place where the writer inserts a new segment. At most 64 bytes of `id` are compared.
int64_t getApp1StartOffset(FILE* fp, const char* id, size_t idLength)
{
    if (fseek(fp, 0, SEEK_SET) != 0)
        return EXIF_ERR_NOT_JPEG;
    uint16_t marker = 0;
    if (!readMarker(fp, &marker))
        return EXIF_ERR_READ;
    if (marker != kMarkerSoi)
        return EXIF_ERR_NOT_JPEG;
    if (!readMarker(fp, &marker))
        return EXIF_ERR_READ;

    const size_t compared = idLength < 64 ? idLength : 64;
    for (;;) {
        // The marker's 2 bytes were just read, so the marker starts 2 bytes before the current
        // position.
        const int64_t markerOffset = int64_t(ftell(fp)) - 2;
        if ((marker & 0xFFF0) != 0xFFE0) {
            if (marker == kMarkerDqt && markerOffset <= INT32_MAX)
                state.jpegDQTOffset = int32_t(markerOffset);
            return EXIF_NO_EXIF;
        }
        uint16_t length = 0;
        if (!readMarker(fp, &length))
            return EXIF_ERR_READ;
        // The length counts its own two bytes; less cannot be walked past.
        if (length < 2)
            return EXIF_ERR_HEADER;
        if (marker == kMarkerApp1) {
            char found[64];
            if (fread(found, 1, compared, fp) != compared)
                return EXIF_ERR_READ;
            if (memcmp(found, id, compared) == 0) {
                if (markerOffset > INT32_MAX)
                    return EXIF_ERR_NOT_JPEG;
                return markerOffset;
            }
            // Skips to the next marker: 2 marker bytes plus `length`, which already counts the
            // length field.
            if (fseek(fp, long(markerOffset + 2 + length), SEEK_SET) != 0)
                return EXIF_ERR_NOT_JPEG;
        } else if (fseek(fp, long(length) - 2, SEEK_CUR) != 0) {
            return EXIF_ERR_NOT_JPEG;
        }
        if (!readMarker(fp, &marker))
            return EXIF_ERR_READ;
    }
}

// The defaults are set before the search, so a file without Exif, or a failure, never leaves a
// previous file's header or offsets in state.
int init(FILE* fp)
{
    state.header = App1Header {kMarkerApp1, 0, {'E', 'x', 'i', 'f', 0, 0}, false, 42, 8};
    state.app1StartOffset = 0;
    state.jpegDQTOffset = -1;

    const int64_t start = getApp1StartOffset(fp, "Exif", 5);
    if (start <= 0)
        return int(start);
    state.app1StartOffset = int32_t(start);

    // 18 bytes: marker 2, length 2, identifier 6, byte order 2, magic 2, 0th IFD offset 4.
    uint8_t b[kApp1HeaderSize];
    if (fseek(fp, long(start), SEEK_SET) != 0 || fread(b, 1, sizeof b, fp) != sizeof b)
        return EXIF_ERR_HEADER;
    App1Header h {};
    h.marker = readU16(b, true);
    h.length = readU16(b + 2, true);
    memcpy(h.identifier, b + 4, 6);
    // The segment must at least hold its own header up to the 0th IFD offset.
    if (h.length < kApp1HeaderSize - 2)
        return EXIF_ERR_HEADER;
    if (b[10] == 'I' && b[11] == 'I')
        h.bigEndian = false;
    else if (b[10] == 'M' && b[11] == 'M')
        h.bigEndian = true;
    else
        return EXIF_ERR_HEADER;
    h.magic = readU16(b + 12, h.bigEndian);
    if (h.magic != 42)
        return EXIF_ERR_HEADER;
    h.ifd0Offset = readU32(b + 14, h.bigEndian);
    state.header = h;
    return 1;
}

} // namespace exif_internal
