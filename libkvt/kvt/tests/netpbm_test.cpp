// The netpbm family written byte by byte as its formats define them, loaded
// as a user's file is. The expected codes come from the definitions: a
// sample s of maxval M stands for the fraction s / M of full intensity,
// 255 s / M rounded on the 8-bit scale; PBM's 1 is black; PAM's alpha is
// not colour; a PFM float is the fraction itself, clipped to 0..1, rows
// stored bottom first.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exif/tests/jpeg_builder.h"
#include "exif/tests/temp_dir.h"
#include "kvt/rawload.h"

namespace {

using exiftest::Bytes;

// Two rows of three pixels: every picture below has this size.
constexpr int kWidth = 3;
constexpr int kHeight = 2;
constexpr int kPixels = kWidth * kHeight;

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

uchar code(uint32_t sample, uint32_t maxval)
{
    return uchar(std::lround(255.0 * std::min(sample, maxval) / maxval));
}

// Samples of pixel p, channel k, spread over 0..maxval, both ends included.
uint32_t sample(int p, int k, uint32_t maxval)
{
    static const double fractions[] = {0, 1, 0.5, 0.25, 0.75, 1.0 / 3, 0.9, 0.1, 2.0 / 3, 0.6, 0.05, 0.95};
    return uint32_t(std::lround(fractions[(p * 4 + k) % 12] * maxval));
}

// A grey picture (depth 1 or 2, grey first) or a colour one (3 or 4, red,
// green, blue first): what the 8-bit BGR picture must hold.
std::vector<cv::Vec3b> expected(int depth, uint32_t maxval)
{
    std::vector<cv::Vec3b> codes;
    for (int p = 0; p < kPixels; ++p) {
        if (depth < 3)
            codes.push_back(cv::Vec3b::all(code(sample(p, 0, maxval), maxval)));
        else
            codes.push_back(cv::Vec3b(code(sample(p, 2, maxval), maxval), code(sample(p, 1, maxval), maxval),
                                      code(sample(p, 0, maxval), maxval)));
    }
    return codes;
}

// The samples in binary: one byte each below 256, else two, most
// significant first.
Bytes binary(int depth, uint32_t maxval)
{
    Bytes bytes;
    for (int p = 0; p < kPixels; ++p)
        for (int k = 0; k < depth; ++k) {
            const uint32_t v = sample(p, k, maxval);
            if (maxval > 255)
                bytes.push_back(uchar(v >> 8));
            bytes.push_back(uchar(v));
        }
    return bytes;
}

// The samples as decimal numbers, a row to a line.
Bytes plain(int depth, uint32_t maxval)
{
    std::string s;
    for (int p = 0; p < kPixels; ++p) {
        for (int k = 0; k < depth; ++k)
            s += std::to_string(sample(p, k, maxval)) + " ";
        if (p % kWidth == kWidth - 1)
            s += "\n";
    }
    return text(s);
}

Bytes pam(int depth, uint32_t maxval, const std::string& tupleType)
{
    Bytes bytes = text("P7\nWIDTH 3\nHEIGHT 2\nDEPTH " + std::to_string(depth) + "\nMAXVAL " + std::to_string(maxval)
                       + "\nTUPLTYPE " + tupleType + "\nENDHDR\n");
    exiftest::TiffBuilder::append(bytes, binary(depth, maxval));
    return bytes;
}

Bytes pnm(const std::string& magic, int depth, uint32_t maxval)
{
    Bytes bytes = text(magic + "\n3 2\n" + std::to_string(maxval) + "\n");
    exiftest::TiffBuilder::append(bytes, magic == "P2" || magic == "P3" ? plain(depth, maxval) : binary(depth, maxval));
    return bytes;
}

// A PFM of the given floats, file order (bottom row first), in either byte
// order as the sign of its scale says.
Bytes pfm(const std::string& magic, const std::vector<float>& values, bool littleEndian)
{
    Bytes bytes = text(magic + "\n3 2\n" + (littleEndian ? "-1.0" : "1.0") + "\n");
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uchar(bits >> (8 * (littleEndian ? i : 3 - i))));
    }
    return bytes;
}

uchar floatCode(float v)
{
    return std::isnan(v) ? 0 : uchar(std::lround(255.0 * std::clamp(v, 0.0f, 1.0f)));
}

class Netpbm : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.made()); }
    std::string write(const Bytes& bytes)
    {
        const std::string path = scratch.file("picture" + std::to_string(files++));
        EXPECT_TRUE(exiftest::writeFile(path, bytes));
        return path;
    }
    exiftest::TempDir scratch {"kvt_netpbm"};
    int files = 0;
};

} // namespace

