// The size of a still picture from its header alone, in every format the
// loader decodes, and what damaged headers give.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include "claimedjpeg.h"
#include "greytiff.h"
#include "kvt/pictureheader.h"

namespace {

using Bytes = std::vector<uchar>;

KvtPictureHeader headerOf(const Bytes& bytes)
{
    FILE* fp = fmemopen(const_cast<uchar*>(bytes.data()), bytes.size(), "rb");
    if (!fp)
        return KvtPictureHeader();
    const KvtPictureHeader header = kvtReadPictureHeader(fp);
    std::fclose(fp);
    return header;
}

// A 67 x 45 picture as OpenCV writes it for the extension.
Bytes written(const std::string& extension, int type = CV_8UC3)
{
    cv::Mat picture(45, 67, type, cv::Scalar::all(90));
    Bytes bytes;
    EXPECT_TRUE(cv::imencode(extension, picture, bytes)) << extension;
    return bytes;
}

void putLittleEndian(Bytes& bytes, size_t at, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + i] = uchar(value >> (8 * i));
}

// A BigTIFF whose one directory gives ImageWidth as a LONG8 and
// ImageLength as a SHORT.
Bytes bigTiff(uint64_t width, uint16_t height)
{
    Bytes bytes(16 + 8 + 2 * 20, 0);
    const char header[] = "II+\0\x08\0\0\0";
    std::copy(header, header + 8, bytes.begin());
    putLittleEndian(bytes, 8, 16, 8);
    putLittleEndian(bytes, 16, 2, 8);
    putLittleEndian(bytes, 24, 256, 2);
    putLittleEndian(bytes, 26, 16, 2);
    putLittleEndian(bytes, 28, 1, 8);
    putLittleEndian(bytes, 36, width, 8);
    putLittleEndian(bytes, 44, 257, 2);
    putLittleEndian(bytes, 46, 3, 2);
    putLittleEndian(bytes, 48, 1, 8);
    putLittleEndian(bytes, 56, height, 2);
    return bytes;
}

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

} // namespace

TEST(PictureHeader, EveryFormatTheLoaderDecodesIsSized)
{
    const struct {
        std::string extension;
        int type;
    } formats[] = {{".jpg", CV_8UC3},  {".png", CV_8UC3},  {".png", CV_16UC1}, {".bmp", CV_8UC3}, {".tif", CV_8UC3},
                   {".webp", CV_8UC3}, {".jp2", CV_8UC3},  {".pbm", CV_8UC1},  {".pgm", CV_8UC1}, {".ppm", CV_8UC3},
                   {".pam", CV_8UC3},  {".pfm", CV_32FC3}, {".ras", CV_8UC3},  {".hdr", CV_32FC3}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.extension);
        const Bytes bytes = written(format.extension, format.type);
        const KvtPictureHeader header = headerOf(bytes);
        EXPECT_TRUE(header.known);
        EXPECT_EQ(header.width, 67);
        EXPECT_EQ(header.height, 45);
        // Lossless WebP and the other encodings of the same formats.
        if (format.extension == ".webp") {
            Bytes lossless;
            ASSERT_TRUE(cv::imencode(".webp", cv::Mat(45, 67, CV_8UC3), lossless, {cv::IMWRITE_WEBP_QUALITY, 101}));
            EXPECT_EQ(headerOf(lossless).pixels(), 67 * 45);
        }
    }
}

