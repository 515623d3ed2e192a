#include "kvt/jpegend.h"

namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kTemporary = 0x01;

bool isRestart(unsigned char code)
{
    return code >= 0xD0 && code <= 0xD7;
}

// The position of the marker that ends the entropy-coded data starting at
// pos: a 0xFF followed by neither a stuffed 0x00 nor a restart marker.
// size when the data run to the end.
size_t endOfScan(const unsigned char* data, size_t size, size_t pos)
{
    for (; pos + 1 < size; ++pos) {
        if (data[pos] != kMarker)
            continue;
        const unsigned char next = data[pos + 1];
        if (next != 0x00 && next != kMarker && !isRestart(next))
            return pos;
    }
    return size;
}

} // namespace

bool kvtJpegIsCutShort(const unsigned char* data, size_t size)
{
    if (!data || size < 2 || data[0] != kMarker || data[1] != kStartOfImage)
        return false;
    size_t pos = 2;
    while (pos < size) {
        if (data[pos] != kMarker)
            return false; // not a marker where one must be: damaged, for the decoder to judge
        // Any number of fill bytes may stand before a marker's code.
        while (pos < size && data[pos] == kMarker)
            ++pos;
        if (pos >= size)
            return true;
        const unsigned char code = data[pos++];
        if (code == kEndOfImage)
            return false;
        if (isRestart(code) || code == kTemporary)
            continue;
        if (pos + 2 > size)
            return true;
        const size_t length = (size_t(data[pos]) << 8) | data[pos + 1];
        if (length < 2)
            return false;
        if (length > size - pos)
            return true;
        pos += length;
        if (code == kStartOfScan)
            pos = endOfScan(data, size, pos);
    }
    return true;
}