TEST_F(Netpbm, EveryMaxvalIsScaledToTheFullRangeAndAlphaIsDropped)
{
    const struct {
        const char* name;
        Bytes bytes;
        std::vector<cv::Vec3b> codes;
    } cases[] = {
        {"PGM of maxval 1000", pnm("P5", 1, 1000), expected(1, 1000)},
        {"PGM of maxval 100", pnm("P5", 1, 100), expected(1, 100)},
        {"PGM of maxval 65535", pnm("P5", 1, 65535), expected(1, 65535)},
        {"PGM of maxval 1", pnm("P5", 1, 1), expected(1, 1)},
        {"plain PGM of maxval 1000", pnm("P2", 1, 1000), expected(1, 1000)},
        {"PPM of maxval 4095", pnm("P6", 3, 4095), expected(3, 4095)},
        {"PPM of maxval 255", pnm("P6", 3, 255), expected(3, 255)},
        {"plain PPM of maxval 7", pnm("P3", 3, 7), expected(3, 7)},
        {"PAM BLACKANDWHITE", pam(1, 1, "BLACKANDWHITE"), expected(1, 1)},
        {"PAM GRAYSCALE of maxval 300", pam(1, 300, "GRAYSCALE"), expected(1, 300)},
        {"PAM GRAYSCALE_ALPHA of maxval 1000", pam(2, 1000, "GRAYSCALE_ALPHA"), expected(2, 1000)},
        {"PAM BLACKANDWHITE_ALPHA", pam(2, 1, "BLACKANDWHITE_ALPHA"), expected(2, 1)},
        {"PAM RGB of maxval 1000", pam(3, 1000, "RGB"), expected(3, 1000)},
        {"PAM RGB_ALPHA", pam(4, 255, "RGB_ALPHA"), expected(4, 255)},
        {"PAM RGB_ALPHA of maxval 65535", pam(4, 65535, "RGB_ALPHA"), expected(4, 65535)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KvtFrame frame;
        ASSERT_EQ(kvtLoadImage(write(c.bytes).c_str(), frame, kPixels), KvtImageLoad::Loaded);
        ASSERT_EQ(frame.mat.type(), CV_8UC3);
        ASSERT_EQ(frame.mat.size(), cv::Size(kWidth, kHeight));
        for (int p = 0; p < kPixels; ++p)
            EXPECT_EQ(frame.mat.at<cv::Vec3b>(p / kWidth, p % kWidth), c.codes[p]) << "pixel " << p;
    }
}

TEST_F(Netpbm, PbmOneIsBlack)
{
    // Rows 1 0 1 and 0 1 1: plain, with and without blanks, and packed
    // most significant bit first, each row padded to a byte.
    const std::vector<cv::Vec3b> codes = {cv::Vec3b::all(0),   cv::Vec3b::all(255), cv::Vec3b::all(0),
                                          cv::Vec3b::all(255), cv::Vec3b::all(0),   cv::Vec3b::all(0)};
    Bytes packed = text("P4\n3 2\n");
    exiftest::TiffBuilder::append(packed, {0xA0, 0x60});
    for (const Bytes& bytes : {text("P1\n3 2\n1 0 1\n0 1 1\n"), text("P1 3 2 101011"), packed}) {
        KvtFrame frame;
        ASSERT_EQ(kvtLoadImage(write(bytes).c_str(), frame, kPixels), KvtImageLoad::Loaded);
        for (int p = 0; p < kPixels; ++p)
            EXPECT_EQ(frame.mat.at<cv::Vec3b>(p / kWidth, p % kWidth), codes[p]) << "pixel " << p;
    }
}

TEST_F(Netpbm, PfmFloatsAreClippedBeforeTheyAreScaled)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // In file order: the bottom row first.
    const std::vector<float> colour = {inf,  nan,  1e30f, -1.0f, 0.5f,  0.25f, 1.0f,  0.0f,  -inf,
                                       0.1f, 0.9f, 2.0f,  0.75f, -0.0f, 1e-9f, 0.33f, 0.66f, 0.999f};
    const std::vector<float> grey = {0.2f, inf, nan, -5.0f, 1e30f, 0.5f};
    for (const bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian ? "little-endian" : "big-endian");
        KvtFrame frame;
        ASSERT_EQ(kvtLoadImage(write(pfm("PF", colour, littleEndian)).c_str(), frame, kPixels), KvtImageLoad::Loaded);
        for (int p = 0; p < kPixels; ++p) {
            const float* rgb = &colour[3 * p];
            const int row = kHeight - 1 - p / kWidth;
            EXPECT_EQ(frame.mat.at<cv::Vec3b>(row, p % kWidth),
                      cv::Vec3b(floatCode(rgb[2]), floatCode(rgb[1]), floatCode(rgb[0])))
                << "pixel " << p;
        }
        ASSERT_EQ(kvtLoadImage(write(pfm("Pf", grey, littleEndian)).c_str(), frame, kPixels), KvtImageLoad::Loaded);
        for (int p = 0; p < kPixels; ++p)
            EXPECT_EQ(frame.mat.at<cv::Vec3b>(kHeight - 1 - p / kWidth, p % kWidth), cv::Vec3b::all(floatCode(grey[p])))
                << "pixel " << p;
    }
}

TEST_F(Netpbm, DamagedFilesAreNotDecoded)
{
    const Bytes whole = pnm("P6", 3, 1000);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"samples cut short", Bytes(whole.begin(), whole.end() - 1)},
        {"plain samples cut short", text("P2\n3 2\n9\n1 2 3 4 5\n")},
        {"a plain sample that is no number", text("P2\n3 2\n9\n1 2 3 4 5 x\n")},
        {"a PBM pixel that is no bit", text("P1\n3 2\n1 0 1 0 1 2\n")},
        {"maxval 0", text("P5\n3 2\n0\n\1\1\1\1\1\1")},
        {"maxval 65536", text("P5\n3 2\n65536\n")},
        {"PAM of depth 5", pam(5, 255, "FIVE")},
        {"PAM without MAXVAL", text("P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nENDHDR\n\1\1\1\1\1\1")},
        {"PFM scale that is no number", text("PF\n3 2\nbig\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KvtFrame frame;
        KvtPictureHeader header;
        EXPECT_EQ(kvtLoadImage(write(c.bytes).c_str(), frame, kPixels, &header), KvtImageLoad::Failed);
        EXPECT_TRUE(frame.mat.empty());
        EXPECT_NE(header.format, nullptr);
    }
}
