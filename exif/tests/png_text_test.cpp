// PNG header probe and text-chunk dump, on PNGs written here with libpng.

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <string>
#include <vector>

#include "exif/png_text.h"
#include "jpeg_builder.h"
#include "kvt/tests/largestallocation.h"
#include "png_builder.h"
#include "temp_dir.h"

using namespace exiftest;

namespace {

// Counts the entries of /proc/self/fd, which include the dot entries and the descriptor the
// listing itself holds, so only the difference between two counts means anything; both counts are
// 0 where the folder can't be opened.
int openDescriptors()
{
    int n = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dir && readdir(dir))
        ++n;
    if (dir)
        closedir(dir);
    return n;
}

class PngTextTest : public ::testing::Test {
protected:
    // Writes spec to name inside the test's folder and returns the path even when writing failed;
    // EXPECT_TRUE records the failure.
    std::string png(const PngSpec& spec, const std::string& name = "in.png")
    {
        const std::string path = dir_.file(name);
        EXPECT_TRUE(writePng(path, spec));
        return path;
    }
    TempDir dir_;
};

TEST_F(PngTextTest, HeaderProbe)
{
    // Each case is 5 x 4 pixels, and rowBytes is width times channels times bytes per sample: RGBA
    // at 16 bits gives 5 * 4 * 2 = 40, and five 1-bit palette indices fit in 1 byte. A palette
    // picture is expected to report 0 channels.
    const struct {
        int colorType, bitDepth, channels, rowBytes;
    } cases[] = {
        {PNG_COLOR_TYPE_GRAY, 16, 1, 10}, {PNG_COLOR_TYPE_GRAY, 8, 1, 5},        {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, 10},
        {PNG_COLOR_TYPE_RGB, 8, 3, 15},   {PNG_COLOR_TYPE_RGB_ALPHA, 16, 4, 40}, {PNG_COLOR_TYPE_PALETTE, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour type " << c.colorType << " depth " << c.bitDepth);
        PngSpec spec;
        spec.width = 5;
        spec.height = 4;
        spec.colorType = c.colorType;
        spec.bitDepth = c.bitDepth;
        int width = -1, height = -1, rowBytes = -1, channels = -1, bitDepth = -1;
        EXPECT_EQ(isPng(png(spec).c_str(), &width, &height, &rowBytes, &channels, &bitDepth), 1);
        EXPECT_EQ(width, 5);
        EXPECT_EQ(height, 4);
        EXPECT_EQ(rowBytes, c.rowBytes);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(bitDepth, c.bitDepth);
    }
}

TEST_F(PngTextTest, NonPngFilesFail)
{
    Bytes corrupt = readFile(png(PngSpec {}, "good.png"));
    // The signature (8 bytes), IHDR's length and type (8) and its 13 data bytes end at offset 29,
    // where its CRC begins.
    corrupt[29] ^= 0xFF; // IHDR's CRC
    // A text chunk after IHDR that claims almost 2 GiB in a tiny file.
    Bytes oversized = readFile(dir_.file("good.png"));
    const Bytes hostile = {0x7F, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't', 'k', 0, 'v'};
    // Offset 33 is just past IHDR's CRC, so the hostile chunk comes first after the header.
    oversized.insert(oversized.begin() + 33, hostile.begin(), hostile.end());
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"jpeg", jpeg({jfifSegment()})},
        {"empty", {}},
        {"signature only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
        {"bad header CRC", corrupt},
        {"chunk longer than the file", oversized},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.file("bad.png");
        ASSERT_TRUE(writeFile(path, c.bytes));
        int width = -1, height = -1, rowBytes = -1, channels = -1, bitDepth = -1;
        EXPECT_EQ(isPng(path.c_str(), &width, &height, &rowBytes, &channels, &bitDepth), 0);
        // A refusal must set every output to 0, not leave the -1 each started at.
        EXPECT_EQ(std::vector<int>({width, height, rowBytes, channels, bitDepth}), std::vector<int>(5, 0));
        char out[64];
        // Filling with 'z' shows that dumpPng writes the empty string itself when it fails.
        memset(out, 'z', sizeof out);
        EXPECT_EQ(dumpPng(path.c_str(), out, sizeof out), -1);
        EXPECT_STREQ(out, "");
    }
    char out[8] = "z";
    EXPECT_EQ(dumpPng(dir_.file("missing.png").c_str(), out, sizeof out), -1);
    EXPECT_STREQ(out, "");
}

