/*
 * Formats values for the SVG writer and parses colours. It writes coordinates with at most two
 * decimals, tick labels, XML-escaped UTF-8 text with invalid bytes replaced, and colours as
 * lowercase hex, and it counts code points for sizing text. Colour names are looked up in a fixed
 * table before hexadecimal forms are tried, and isLightColour decides which strokes get a dark
 * halo. The functions share no state.
 */
#include "svg_text.h"

#include "plot_model.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace plotplug {

void appendCoord(std::string& out, double v)
{
    // NaN becomes 0, and anything beyond ±1e9, infinities included, is held at ±1e9, so the
    // hundredths below always fit in a long long.
    if (!(std::fabs(v) < 1e9))
        v = std::isnan(v) ? 0.0 : std::copysign(1e9, v);
    // The value is rounded to hundredths and written as an integer part plus at most two digits,
    // with trailing zeros dropped: 12.5 gives 12.5, 3.07 gives 3.07, 4.0 gives 4, and -0.004
    // rounds to 0 and is written without a sign.
    long long hundredths = std::llround(v * 100.0);
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, hundredths / 100);
    out.append(buf, r.ptr);
    int frac = static_cast<int>(hundredths % 100);
    if (frac != 0) {
        out += '.';
        out += static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0)
            out += static_cast<char>('0' + frac % 10);
    }
}

std::string tickLabel(double v)
{
    char buf[64];
    // General format with six significant digits, as with printf's %g: 0.1 gives 0.1 and 1e7 gives
    // 1e+07.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

namespace {

    // Length of the valid UTF-8 sequence at s (0 when it is not one).
    size_t utf8Length(const unsigned char* s, size_t left)
    {
        unsigned char c = s[0];
        // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four; any other lead byte is invalid.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (n == 0 || n > left)
            return 0;
        for (size_t i = 1; i < n; ++i)
            if ((s[i] & 0xc0) != 0x80)
                return 0;
        // Overlong forms, surrogates and values past U+10FFFF.
        if (n == 2 && c < 0xc2)
            return 0;
        if (n == 3 && ((c == 0xe0 && s[1] < 0xa0) || (c == 0xed && s[1] >= 0xa0)))
            return 0;
        if (n == 4 && ((c == 0xf0 && s[1] < 0x90) || c > 0xf4 || (c == 0xf4 && s[1] >= 0x90)))
            return 0;
        return n;
    }

} // namespace

void appendXmlText(std::string& out, const std::string& text)
{
    auto s = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        size_t n = utf8Length(s + i, text.size() - i);
        if (n == 0) {
            // An invalid byte is replaced by a fixed three-byte sequence and skipped on its own,
            // so decoding resumes at the very next byte.
            out += "\xef\xbf\xbd";
            ++i;
            continue;
        }
        if (n == 1) {
            char c = static_cast<char>(s[i]);
            if (c == '&')
                out += "&amp;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else if (c == '"')
                out += "&quot;";
            else if (c == '\'')
                out += "&apos;";
            else if (s[i] >= 0x20 && s[i] != 0x7f)
                out += c;
        } else {
            out.append(text, i, n);
        }
        i += n;
    }
}

// Counts the bytes that are not UTF-8 continuation bytes, so a two-byte é counts as one; drawKey
// uses this count to estimate text width.
size_t displayLength(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xc0) != 0x80)
            ++n;
    return n;
}

void appendColour(std::string& out, uint32_t rgb)
{
    static const char hex[] = "0123456789abcdef";
    out += '#';
    // Only the low 24 bits are written, as six digits from the top nibble down: 0x0080ff gives
    // #0080ff.
    for (int shift = 20; shift >= 0; shift -= 4)
        out += hex[(rgb >> shift) & 0xf];
}

namespace {

    struct NamedColour {
        const char* name;
        uint32_t rgb;
    };

    const NamedColour kNamedColours[] = {
        {"white", 0xffffff},
        {"black", 0x000000},
        {"dark-grey", 0xa0a0a0},
        {"red", 0xff0000},
        {"web-green", 0x00c000},
        {"web-blue", 0x0080ff},
        {"dark-magenta", 0xc000ff},
        {"dark-cyan", 0x00eeee},
        {"dark-orange", 0xc04000},
        {"dark-yellow", 0xc8c800},
        {"royalblue", 0x4169e1},
        {"goldenrod", 0xffc020},
        {"dark-spring-green", 0x008040},
        {"purple", 0xc080ff},
        {"steelblue", 0x306080},
        {"dark-red", 0x8b0000},
        {"dark-chartreuse", 0x408000},
        {"orchid", 0xff80ff},
        {"aquamarine", 0x7fffd4},
        {"brown", 0xa52a2a},
        {"yellow", 0xffff00},
        {"turquoise", 0x40e0d0},
        {"grey", 0xc0c0c0},
        {"gray", 0xc0c0c0},
        {"light-grey", 0xd3d3d3},
        {"light-gray", 0xd3d3d3},
        {"green", 0x00ff00},
        {"dark-green", 0x006400},
        {"blue", 0x0000ff},
        {"dark-blue", 0x00008b},
        {"cyan", 0x00ffff},
        {"magenta", 0xff00ff},
        {"orange", 0xffa500},
        {"pink", 0xffc0c0},
        {"violet", 0xee82ee},
        {"gold", 0xffd700},
        {"salmon", 0xfa8072},
        {"navy", 0x000080},
        {"olive", 0xa08020},
    };

    bool parseHex(const char* first, const char* last, uint32_t& value)
    {
        auto r = std::from_chars(first, last, value, 16);
        return r.ec == std::errc() && r.ptr == last;
    }

} // namespace

bool parseColour(const std::string& text, uint32_t& rgb)
{
    // Names match exactly and case-sensitively, and they are tried before any hex form.
    for (const auto& c : kNamedColours) {
        if (text == c.name) {
            rgb = c.rgb;
            return true;
        }
    }
    // A # or 0x prefix is required; bare hex digits are rejected because start stays 0.
    size_t start = text.rfind('#', 0) == 0 ? 1 : text.rfind("0x", 0) == 0 ? 2 : 0;
    size_t digits = text.size() - start;
    uint32_t value = 0;
    // Exactly 6 or 8 digits must follow, all of them hex: #80ff0000 gives 0xff0000.
    if (start == 0 || (digits != 6 && digits != 8) || !parseHex(text.data() + start, text.data() + text.size(), value))
        return false;
    rgb = value & 0xffffff; // the alpha byte of #aarrggbb is not drawn
    return true;
}

bool isLightColour(uint32_t rgb)
{
    double r = ((rgb >> 16) & 0xff) / 255.0;
    double g = ((rgb >> 8) & 0xff) / 255.0;
    double b = (rgb & 0xff) / 255.0;
    // A weighted luminance above 0.72 counts as light: pure yellow scores about 0.93 and is light,
    // while pure green scores about 0.72 and is not.
    return 0.2126 * r + 0.7152 * g + 0.0722 * b > 0.72;
}

uint32_t defaultStyleColour(int n)
{
    static const uint32_t palette[9]
        = {0xff0000, 0x00a000, 0x0000ff, 0xff00ff, 0x00a0a0, 0xff8000, 0x8b4513, 0x808080, 0x000000};
    if (n <= 0)
        return 0x000000;
    // Style numbers count from 1 and cycle every nine, so 10 gets the same colour as 1; zero or a
    // negative number gives black.
    return palette[(n - 1) % 9];
}

} // namespace plotplug
