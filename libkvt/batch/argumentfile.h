#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The batch argument file: one measurement per line, tokens split at blanks,
// tabs and line ends. A hostile file cannot make a line cost more than its
// limits: the rest of an overlong line is skipped unread into memory.
class ArgumentFile {
public:
    static constexpr size_t kMaxLineBytes = 10240;
    static constexpr size_t kMaxTokens = 64;

    struct Line {
        std::vector<std::string> tokens;
        bool overLimits = false; // over kMaxLineBytes or kMaxTokens: tokens are empty
    };

    explicit ArgumentFile(const char* path);
    ~ArgumentFile();
    ArgumentFile(const ArgumentFile&) = delete;
    ArgumentFile& operator=(const ArgumentFile&) = delete;

    bool isOpen() const { return file != nullptr; }
    // The next line that holds a token, or one over the limits; false at the end.
    bool next(Line& line);

private:
    FILE* file = nullptr;
};