TEST_F(PngTextTest, TextDump)
{
    PngSpec spec;
    // The comment's value holds CR, LF, a tab and an escape byte, which the dump must show as the
    // escapes \r, \n, \t and \x1b.
    spec.texts = {{"Title", "x"}, {"Author", "y"}, {"Comment", "two\r\nlines\t\x1b"}};
    const std::string path = png(spec);
    char out[10240];
    ASSERT_EQ(dumpPng(path.c_str(), out, sizeof out), 1);
    // A text's line breaks are shown on its own line.
    EXPECT_STREQ(out, "@PNG MetaData\n -Title: x\n -Author: y\n -Comment: two\\r\\nlines\\t\\x1b\n");

    // A PNG with no text chunks still succeeds, but it writes nothing, not even the header line.
    memset(out, 'z', sizeof out);
    EXPECT_EQ(dumpPng(png(PngSpec {}, "plain.png").c_str(), out, sizeof out), 1);
    EXPECT_STREQ(out, "");
}

TEST_F(PngTextTest, DumpStaysInsideTheBuffer)
{
    PngSpec spec;
    spec.texts = {{"Comment", std::string(300, 'c')}, {"Author", "y"}};
    const std::string path = png(spec);
    const std::string header = "@PNG MetaData\n";
    const std::string full = header + " -Comment: " + std::string(300, 'c') + "\n";
    // Sizes around the header's own length; entries start only while the text
    // is more than 100 characters from the end, and the first is cut there.
    for (int size : {1, 2, 14, 15, 16, 100, 114, 115, 200}) {
        SCOPED_TRACE(size);
        // The 16 spare 'z' bytes past size catch any write beyond the length dumpPng is given.
        std::vector<char> out(size_t(size) + 16, 'z');
        ASSERT_EQ(dumpPng(path.c_str(), out.data(), size), 1);
        // The header is 14 characters. At size 115, 115 > 14 + 100, so the expected text is full
        // cut to 114 characters: the header and the first 100 of the entry. At size 114 only the
        // header is expected.
        const std::string& expected = size > int(header.size()) + 100 ? full : header;
        EXPECT_EQ(std::string(out.data()), expected.substr(0, size_t(size) - 1));
        EXPECT_EQ(out[size_t(size)], 'z') << "wrote past the end";
    }
}

TEST_F(PngTextTest, CompressedTextIsInflatedWithinItsBounds)
{
    // Deflated, each of these takes a few kilobytes of file; inflated whole,
    // a thousand of them took 7.8 GB.
    const std::string huge(size_t(4) << 20, 'A');
    PngSpec spec;
    spec.textCompression = PNG_TEXT_COMPRESSION_zTXt;
    spec.texts = {{"Huge1", huge}, {"Small", "s"}, {"Huge2", huge}};
    // With the three entries before them, these give the file three more text chunks than
    // kMaxPngTextChunks.
    for (int i = 0; i < kMaxPngTextChunks; ++i)
        spec.texts.emplace_back("K" + std::to_string(i), "v");
    const std::string path = png(spec);
    LargestAllocation largest;
    char out[10240];
    ASSERT_EQ(dumpPng(path.c_str(), out, sizeof out), 1);
    // The huge ones are left out and count as read: the last small one is
    // past the chunks read.
    std::string expected = "@PNG MetaData\n -Small: s\n";
    // Of the kMaxPngTextChunks chunks read, Huge1, Small and Huge2 take three, which leaves K0 up
    // to K(kMaxPngTextChunks - 4) to be shown.
    for (int i = 0; i < kMaxPngTextChunks - 3; ++i)
        expected += " -K" + std::to_string(i) + ": v\n";
    EXPECT_EQ(std::string(out), expected);
    int width = 0, height = 0, rowBytes = 0, channels = 0, bitDepth = 0;
    EXPECT_EQ(isPng(path.c_str(), &width, &height, &rowBytes, &channels, &bitDepth), 1);
    EXPECT_EQ(width, spec.width);
    // Each huge text inflates to 4 MiB, yet largest.bytes() must stay within kMaxPngTextChunkBytes
    // whenever largest.available() holds.
    if (largest.available()) {
        EXPECT_LE(largest.bytes(), size_t(kMaxPngTextChunkBytes));
    }
}

TEST_F(PngTextTest, ManyCallsLeaveNoFileOpen)
{
    const std::string good = png(PngSpec {});
    const std::string bad = dir_.file("bad.png");
    ASSERT_TRUE(writeFile(bad, jpeg({})));
    // Counted after both files are written, so only descriptors that the calls below leave open
    // change the count.
    const int before = openDescriptors();
    char out[256];
    int width, height, rowBytes, channels, bitDepth;
    // 1200 rounds of four calls with their results ignored: a call that left one descriptor open
    // each time would raise the count by 1200.
    for (int i = 0; i < 1200; ++i) {
        isPng(good.c_str(), &width, &height, &rowBytes, &channels, &bitDepth);
        isPng(bad.c_str(), &width, &height, &rowBytes, &channels, &bitDepth);
        dumpPng(good.c_str(), out, sizeof out);
        dumpPng(bad.c_str(), out, sizeof out);
    }
    EXPECT_EQ(openDescriptors(), before);
}

} // namespace
