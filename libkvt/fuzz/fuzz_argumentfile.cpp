// libFuzzer target: the batch driver's argument-file reader on any bytes.
// A file it accepts must come back as exactly its tokens, each line within
// the limits; one it refuses must come back with no line at all.

#include <cstdlib>
#include <string>

#include "batch/argumentfile.h"
#include "fuzz_input.h"

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The lines of text that hold a token, counted apart from the reader.
size_t linesWithTokens(const std::string& text)
{
    size_t lines = 0;
    bool seen = false;
    for (char c : text) {
        if (c == '\n') {
            lines += seen;
            seen = false;
        } else if (!isSeparator(c)) {
            seen = true;
        }
    }
    return lines + seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static exiffuzz::MemoryFile input;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ArgumentFile file = readArgumentFile(input.path(data, size));
    if (!file.error.empty()) {
        if (!file.lines.empty() || file.errorLine < 0)
            abort();
        return 0;
    }
    if (size > ArgumentFile::kMaxFileBytes || text.find('\0') != std::string::npos
        || file.lines.size() != linesWithTokens(text))
        abort();
    size_t tokenBytes = 0, nonSeparators = 0;
    int previous = 0;
    for (const ArgumentFile::Line& line : file.lines) {
        if (line.number <= previous || line.tokens.empty() || line.tokens.size() > ArgumentFile::kMaxTokens)
            abort();
        previous = line.number;
        for (size_t i = 0; i < line.tokens.size(); ++i) {
            if (line.tokens[i] >= file.text.size())
                abort();
            const std::string token = file.token(line, i);
            if (token.empty() || token.size() > ArgumentFile::kMaxLineBytes)
                abort();
            for (char c : token)
                if (isSeparator(c))
                    abort();
            tokenBytes += token.size();
        }
    }
    for (char c : text)
        nonSeparators += !isSeparator(c);
    if (tokenBytes != nonSeparators)
        abort();
    return 0;
}
