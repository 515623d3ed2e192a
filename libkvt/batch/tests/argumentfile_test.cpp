#include "batch/argumentfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::vector<std::string>>;
const std::vector<std::string> kOverLimits = {"<over limits>"};

Lines readAll(const std::string& content)
{
    const fs::path path = fs::temp_directory_path() / ("argfile_" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << content;
    ArgumentFile file(path.c_str());
    EXPECT_TRUE(file.isOpen());
    Lines lines;
    ArgumentFile::Line line;
    while (file.next(line))
        lines.push_back(line.overLimits ? kOverLimits : line.tokens);
    fs::remove(path);
    return lines;
}

std::string tokens(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "t" + std::to_string(i) + " ";
    return text;
}

} // namespace

TEST(ArgumentFile, SplitsLinesIntoTokens)
{
    const std::vector<std::string> one = {"vantorel", "out.html", "7", "a.png"};
    const struct {
        const char* name;
        std::string content;
        Lines want;
    } cases[] = {
        {"final line feed", "vantorel out.html 7 a.png\n", {one}},
        {"no final line feed", "vantorel out.html 7 a.png", {one}},
        {"CRLF", "vantorel out.html 7 a.png\r\n", {one}},
        {"tabs and runs of blanks", "\tvantorel \t out.html  7\ta.png  \n", {one}},
        {"blank lines between",
         "\n  \nvantorel out.html 7 a.png\r\n\r\n\nx o 5 b.png\n",
         {one, {"x", "o", "5", "b.png"}}},
        {"empty file", "", {}},
        {"64 tokens", tokens(64), {[] {
             std::vector<std::string> t;
             for (int i = 0; i < 64; ++i)
                 t.push_back("t" + std::to_string(i));
             return t;
         }()}},
        {"65 tokens, then a good line", tokens(65) + "\nx o 5 b.png", {kOverLimits, {"x", "o", "5", "b.png"}}},
        {"10240 bytes", std::string(10240, 'a'), {{std::string(10240, 'a')}}},
        {"10241 bytes, then a good line",
         std::string(10241, 'a') + "\nx o 5 b.png\n",
         {kOverLimits, {"x", "o", "5", "b.png"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll(c.content), c.want);
    }
}

TEST(ArgumentFile, AMissingFileIsNotOpenAndHasNoLines)
{
    ArgumentFile file("/nonexistent/arguments.txt");
    EXPECT_FALSE(file.isOpen());
    ArgumentFile::Line line;
    EXPECT_FALSE(file.next(line));
}
