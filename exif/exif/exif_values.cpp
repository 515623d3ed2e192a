// Value texts of tag nodes, shared by the caption and the dump.

#include <cctype>
#include <cstdarg>
#include <cstring>

#include "exif/exif_internal.h"

namespace exif_internal {

namespace {

    // The result is cut to 63 characters by the 64-byte buffer, which is enough for one number or
    // one rational.
    std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

    std::string format(const char* fmt, ...)
    {
        char buffer[64];
        va_list args;
        va_start(args, fmt);
        vsnprintf(buffer, sizeof buffer, fmt, args);
        va_end(args);
        return buffer;
    }

    // `v` holds raw bits widened to 32, so signed types are printed by casting back. An SSHORT of
    // 0xFFFE prints "-2 ". Each piece ends with a space; byte types give an empty string.
    std::string numberText(uint16_t type, const uint32_t* v)
    {
        switch (type) {
        case EXIF_TYPE_BYTE:
        case EXIF_TYPE_LONG: return format("%u ", v[0]);
        case EXIF_TYPE_SHORT: return format("%hu ", uint16_t(v[0]));
        case EXIF_TYPE_RATIONAL: return format("%u/%u ", v[0], v[1]);
        case EXIF_TYPE_SBYTE: return format("%d ", int(int8_t(v[0])));
        case EXIF_TYPE_SSHORT: return format("%hd ", int16_t(v[0]));
        case EXIF_TYPE_SLONG: return format("%d ", int32_t(v[0]));
        case EXIF_TYPE_SRATIONAL: return format("%d/%d ", int32_t(v[0]), int32_t(v[1]));
        default: return {};
        }
    }

} // namespace

// "a\nb" becomes "a\\nb" and an escape byte becomes "\x1b". DEL (0x7f) is also a control
// character, so it shows as "\x7f".
std::string visibleControls(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        case '\t': shown += "\\t"; break;
        default:
            if (iscntrl(static_cast<unsigned char>(c)))
                shown += format("\\x%02x", unsigned(static_cast<unsigned char>(c)));
            else
                shown += c;
        }
    }
    return shown;
}

// ASCII is one piece. UNDEFINED gives up to 16 pieces, a printable byte as itself and any other in
// hex, so bytes 0x30 0x01 become "0 " and "0x01 "; a longer value gets one trailing marker.
// Numbers give one piece per value, stepping two words for rationals. The return of `emit` is
// ignored for the ASCII piece and the marker.
void formatValues(const ExifTagNode* node, ValueStyle style, const std::function<bool(const std::string&)>& emit)
{
    if (!node || node->error)
        return;
    if (node->type == EXIF_TYPE_ASCII && node->bytes) {
        // The text ends at its first NUL or after count characters.
        const auto* text = reinterpret_cast<const char*>(node->bytes);
        // strnlen stops at the first NUL, and at `count` when there is none.
        std::string value(text, strnlen(text, node->count));
        emit(style == ValueStyle::Dump ? "[" + visibleControls(value) + "]" : value);
    } else if (node->type == EXIF_TYPE_UNDEFINED && node->bytes) {
        constexpr uint32_t kShown = 16;
        for (uint32_t i = 0; i < node->count && i < kShown; ++i) {
            const uint8_t c = node->bytes[i];
            if (!emit(isgraph(c) ? format("%c ", c) : format("0x%02x ", c)))
                return;
        }
        if (node->count > kShown)
            emit(style == ValueStyle::Dump ? "(omitted)" : "Skipped");
    } else if (node->numbers) {
        const uint32_t step = isRationalType(node->type) ? 2 : 1;
        for (uint32_t i = 0; i < node->count; ++i)
            if (!emit(numberText(node->type, node->numbers + size_t(i) * step)))
                return;
    }
}

} // namespace exif_internal
