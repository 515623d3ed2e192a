/*
 * Checks kvtLoadRaw and kvtLoadImage against files written byte by byte into a scratch directory
 * that each test gets to itself. A raw test builds a KvtFrame with describe, writes a known
 * pattern, loads one frame by path or from an open stream, and compares the matrix's type, shape
 * and bytes with that frame's bytes in the file. Failures are checked for what they leave behind:
 * most empty the matrix and record the requested index, while a missing file or an unknown layout
 * keeps the old pixels. Picture tests cover conversion to 8-bit BGR, the reset of the frame's
 * settings, the Netpbm formats and the pixel limit read from a header.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "bt601.h"
#include "claimedjpeg.h"
#include "exif/tests/temp_dir.h"
#include "kvt/rawload.h"
#include "rawdescription.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each test gets its own TempDir; SetUp stops the test if the directory could not be made.
class RawLoad : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.made()); }
    // Writes the bytes to a file of that name in the scratch directory, replacing any earlier one,
    // and returns its path for the loaders.
    std::string write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = scratch.file(name);
        FILE* fp = std::fopen(path.c_str(), "wb");
        EXPECT_NE(fp, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
        std::fclose(fp);
        return path;
    }
    exiftest::TempDir scratch {"kvt_rawload"};
};

// Each byte is i * 7 + i / 251, truncated to 8 bits. Byte 251 is 222, not 1757 mod 256 = 221, so
// bytes a multiple of 256 apart differ and a read from a shifted offset shows up.
Bytes pattern(size_t size)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = uint8_t(i * 7 + i / 251);
    return b;
}

// Bytes of the matrix in memory order; for the planar multi-channel layouts
// the planes are de-interleaved so that they compare with the file.
Bytes fileOrder(const cv::Mat& m, bool planar)
{
    // A non-continuous matrix is cloned so that total() * elemSize() bytes from data are the whole
    // picture.
    cv::Mat c = m.isContinuous() ? m : m.clone();
    // Single-channel and interleaved layouts already sit in memory in file order.
    if (!planar || m.channels() == 1)
        return Bytes(c.data, c.data + c.total() * c.elemSize());
    std::vector<cv::Mat> planes;
    // Concatenating the split planes gives the file's order; a 6x4 8-bit 4:4:4 frame is 24 Y, 24 U
    // and 24 V bytes, 72 in all.
    cv::split(c, planes);
    Bytes out;
    for (const auto& p : planes)
        out.insert(out.end(), p.data, p.data + p.total() * p.elemSize());
    return out;
}

// Column count is always expected to equal w, so only the type and row count are listed.
struct LayoutCase {
    const char* name;
    KvtRawType type;
    KvtStorageType storage;
    int w, h;
    // Bytes one frame takes in the file; 640x480 4:2:0 at one byte a sample is 640 * 480 * 1.5 =
    // 460800.
    int64_t frameBytes;
    // For 4:2:0 and NV12 the rows are the frame's samples over w, rounded up: 641x481 holds 308321
    // Y and 2 x 321 x 241 chroma samples, 463043 in all, so 723 rows.
    int matType, rows;
    bool planar; // the file holds whole planes that the matrix interleaves
};

} // namespace

// Every layout reads frame 1 of a two-frame file, through the path form, into
// a matrix of the expected shape holding exactly that frame's bytes.
TEST_F(RawLoad, LayoutTable)
{
    // The table expects RGBA to come out as 8-bit four-channel whatever the storage, and double
    // Bayer to take two bytes a sample as CV_16UC1.
    const LayoutCase cases[] = {
        {"yuv420_8", KVT_YUV420, KVT_UCHAR, 640, 480, 460800, CV_8UC1, 720, false},
        {"nv12_16", KVT_YUV_NV12, KVT_USHORT, 8, 6, 144, CV_16UC1, 9, false},
        {"yuv420_odd", KVT_YUV420, KVT_UCHAR, 4, 3, 20, CV_8UC1, 5, false},
        {"yuv420_641x481", KVT_YUV420, KVT_UCHAR, 641, 481, 463043, CV_8UC1, 723, false},
        {"yuv444_8", KVT_YUV444, KVT_UCHAR, 6, 4, 72, CV_8UC3, 4, true},
        {"yuv444_16", KVT_YUV444, KVT_USHORT, 6, 4, 144, CV_16UC3, 4, true},
        {"mono_16", KVT_YUV_MONO, KVT_USHORT, 5, 3, 30, CV_16UC1, 3, false},
        {"mono_float", KVT_YUV_MONO, KVT_FLOAT, 5, 3, 60, CV_32FC1, 3, false},
        {"rgb_8", KVT_RGB, KVT_UCHAR, 5, 3, 45, CV_8UC3, 3, false},
        {"rgb_16", KVT_RGB, KVT_USHORT, 5, 3, 90, CV_16UC3, 3, false},
        {"rgb_32", KVT_RGB, KVT_UINT, 5, 3, 180, CV_32SC3, 3, false},
        {"rgb_float", KVT_RGB, KVT_FLOAT, 5, 3, 180, CV_32FC3, 3, false},
        {"rgba_any", KVT_RGBA, KVT_USHORT, 5, 3, 60, CV_8UC4, 3, false},
        {"bggr_8", KVT_BAYER_BGGR, KVT_UCHAR, 6, 4, 24, CV_8UC1, 4, false},
        {"rggb_16", KVT_BAYER_RGGB, KVT_USHORT, 6, 4, 48, CV_16UC1, 4, false},
        {"gbrg_double", KVT_BAYER_GBRG, KVT_DOUBLE, 6, 4, 48, CV_16UC1, 4, false},
        {"grbg_32", KVT_BAYER_GRBG, KVT_UINT, 6, 4, 96, CV_32SC1, 4, false},
        {"grbg_float", KVT_BAYER_GRBG, KVT_FLOAT, 6, 4, 96, CV_32FC1, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two frames, so frame 1 starts at frameBytes and a read of frame 0 would give different
        // bytes.
        const Bytes bytes = pattern(size_t(2 * c.frameBytes));
        const std::string path = write(c.name, bytes);
        KvtFrame f = describe(c.type, c.storage, c.w, c.h);
        ASSERT_TRUE(kvtLoadRaw(path.c_str(), 1, f));
        EXPECT_EQ(f.frameIndex, 1);
        EXPECT_EQ(f.mat.type(), c.matType);
        EXPECT_EQ(f.mat.rows, c.rows);
        EXPECT_EQ(f.mat.cols, c.w);
        const Bytes frame1(bytes.begin() + c.frameBytes, bytes.end());
        // For 641x481 the matrix holds 723 x 641 = 463443 bytes, 400 more than the frame, and only
        // the frame's bytes are compared.
        Bytes got = fileOrder(f.mat, c.planar);
        got.resize(frame1.size()); // an odd 4:2:0 frame ends in a zero-filled row
        EXPECT_EQ(got, frame1);
    }
}

// Odd sizes round the chroma planes up, as FFmpeg writes them.
TEST_F(RawLoad, OddSized420PadsItsLastRowWithZeros)
{
    // The 17 samples fill ceil(17 / 3) = 6 rows of 3, so one cell is left over.
    const std::string path = write("odd", Bytes(17, 9)); // 3x3: 9 + 2 x (2 x 2) samples
    KvtFrame f = describe(KVT_YUV420, KVT_UCHAR, 3, 3);
    ASSERT_TRUE(kvtLoadRaw(path.c_str(), 0, f));
    ASSERT_EQ(f.mat.size(), cv::Size(3, 6));
    // Cell (5, 1) is sample 5 * 3 + 1 = 16, the file's last byte; (5, 2) is the leftover cell.
    EXPECT_EQ(f.mat.at<uint8_t>(5, 1), 9);
    EXPECT_EQ(f.mat.at<uint8_t>(5, 2), 0);
    // The frame size in the file is 17 bytes, not the matrix's 18.
    EXPECT_EQ(kvtRawFrameBytes(f), 17);
}

TEST_F(RawLoad, StreamFormReadsConsecutiveFramesUntilTheEnd)
{
    // Three 640x480 4:2:0 frames, frame k filled with 10 + k.
    Bytes bytes;
    for (int k = 0; k < 3; ++k)
        bytes.insert(bytes.end(), 460800, uint8_t(10 + k));
    const std::string path = write("three.yuv", bytes);

    KvtFrame f = describe(KVT_YUV420, KVT_UCHAR, 640, 480);
    ASSERT_TRUE(kvtLoadRaw(path.c_str(), 2, f));
    EXPECT_EQ(f.mat.at<uint8_t>(0, 0), 12);
    // Row 719 is the last of the 720-row matrix, so frame 2 fills it to the end.
    EXPECT_EQ(f.mat.at<uint8_t>(719, 639), 12);

    FILE* fp = std::fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    int k = 0;
    // The loop passes k as the frame index and stops at the first failed load, which here is k ==
    // 3 at the file's end.
    for (; kvtLoadRaw(fp, k, f); ++k)
        EXPECT_EQ(f.mat.at<uint8_t>(100, 100), 10 + k);
    EXPECT_EQ(k, 3);
    // The failed load still records the requested index and empties the matrix.
    EXPECT_EQ(f.frameIndex, 3);
    EXPECT_TRUE(f.mat.empty());
    EXPECT_TRUE(std::feof(fp)) << "a loop on feof() must end";
    std::fclose(fp);
}

// Descriptions that cannot be read fail without reading or allocating; under
// AddressSanitizer an allocation of the absurd sizes would abort the test.
TEST_F(RawLoad, RejectsWhatCannotBeRead)
{
    // 4096 bytes, so 40x40 RGB (4800 bytes) is truncated and mono 64x32 frame 2 starts at byte
    // 4096, the end.
    const std::string path = write("small", pattern(4096));
    struct Bad {
        const char* name;
        KvtRawType type;
        KvtStorageType storage;
        int w, h, n;
    } cases[] = {
        {"yuv uint", KVT_YUV420, KVT_UINT, 8, 8, 0},
        {"yuv double", KVT_YUV444, KVT_DOUBLE, 8, 8, 0},
        {"yuv bit4", KVT_YUV_MONO, KVT_BIT4, 8, 8, 0},
        {"rgb ulong", KVT_RGB, KVT_ULONG, 8, 8, 0},
        {"rgb none", KVT_RGB, KVT_STORAGE_NONE, 8, 8, 0},
        {"bayer ulong", KVT_BAYER_RGGB, KVT_ULONG, 8, 8, 0},
        {"bayer bit1", KVT_BAYER_RGGB, KVT_BIT1, 8, 8, 0},
        {"storage out of range", KVT_BAYER_RGGB, KvtStorageType(42), 8, 8, 0},
        {"zero width", KVT_YUV420, KVT_UCHAR, 0, 8, 0},
        {"negative height", KVT_RGB, KVT_UCHAR, 8, -8, 0},
        {"negative frame", KVT_YUV_MONO, KVT_UCHAR, 8, 8, -1},
        {"truncated", KVT_RGB, KVT_UCHAR, 40, 40, 0},
        {"beyond the end", KVT_YUV_MONO, KVT_UCHAR, 64, 32, 2},
        {"absurd yuv", KVT_YUV420, KVT_USHORT, 0x7fffffff, 0x7fffffff, 0},
        {"absurd rgb", KVT_RGBA, KVT_UCHAR, 0x7fffffff, 0x7fffffff, 0x7fffffff},
        {"absurd bayer", KVT_BAYER_BGGR, KVT_FLOAT, 0x40000000, 0x40000000, 1},
        {"absurd float yuv", KVT_YUV422, KVT_FLOAT, 0x7fffffff, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KvtFrame f = describe(c.type, c.storage, c.w, c.h);
        // A non-empty matrix beforehand makes the check that the failure empties it meaningful.
        f.mat = cv::Mat(2, 2, CV_8UC1, cv::Scalar(1));
        EXPECT_FALSE(kvtLoadRaw(path.c_str(), c.n, f));
        EXPECT_TRUE(f.mat.empty());
        // The requested index is recorded even though nothing was read.
        EXPECT_EQ(f.frameIndex, c.n);
    }
}

TEST_F(RawLoad, FailuresThatKeepThePixels)
{
    const std::string path = write("tiny", pattern(64));
    // Copying before into each frame shares its pixels, so any write by the loader would show in
    // before.
    const cv::Mat before(2, 2, CV_8UC1, cv::Scalar(5));

    KvtFrame missing = describe(KVT_YUV_MONO, KVT_UCHAR, 4, 4);
    missing.mat = before;
    missing.frameIndex = 7;
    EXPECT_FALSE(kvtLoadRaw((scratch.file("absent")).c_str(), 0, missing));
    EXPECT_EQ(missing.mat.data, before.data);
    // A file that cannot be opened leaves both the matrix and the index as they were.
    EXPECT_EQ(missing.frameIndex, 7);

    KvtFrame unknown = describe(KvtRawType(0), KVT_UCHAR, 4, 4);
    unknown.mat = before;
    // A multiplier other than 1 would rescale the pixels if the failed load touched them.
    unknown.multiplier = 2.0f;
    EXPECT_FALSE(kvtLoadRaw(path.c_str(), 3, unknown));
    EXPECT_EQ(unknown.mat.data, before.data);
    // Unlike the missing file, the unknown layout records the requested index while keeping the
    // pixels.
    EXPECT_EQ(unknown.frameIndex, 3);
    EXPECT_EQ(before.at<uint8_t>(0, 0), 5) << "shared pixels must not be rescaled";
}

// 4:2:2 files hold all U samples, then all V samples; the second channel
// pairs them as U0, V0, U1, V1, ...
TEST_F(RawLoad, Yuv422ReinterleavesTheChroma)
{
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "16-bit" : "8-bit");
        const int w = 4, h = 2;
        // Y samples 100 to 107, then U 200 to 203, then V 300 to 303, each plane written whole.
        std::vector<uint16_t> samples;
        for (int i = 0; i < w * h; ++i)
            samples.push_back(uint16_t(100 + i)); // Y
        for (int i = 0; i < w * h / 2; ++i)
            samples.push_back(uint16_t(200 + i)); // U
        for (int i = 0; i < w * h / 2; ++i)
            samples.push_back(uint16_t(300 + i)); // V
        Bytes bytes;
        // Wide samples go little-endian in two bytes; narrow ones keep only the low byte, so 300
        // becomes 44.
        for (uint16_t s : samples) {
            bytes.push_back(uint8_t(wide ? s : s % 256));
            if (wide)
                bytes.push_back(uint8_t(s >> 8));
        }
        const std::string path = write(wide ? "422_16" : "422_8", bytes);
        KvtFrame f = describe(KVT_YUV422, wide ? KVT_USHORT : KVT_UCHAR, w, h);
        ASSERT_TRUE(kvtLoadRaw(path.c_str(), 0, f));
        ASSERT_EQ(f.mat.type(), wide ? CV_16UC2 : CV_8UC2);
        ASSERT_EQ(f.mat.size(), cv::Size(w, h));
        cv::Mat m;
        // Converting both depths to 32-bit lets one loop check them.
        f.mat.convertTo(m, CV_32SC2);
        for (int i = 0; i < w * h; ++i) {
            const cv::Vec2i px = m.at<cv::Vec2i>(i / w, i % w);
            EXPECT_EQ(px[0], int(samples[size_t(i)]) % (wide ? 65536 : 256));
            // Even pixels carry U[i / 2] and odd ones V[i / 2]; pixel 5 expects 300 + 2 = 302.
            const int chroma = (i % 2 ? 300 : 200) + i / 2;
            EXPECT_EQ(px[1], chroma % (wide ? 65536 : 256)) << "sample " << i;
        }
    }
}

TEST_F(RawLoad, Yuv422WithAnOddSampleCountStaysInsideThePlane)
{
    // Three Y bytes, then three chroma bytes; the file is six bytes long.
    const std::string path = write("422odd", Bytes {1, 2, 3, 10, 20, 30});
    KvtFrame f = describe(KVT_YUV422, KVT_UCHAR, 3, 1);
    ASSERT_TRUE(kvtLoadRaw(path.c_str(), 0, f));
    // The chroma bytes come out as 10, 20, 30 in file order, and nothing beyond byte 5 is read.
    EXPECT_EQ(f.mat.at<cv::Vec2b>(0, 0), cv::Vec2b(1, 10));
    EXPECT_EQ(f.mat.at<cv::Vec2b>(0, 1), cv::Vec2b(2, 20));
    EXPECT_EQ(f.mat.at<cv::Vec2b>(0, 2), cv::Vec2b(3, 30));
}

TEST_F(RawLoad, ByteOrderChoices)
{
    // Two 16-bit Bayer samples; only the first is checked.
    const std::string bayer = write("bayer16", Bytes {0x12, 0x34, 0xab, 0xcd});
    struct {
        bool byteSwap, bigEndian;
        uint16_t first;
    } cases[] = {{false, false, 0x3412}, {true, false, 0x1234}, {false, true, 0x1234}, {true, true, 0x3412}};
    for (const auto& c : cases) {
        KvtFrame f = describe(KVT_BAYER_BGGR, KVT_USHORT, 2, 1);
        f.byteSwap = c.byteSwap;
        f.bigEndian = c.bigEndian;
        ASSERT_TRUE(kvtLoadRaw(bayer.c_str(), 0, f));
        EXPECT_EQ(f.mat.at<uint16_t>(0, 0), c.first) << c.byteSwap << c.bigEndian;
    }

    // The big-endian choice holds for every layout; byteSwap only for Bayer.
    const std::string rgb = write("rgb32", Bytes {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0});
    KvtFrame f = describe(KVT_RGB, KVT_UINT, 1, 1);
    // byteSwap is ignored for RGB: the first sample's bytes 0, 0, 0, 1 stay little-endian,
    // 0x01000000.
    f.byteSwap = 1;
    ASSERT_TRUE(kvtLoadRaw(rgb.c_str(), 0, f));
    EXPECT_EQ(f.mat.at<cv::Vec3i>(0, 0), cv::Vec3i(0x01000000, 0x00010000, 0x00000100));
    // Big-endian reverses each sample: 0, 0, 1, 0 becomes 0x100.
    f.bigEndian = 1;
    ASSERT_TRUE(kvtLoadRaw(rgb.c_str(), 0, f));
    EXPECT_EQ(f.mat.at<cv::Vec3i>(0, 0), cv::Vec3i(1, 0x100, 0x10000));

    const std::string mono = write("mono16be", Bytes {0x01, 0x02});
    KvtFrame m = describe(KVT_YUV_MONO, KVT_USHORT, 1, 1);
    m.bigEndian = 1;
    ASSERT_TRUE(kvtLoadRaw(mono.c_str(), 0, m));
    EXPECT_EQ(m.mat.at<uint16_t>(0, 0), 0x0102);
}

TEST_F(RawLoad, MultiplierScalesWithSaturation)
{
    // Values near the 8-bit ends, so doubling shows the clamp at 255.
    const std::string path = write("gain", Bytes {0, 100, 127, 128, 200, 255});
    struct {
        float multiplier;
        std::vector<int> expected;
    } cases[] = {
        {0.0f, {0, 100, 127, 128, 200, 255}},
        {1.0f, {0, 100, 127, 128, 200, 255}},
        {2.0f, {0, 200, 254, 255, 255, 255}},
        {0.5f, {0, 50, 64, 64, 100, 128}},
    };
    for (const auto& c : cases) {
        KvtFrame f = describe(KVT_BAYER_RGGB, KVT_UCHAR, 6, 1);
        f.multiplier = c.multiplier;
        ASSERT_TRUE(kvtLoadRaw(path.c_str(), 0, f));
        std::vector<int> got(f.mat.begin<uint8_t>(), f.mat.end<uint8_t>());
        EXPECT_EQ(got, c.expected) << "multiplier " << c.multiplier;
    }
}

// Float YUV files hold three full planes whatever the layout, on the 8-bit
// scale; the loaded frame is BGR by the BT.601 limited-range matrix every
// YUV layout is shown with, so red stays red on screen.
TEST_F(RawLoad, FloatYuvBecomesBgr)
{
    const float y = 81, u = 90, v = 240; // BT.601 red
    Bytes bytes;
    // Three full 4x2 planes of 8 floats each, though the layout is 4:2:0, in host byte order.
    for (float sample : {y, u, v})
        for (int i = 0; i < 4 * 2; ++i) {
            const auto* b = reinterpret_cast<const uint8_t*>(&sample);
            bytes.insert(bytes.end(), b, b + sizeof sample);
        }
    const std::string path = write("float420", bytes);

    KvtFrame f = describe(KVT_YUV420, KVT_FLOAT, 4, 2);
    ASSERT_TRUE(kvtLoadRaw(path.c_str(), 0, f));
    // The result is three-channel float at the picture's size, not the 1.5-times-taller 8-bit
    // 4:2:0 shape.
    ASSERT_EQ(f.mat.type(), CV_32FC3);
    ASSERT_EQ(f.mat.size(), cv::Size(4, 2));
    // bt601Bgr gives the expected BGR; 2.0 allows for rounding on the 8-bit scale.
    const cv::Vec3d want = bt601Bgr(y, u, v);
    // The last pixel, so all three planes must have been read to their ends.
    const cv::Vec3f px = f.mat.at<cv::Vec3f>(1, 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(px[c], want[c], 2.0) << "channel " << c;
}

TEST_F(RawLoad, CopiesShareUntilOneIsReloaded)
{
    const std::string path = write("two", Bytes {1, 2, 3, 4, 5, 6, 7, 8});
    KvtFrame a = describe(KVT_YUV_MONO, KVT_UCHAR, 2, 2);
    // Every field is set away from its default so the copy has to carry each one.
    a.byteSwap = 1;
    a.bigEndian = 0;
    a.validBits = 10;
    a.multiplier = 1.0f;
    a.reserved = 0x1122334455667788ull;
    ASSERT_TRUE(kvtLoadRaw(path.c_str(), 0, a));

    // A copy shares the matrix's pixels with the original.
    KvtFrame b(a);
    EXPECT_EQ(b.mat.data, a.mat.data);
    EXPECT_EQ(b.byteSwap, 1);
    EXPECT_EQ(b.validBits, 10u);
    EXPECT_EQ(b.reserved, a.reserved);

    KvtFrame c;
    c = a;
    c.bigEndian = 1;
    // Frame 1 of the 2x2 mono file starts at byte 4, value 5; reloading gives c its own buffer, so
    // a keeps 1.
    ASSERT_TRUE(kvtLoadRaw(path.c_str(), 1, c));
    EXPECT_NE(c.mat.data, a.mat.data);
    EXPECT_EQ(a.mat.at<uint8_t>(0, 0), 1);
    EXPECT_EQ(c.mat.at<uint8_t>(0, 0), 5);
}

TEST_F(RawLoad, StillPictures)
{
    const std::string png = scratch.file("grey.png");
    ASSERT_TRUE(cv::imwrite(png, cv::Mat(3, 5, CV_8UC1, cv::Scalar(77))));

    // Settings a picture has no use for, to see the load reset them.
    KvtFrame f = describe(KVT_BAYER_GRBG, KVT_FLOAT, 1, 1);
    f.multiplier = 3.0f;
    f.frameIndex = 9;
    ASSERT_TRUE(kvtLoadImage(png.c_str(), f));
    // A picture always comes out as 8-bit RGB-layout BGR, grey expanded to three equal channels,
    // with multiplier 1 and frame 0.
    EXPECT_EQ(f.rawType, KVT_RGB);
    EXPECT_EQ(f.storageType, KVT_UCHAR);
    EXPECT_EQ(f.mat.type(), CV_8UC3);
    EXPECT_EQ(f.width, 5);
    EXPECT_EQ(f.height, 3);
    EXPECT_EQ(f.multiplier, 1.0f);
    EXPECT_EQ(f.frameIndex, 0);
    EXPECT_EQ(f.mat.at<cv::Vec3b>(2, 4), cv::Vec3b(77, 77, 77));

    // Text under a picture's extension; the failed load keeps the earlier matrix and size.
    const std::string text = write("notes.png", Bytes {'h', 'e', 'l', 'l', 'o', '\n'});
    const KvtFrame before = f;
    EXPECT_FALSE(kvtLoadImage(text.c_str(), f));
    EXPECT_EQ(f.mat.data, before.mat.data);
    EXPECT_EQ(f.width, 5);
}

// The Netpbm family written byte by byte, as its formats define them: P6
// and PAM store red, green, blue; PFM stores floats, 1.0 white, bottom row
// first. Every picture is loaded as the 8-bit BGR codes it stands for.
TEST_F(RawLoad, NetpbmPicturesAreLoadedAsTheirColours)
{
    // Two rows of two pixels, top row first, as red, green, blue codes.
    const uint8_t rgb[2][2][3] = {{{200, 50, 10}, {0, 128, 255}}, {{255, 255, 255}, {1, 2, 3}}};
    // Feeds each of the 12 codes to put in row order, bottom row first for PFM.
    auto codes = [&](bool bottomFirst, auto&& put) {
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 3; ++k)
                    put(rgb[bottomFirst ? 1 - r : r][c][k]);
    };
    auto text = [](const std::string& header) { return Bytes(header.begin(), header.end()); };

    Bytes ppm = text("P6\n2 2\n255\n");
    codes(false, [&](uint8_t v) { ppm.push_back(v); });
    Bytes pam = text("P7\nWIDTH 2\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n");
    codes(false, [&](uint8_t v) { pam.push_back(v); });
    // Little-endian floats, as the negative scale in their headers says.
    auto putFloat = [](Bytes& bytes, uint8_t code) {
        // Code 255 becomes 1.0, white on the PFM scale.
        const float value = code / 255.0f;
        uint8_t le[4];
        std::memcpy(le, &value, 4);
        bytes.insert(bytes.end(), le, le + 4);
    };
    Bytes pfm = text("PF\n2 2\n-1.0\n");
    codes(true, [&](uint8_t v) { putFloat(pfm, v); });
    // The green codes as grey.
    Bytes greyPfm = text("Pf\n2 2\n-1.0\n");
    // k counts every code, and k % 3 == 1 picks the green one of each pixel.
    codes(true, [&, k = 0](uint8_t v) mutable {
        if (k++ % 3 == 1)
            putFloat(greyPfm, v);
    });
    const auto grey = [&](int r, int c) { return cv::Vec3b::all(rgb[r][c][1]); };
    const auto bgr = [&](int r, int c) { return cv::Vec3b(rgb[r][c][2], rgb[r][c][1], rgb[r][c][0]); };

    const struct {
        const char* name;
        const Bytes& bytes;
        std::function<cv::Vec3b(int, int)> expected;
    } cases[] = {{"rgb.ppm", ppm, bgr}, {"rgb.pam", pam, bgr}, {"rgb.pfm", pfm, bgr}, {"grey.pfm", greyPfm, grey}};
    for (const auto& [name, bytes, expected] : cases) {
        SCOPED_TRACE(name);
        KvtFrame f;
        // The limit of 4 equals the 2x2 picture's pixel count, which still loads.
        ASSERT_EQ(kvtLoadImage(write(name, bytes).c_str(), f, 4), KvtImageLoad::Loaded);
        ASSERT_EQ(f.mat.type(), CV_8UC3);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(f.mat.at<cv::Vec3b>(r, c), expected(r, c)) << r << "," << c;
    }
}

TEST_F(RawLoad, PicturesOverThePixelLimitAreRefusedFromTheirHeader)
{
    // 2 kB claiming 400 megapixels: decoded, 1.2 GB of pixels. The header
    // alone refuses it at the default limit.
    const std::vector<uchar> claim = jpegClaiming(20000, 20000);
    const std::string huge = write("huge.jpg", Bytes(claim.begin(), claim.end()));
    const std::string small = scratch.file("small.png");
    ASSERT_TRUE(cv::imwrite(small, cv::Mat(16, 16, CV_8UC3, cv::Scalar(1, 2, 3))));

    KvtFrame f;
    KvtPictureHeader header;
    // The refusal still fills the header with the claimed size.
    EXPECT_EQ(kvtLoadImage(huge.c_str(), f, VIDLET_DEFAULT_MAX_PIXELS, &header), KvtImageLoad::TooLarge);
    EXPECT_EQ(header.width, 20000);
    EXPECT_EQ(header.height, 20000);
    // The two-argument form fails on it as well and empties the matrix.
    EXPECT_FALSE(kvtLoadImage(huge.c_str(), f));
    EXPECT_TRUE(f.mat.empty());
    // One pixel under the picture's 256 is refused; exactly 256 loads.
    EXPECT_EQ(kvtLoadImage(small.c_str(), f, 16 * 16 - 1), KvtImageLoad::TooLarge);
    EXPECT_TRUE(f.mat.empty());
    EXPECT_EQ(kvtLoadImage(small.c_str(), f, 16 * 16), KvtImageLoad::Loaded);
    EXPECT_EQ(f.mat.size(), cv::Size(16, 16));
    // A known format whose header cannot be read is not decoded.
    const std::string cut = write("cut.jpg", Bytes(claim.begin(), claim.begin() + 4));
    EXPECT_EQ(kvtLoadImage(cut.c_str(), f, VIDLET_DEFAULT_MAX_PIXELS), KvtImageLoad::Failed);
}
