#include "batch/argumentfile.h"

#include "kvt/regularfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<std::string> splitTokens(const std::string& text, size_t begin, size_t end)
{
    std::vector<std::string> tokens;
    size_t i = begin;
    while (i < end) {
        while (i < end && isSeparator(text[i]))
            ++i;
        const size_t start = i;
        while (i < end && !isSeparator(text[i]))
            ++i;
        if (i > start)
            tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

// The file's bytes, at most limit of them; false when reading failed.
bool readAtMost(FILE* file, size_t limit, std::string& text)
{
    char buffer[65536];
    size_t n;
    while (text.size() < limit && (n = std::fread(buffer, 1, std::min(sizeof buffer, limit - text.size()), file)) > 0)
        text.append(buffer, n);
    return !std::ferror(file);
}

void splitLines(const std::string& text, ArgumentFile& file)
{
    int number = 0;
    for (size_t begin = 0; begin < text.size();) {
        ++number;
        const size_t feed = text.find('\n', begin), end = feed == std::string::npos ? text.size() : feed;
        const auto refuse = [&](std::string why) {
            file.lines.clear();
            file.error = std::move(why);
            file.errorLine = number;
        };
        // Only this line is searched: the whole rest of the text, line
        // after line, would make a file of many short lines quadratic.
        if (std::memchr(text.data() + begin, '\0', end - begin))
            return refuse("holds a NUL byte: not a text file");
        if (end - begin > ArgumentFile::kMaxLineBytes)
            return refuse("the line is longer than " + std::to_string(ArgumentFile::kMaxLineBytes) + " bytes");
        ArgumentFile::Line line {number, splitTokens(text, begin, end)};
        if (line.tokens.size() > ArgumentFile::kMaxTokens)
            return refuse("the line holds more than " + std::to_string(ArgumentFile::kMaxTokens) + " tokens");
        if (!line.tokens.empty())
            file.lines.push_back(std::move(line));
        begin = end + 1;
    }
}

} // namespace

ArgumentFile readArgumentFile(const char* path)
{
    ArgumentFile file;
    FILE* fp = kvtOpenRegularFile(path);
    if (!fp) {
        file.error = kvtRegularFileError(path);
        if (file.error.empty())
            file.error = "cannot be read";
        return file;
    }
    struct stat info { };
    std::string text;
    const bool read = fstat(fileno(fp), &info) == 0 && readAtMost(fp, ArgumentFile::kMaxFileBytes + 1, text);
    std::fclose(fp);
    if (!read) {
        file.error = "cannot be read";
        return file;
    }
    if (text.size() > ArgumentFile::kMaxFileBytes) {
        file.error = "larger than " + std::to_string(ArgumentFile::kMaxFileBytes) + " bytes";
        return file;
    }
    file.device = info.st_dev;
    file.inode = info.st_ino;
    splitLines(text, file);
    return file;
}
