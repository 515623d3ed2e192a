/*
 * Reads a picture's text header from memory through a cursor that never passes the buffer's size
 * or kvtMaxTextHeaderBytes; word and line are built on next, and number parses a word's digits.
 */
#include "kvt/textheader.h"

#include <algorithm>
#include <cctype>

KvtTextHeader::KvtTextHeader(const unsigned char* data, size_t size, size_t start)
    : mData(data)
    , mAt(start)
    , mEnd(data ? size_t(std::min<int64_t>(int64_t(size), kvtMaxTextHeaderBytes)) : 0)
{
}

int KvtTextHeader::next()
{
    return mAt < mEnd ? mData[mAt++] : -1;
}

std::string KvtTextHeader::word(bool comments)
{
    int c = next();
    while (c >= 0 && (std::isspace(c) || (comments && c == '#'))) {
        // The inner loop stops on the line end, which the outer loop's next then consumes.
        if (c == '#')
            while (c >= 0 && c != '\n' && c != '\r')
                c = next();
        c = next();
    }
    std::string text;
    while (c >= 0 && !std::isspace(c) && text.size() < 64) {
        text += char(c);
        c = next();
    }
    return text;
}

std::string KvtTextHeader::line()
{
    std::string text;
    for (int c = next(); c >= 0 && c != '\n'; c = next())
        if (text.size() < 256)
            text += char(c);
    return text;
}

int64_t KvtTextHeader::number(const std::string& text)
{
    const size_t first = !text.empty() && text[0] == '+' ? 1 : 0;
    // At most ten digits keeps the value below 10^10, well inside int64; "+" alone or an empty
    // word gives −1, while "+0042" gives 42.
    if (text.size() <= first || text.size() - first > 10)
        return -1;
    int64_t value = 0;
    for (size_t i = first; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}
