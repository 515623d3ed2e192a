#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

// The batch argument file: one measurement per line, tokens split at blanks,
// tabs and line ends (LF or CR LF). It is read whole before any line runs,
// so that every picture it names is known as an input of the run.
//
// Hostile input: only a regular file is read (a FIFO or a device is refused
// without waiting on it), and never more than kMaxFileBytes + 1 bytes of it.
// A file over kMaxFileBytes, a line over kMaxLineBytes or kMaxTokens, or a
// NUL byte, which would cut a token short, refuses the whole file.
struct ArgumentFile {
    static constexpr size_t kMaxFileBytes = 1 << 20;
    static constexpr size_t kMaxLineBytes = 10240; // a line's bytes before its line feed
    static constexpr size_t kMaxTokens = 64;

    struct Line {
        int number = 0; // counted from 1, blank lines included
        std::vector<uint32_t> tokens; // where each token starts in text; never empty
    };

    // The file's bytes with every blank, tab, CR and LF made a NUL, so that
    // each token is a C string inside it, as an argument vector takes them:
    // a string of its own per token would take 32 bytes for each one-letter
    // token of a full file.
    std::string text;
    std::vector<Line> lines; // the lines that hold a token, in order
    std::string error; // why the file was refused; empty when it was read
    int errorLine = 0; // the line the error is about; 0 for the whole file
    dev_t device = 0; // the file read, for comparing it with the run's outputs
    ino_t inode = 0;

    // Token i of line.
    char* token(const Line& line, size_t i) { return text.data() + line.tokens[i]; }
    const char* token(const Line& line, size_t i) const { return text.data() + line.tokens[i]; }
};

ArgumentFile readArgumentFile(const char* path);
