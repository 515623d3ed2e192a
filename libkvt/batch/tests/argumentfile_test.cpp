/*
 * Checks how readArgumentFile splits a file into numbered lines of tokens, and which files it
 * turns down. Each case is written to a temporary file and read back. readBack then turns the
 * result into plain strings, so one expectation compares the lines, the tokens and the line of any
 * error. A second test gives paths that are not regular files, and one that is missing, and
 * expects an error and no lines.
 */
#include "batch/argumentfile.h"
#include "batchfixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace batchtest;

namespace {

using Tokens = std::vector<std::string>;

struct Read {
    std::vector<std::pair<int, Tokens>> lines = {};
    std::string error = "";
    int errorLine = 0;
    // Errors compare only by whether they are empty, so refusedAt matches any non-empty message
    // the reader gives; the line numbers must agree exactly.
    bool operator==(const Read& o) const
    {
        return lines == o.lines && error.empty() == o.error.empty() && errorLine == o.errorLine;
    }
};

// Lets GoogleTest print a Read when an expectation fails: each line is its number followed by its
// tokens in brackets.
std::ostream& operator<<(std::ostream& os, const Read& r)
{
    for (const auto& [number, tokens] : r.lines) {
        os << number << ":";
        for (const std::string& t : tokens)
            os << " [" << t << "]";
        os << "; ";
    }
    return os << "error '" << r.error << "' at line " << r.errorLine;
}

Read readBack(const ArgumentFile& file)
{
    Read r {{}, file.error, file.errorLine};
    for (const ArgumentFile::Line& line : file.lines) {
        Tokens tokens;
        for (size_t i = 0; i < line.tokens.size(); ++i)
            tokens.push_back(file.token(line, i));
        r.lines.push_back({line.number, tokens});
    }
    return r;
}

Read readText(const fs::path& dir, const std::string& content)
{
    const fs::path path = dir / "arguments.txt";
    // Binary mode keeps every byte, so "\r\n" reaches the reader as written.
    std::ofstream(path, std::ios::binary) << content;
    return readBack(readArgumentFile(path.c_str()));
}

// Tokens t0 to t(n-1), each followed by a blank: tokens(3) is "t0 t1 t2 ".
std::string tokens(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "t" + std::to_string(i) + " ";
    return text;
}

Read refusedAt(int line)
{
    return {{}, "refused", line};
}

} // namespace

TEST(ArgumentFile, SplitsLinesIntoNumberedTokens)
{
    TempDir dir("batch_argumentfile");
    const Tokens one = {"vantorel", "out.html", "7", "a.png"}, two = {"x", "o", "5", "b.png"};
    Tokens many;
    for (int i = 0; i < 64; ++i)
        many.push_back("t" + std::to_string(i));
    // 1024 lines of 1024 bytes: the largest file read.
    std::string full;
    std::vector<std::pair<int, Tokens>> fullLines;
    for (int i = 1; i <= 1024; ++i) {
        full += std::string(1023, 'a') + "\n";
        fullLines.push_back({i, {std::string(1023, 'a')}});
    }
    // Each line is 1023 bytes plus its line feed, so 1024 lines make 1024 x 1024 = 1048576 bytes.
    // The limit must equal that for the last case to be exactly one byte over.
    ASSERT_EQ(full.size(), ArgumentFile::kMaxFileBytes);
    const struct {
        const char* name;
        std::string content;
        Read want;
    } cases[] = {
        {"final line feed", "vantorel out.html 7 a.png\n", {{{1, one}}}},
        {"no final line feed", "vantorel out.html 7 a.png", {{{1, one}}}},
        {"CRLF", "vantorel out.html 7 a.png\r\n", {{{1, one}}}},
        {"tabs and runs of blanks", "\tvantorel \t out.html  7\ta.png  \n", {{{1, one}}}},
        {"blank lines keep their numbers",
         "\n  \nvantorel out.html 7 a.png\r\n\r\n\nx o 5 b.png\n",
         {{{3, one}, {6, two}}}},
        {"empty file", "", {}},
        {"64 tokens", tokens(64), {{{1, many}}}},
        {"10240 bytes", std::string(10240, 'a'), {{{1, {std::string(10240, 'a')}}}}},
        {"the largest file", full, {fullLines}},
        // Any line over a limit refuses the whole file: nothing of it runs.
        {"65 tokens", "x o 5 b.png\n" + tokens(65) + "\nx o 5 b.png", refusedAt(2)},
        {"10241 bytes", "x o 5 b.png\n\n" + std::string(10241, 'a') + "\nx o 5 b.png\n", refusedAt(3)},
        {"a NUL byte", std::string("x o 5 b.png\0.txt\n", 17), refusedAt(1)},
        {"a byte more than the largest file", full + "a", refusedAt(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readText(dir.path, c.content), c.want);
    }
}

TEST(ArgumentFile, ReadsOnlyRegularFilesWithoutWaitingOnThem)
{
    TempDir dir("batch_argumentfile");
    const fs::path fifo = dir.path / "fifo", folder = dir.path / "folder";
    // A FIFO with no writer: the test ends only if the reader turns it down without waiting for a
    // writer, and the same goes for /dev/zero, which never ends.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(folder);
    const struct {
        fs::path path;
        std::string error;
    } cases[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {folder, "not a regular file"},
        {dir.path / "missing.txt", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ArgumentFile file = readArgumentFile(c.path.c_str());
        EXPECT_EQ(file.error, c.error);
        EXPECT_TRUE(file.lines.empty());
    }
}
