#include "batch/argumentfile.h"

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<std::string> splitTokens(const std::string& text)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSeparator(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !isSeparator(text[i]))
            ++i;
        if (i > start)
            tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

} // namespace

ArgumentFile::ArgumentFile(const char* path)
    : file(path ? std::fopen(path, "rb") : nullptr)
{
}

ArgumentFile::~ArgumentFile()
{
    if (file)
        std::fclose(file);
}

bool ArgumentFile::next(Line& line)
{
    while (file) {
        std::string text;
        bool tooLong = false, sawAny = false;
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
            sawAny = true;
            if (text.size() < kMaxLineBytes)
                text.push_back(char(c));
            else
                tooLong = true;
        }
        if (c == EOF && !sawAny)
            return false;
        line = Line();
        if (!tooLong)
            line.tokens = splitTokens(text);
        if (tooLong || line.tokens.size() > kMaxTokens) {
            line.tokens.clear();
            line.overLimits = true;
            return true;
        }
        if (!line.tokens.empty())
            return true;
    }
    return false;
}