TEST(PictureHeader, HandMadeHeaders)
{
    const struct {
        const char* name;
        Bytes bytes;
        int64_t width, height;
    } cases[] = {
        {"JPEG claiming 20000 x 16000", jpegClaiming(20000, 16000), 20000, 16000},
        {"BigTIFF", bigTiff(40000, 3), 40000, 3},
        {"BigTIFF past INT32_MAX", bigTiff(uint64_t {1} << 31, 3), 0, 0},
        {"PGM with comments", text("P5\n# made by hand\n 12 # wide\n\t34\n255\n"), 12, 34},
        {"PAM", text("P7\nWIDTH 5\n# x\nHEIGHT 6\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n"), 5, 6},
        {"PAM without ENDHDR", text("P7\nWIDTH 5\nHEIGHT 6\n"), 0, 0},
        {"PPM of 11 digits", text("P6 12345678901 2 255\n"), 0, 0},
        {"HDR", text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 7 +X 9\n"), 9, 7},
        {"HDR rotated", text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n+X 9 -Y 7\n"), 0, 0},
        {"not a picture", text("hello, world\n"), -1, -1},
        {"empty", Bytes(), -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KvtPictureHeader header = headerOf(c.bytes);
        EXPECT_EQ(header.known, c.width >= 0);
        EXPECT_EQ(header.width, std::max<int64_t>(c.width, 0));
        EXPECT_EQ(header.height, std::max<int64_t>(c.height, 0));
    }
}

TEST(PictureHeader, JpegSegmentsAndStrayBytesBeforeTheFrameAreWalked)
{
    Bytes jpeg = jpegClaiming(300, 200);
    // An APP segment and stray bytes after SOI, as some cameras write them;
    // libjpeg skips bytes before a marker too.
    const Bytes extra = {0xFF, 0xE5, 0x00, 0x06, 0xFF, 0xC0, 0x00, 0x11, 0x12, 0x34, 0xFF, 0xFF};
    jpeg.insert(jpeg.begin() + 2, extra.begin(), extra.end());
    const KvtPictureHeader header = headerOf(jpeg);
    EXPECT_EQ(header.width, 300);
    EXPECT_EQ(header.height, 200);
}

TEST(PictureHeader, CutFilesNeverGiveALargerSize)
{
    // Whatever a cut leaves, the size read is the picture's, a smaller one
    // (a number cut short) or none.
    for (const char* extension : {".jpg", ".png", ".bmp", ".tif", ".webp", ".jp2", ".ppm", ".pam", ".ras", ".hdr"}) {
        const Bytes whole = written(extension, std::string(extension) == ".hdr" ? CV_32FC3 : CV_8UC3);
        for (size_t length = 0; length < whole.size(); ++length) {
            const KvtPictureHeader header = headerOf(Bytes(whole.begin(), whole.begin() + long(length)));
            ASSERT_LE(header.width, 67) << extension << " cut to " << length;
            ASSERT_LE(header.height, 45) << extension << " cut to " << length;
        }
    }
}

// libtiff, through OpenCV's reader, is the truth: the first entry of a
// repeated tag counts, in any order and of any integer type it takes, and
// a first entry it cannot take spoils the file. The header reader must
// give the size the reader decodes, or none where it decodes nothing.
TEST(PictureHeader, TiffSizesAreReadAsTheDecoderReadsThem)
{
    const exiftest::TiffBuilder le(false), be(true);
    const struct {
        const char* name;
        Bytes bytes;
        int64_t width, height; // 0: damaged
    } cases[] = {
        {"repeated sizes", greyTiff({{256, 40}, {256, 2}, {257, 30}, {257, 3}}, 1200), 40, 30},
        {"repeated sizes, small first", greyTiff({{256, 4}, {256, 40}, {257, 3}, {257, 30}}, 12), 4, 3},
        {"reordered and repeated", greyTiff({{257, 30}, {256, 40}, {257, 3}, {256, 2}}, 1200), 40, 30},
        {"big-endian, repeated", greyTiff(be, {be.shorts(257, {30}), be.longs(256, {40}), be.longs(256, {2})}, 1200),
         40, 30},
        {"BYTE and SSHORT", greyTiff(le, {le.bytes(256, {40}), le.shorts(257, {30}, 8)}, 1200), 40, 30},
        {"SBYTE and SLONG", greyTiff(le, {le.bytes(256, {40}, 6), le.longs(257, {30}, 9)}, 1200), 40, 30},
        {"negative SSHORT", greyTiff(le, {le.shorts(256, {0xFFD8}, 8), le.longs(257, {30})}, 1200), 0, 0},
        {"two values", greyTiff(le, {le.shorts(256, {40, 40}), le.longs(257, {30})}, 1200), 0, 0},
        {"zero first", greyTiff({{256, 0}, {256, 40}, {257, 30}}, 1200), 0, 0},
        {"ASCII first", greyTiff(le, {le.ascii(256, "40"), le.longs(256, {40}), le.longs(257, {30})}, 1200), 0, 0},
        {"RATIONAL", greyTiff(le, {le.rawEntry(256, 5, 1, 8), le.longs(257, {30})}, 1200), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KvtPictureHeader header = headerOf(c.bytes);
        const cv::Mat decoded = cv::imdecode(c.bytes, cv::IMREAD_UNCHANGED);
        EXPECT_TRUE(header.known);
        EXPECT_STREQ(header.format, "TIFF");
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
        EXPECT_EQ(decoded.cols, c.width);
        EXPECT_EQ(decoded.rows, c.height);
    }
}
