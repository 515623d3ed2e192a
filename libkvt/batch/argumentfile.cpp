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

// Where each token of text[begin, end) starts, into starts: at most one
// past limit of them, which is enough to refuse the line.
void findTokens(const std::string& text, size_t begin, size_t end, size_t limit, std::vector<uint32_t>& starts)
{
    starts.clear();
    for (size_t i = begin; i < end && starts.size() <= limit;) {
        while (i < end && isSeparator(text[i]))
            ++i;
        if (i < end)
            starts.push_back(uint32_t(i));
        while (i < end && !isSeparator(text[i]))
            ++i;
    }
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

void splitLines(ArgumentFile& file)
{
    const std::string& text = file.text;
    std::vector<uint32_t> starts;
    int number = 0;
    for (size_t begin = 0; begin < text.size();) {
        ++number;
        const size_t feed = text.find('\n', begin), end = feed == std::string::npos ? text.size() : feed;
        const auto refuse = [&](std::string why) {
            file.lines.clear();
            file.text.clear();
            file.error = std::move(why);
            file.errorLine = number;
        };
        // Only this line is searched: the whole rest of the text, line
        // after line, would make a file of many short lines quadratic.
        if (std::memchr(text.data() + begin, '\0', end - begin))
            return refuse("holds a NUL byte: not a text file");
        if (end - begin > ArgumentFile::kMaxLineBytes)
            return refuse("the line is longer than " + std::to_string(ArgumentFile::kMaxLineBytes) + " bytes");
        findTokens(text, begin, end, ArgumentFile::kMaxTokens, starts);
        if (starts.size() > ArgumentFile::kMaxTokens)
            return refuse("the line holds more than " + std::to_string(ArgumentFile::kMaxTokens) + " tokens");
        if (!starts.empty())
            file.lines.push_back({number, starts});
        begin = end + 1;
    }
    std::replace_if(file.text.begin(), file.text.end(), isSeparator, '\0');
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
    std::string& text = file.text;
    const bool read = fstat(fileno(fp), &info) == 0 && readAtMost(fp, ArgumentFile::kMaxFileBytes + 1, text);
    std::fclose(fp);
    if (!read || text.size() > ArgumentFile::kMaxFileBytes) {
        file.error = read ? "larger than " + std::to_string(ArgumentFile::kMaxFileBytes) + " bytes" : "cannot be read";
        text.clear();
        return file;
    }
    file.device = info.st_dev;
    file.inode = info.st_ino;
    splitLines(file);
    return file;
}
