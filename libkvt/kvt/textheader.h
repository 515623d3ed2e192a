#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Text headers of pictures (the PBM family, PAM, PFM, Radiance HDR) read
// from memory as blank-separated words. Nothing past the first
// kvtMaxTextHeaderBytes bytes of the file is ever read, so a header reader
// given only those bytes reads the same as a decoder given the whole file.
constexpr int64_t kvtMaxTextHeaderBytes = 1 << 20;

class KvtTextHeader {
public:
    // The header of the size bytes at data, read from offset start.
    KvtTextHeader(const unsigned char* data, size_t size, size_t start);

    // The next byte, -1 at the end.
    int next();

    // The next word, blanks and (with comments) '#' to the end of the line
    // skipped before it; the one blank after it is read too. Empty at the
    // end.
    std::string word(bool comments = true);

    // The rest of the current line, without its end.
    std::string line();

    bool atEnd() const { return mAt >= mEnd; }
    // Where the next byte is: after a header's last word, its data.
    size_t position() const { return mAt; }

    // A positive decimal number of at most ten digits (a '+' allowed), or -1.
    static int64_t number(const std::string& text);

private:
    const unsigned char* mData;
    size_t mAt;
    size_t mEnd;
};
