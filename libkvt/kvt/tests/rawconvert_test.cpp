#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <unistd.h>

#include "bt601.h"
#include "kvt/blockaverage.h"
#include "kvt/rawconvert.h"
#include "kvt/rawload.h"
#include "kvt/rawreduce.h"
#include "rawdescription.h"

namespace {

// A picture of flat 8x8 blocks, so that chroma subsampling and bilinear
// demosaicing are lossless at the block centres.
const cv::Vec3b kColours[] = {{40, 60, 200}, {50, 180, 70}, {200, 90, 30}, {128, 128, 128}};

cv::Mat knownPicture()
{
    cv::Mat bgr(16, 32, CV_8UC3);
    for (int i = 0; i < 8; ++i)
        bgr(cv::Rect((i % 4) * 8, (i / 4) * 8, 8, 8)).setTo(cv::Scalar(kColours[(i + i / 4) % 4]));
    return bgr;
}

void expectBlockColours(const cv::Mat& got, const cv::Mat& want, int tolerance)
{
    ASSERT_EQ(got.type(), CV_8UC3);
    ASSERT_EQ(got.size(), want.size());
    for (int by = 0; by < want.rows; by += 8)
        for (int bx = 0; bx < want.cols; bx += 8) {
            const cv::Rect centre(bx + 3, by + 3, 2, 2);
            EXPECT_LE(cv::norm(got(centre), want(centre), cv::NORM_INF), tolerance)
                << "block at " << bx << "," << by << ": got " << got.at<cv::Vec3b>(by + 3, bx + 3) << " want "
                << want.at<cv::Vec3b>(by + 3, bx + 3);
        }
}

// A picture of flat 8x8 blocks given as Y, U, V: red, green and blue of
// BT.601, a pastel, white and black. Blocks start at even places, so every
// chroma sample of every layout lies inside one block.
const cv::Vec3b kYuvBlocks[]
    = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {170, 110, 150}, {235, 128, 128}, {16, 128, 128}};

cv::Vec3b yuvAt(int x, int y)
{
    return kYuvBlocks[(x / 8 + 3 * (y / 8)) % 6];
}

// One frame of the layout in file order, each sample widened to `bits`
// significant bits in 16-bit little-endian storage when bits > 8; the samples
// of pixel (x, y) are yuvOf(x, y).
std::vector<uint8_t> yuvFile(KvtRawType type, int w, int h, int bits, cv::Vec3b (*yuvOf)(int, int) = yuvAt)
{
    std::vector<int> samples;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    const auto plane = [&](int component, int step) {
        for (int y = 0; y < h; y += step)
            for (int x = 0; x < w; x += step)
                samples.push_back(yuvOf(x, y)[component]);
    };
    switch (type) {
    case KVT_YUV420: plane(0, 1), plane(1, 2), plane(2, 2); break;
    case KVT_YUV_NV12:
        plane(0, 1);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                samples.push_back(yuvOf(2 * x, 2 * y)[1]), samples.push_back(yuvOf(2 * x, 2 * y)[2]);
        break;
    case KVT_YUV422: // one U and one V per pair of pixels in raster order: all U, then all V
        plane(0, 1);
        for (int component : {1, 2})
            for (int i = 0; i < w * h / 2; ++i)
                samples.push_back(yuvOf(2 * i % w, 2 * i / w)[component]);
        break;
    default: plane(0, 1), plane(1, 1), plane(2, 1); break;
    }
    std::vector<uint8_t> bytes;
    for (int sample : samples) {
        if (bits == 8) {
            bytes.push_back(uint8_t(sample));
            continue;
        }
        const int wide = sample << (bits - 8);
        bytes.push_back(uint8_t(wide & 0xff));
        bytes.push_back(uint8_t(wide >> 8));
    }
    return bytes;
}

cv::Mat mosaic(const cv::Mat& bgr, const char* pattern)
{
    const auto channel = [](char c) { return c == 'B' ? 0 : c == 'G' ? 1 : 2; };
    cv::Mat m(bgr.size(), CV_8UC1);
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x)
            m.at<uint8_t>(y, x) = bgr.at<cv::Vec3b>(y, x)[channel(pattern[(y % 2) * 2 + x % 2])];
    return m;
}

class RawConvert : public ::testing::Test {
protected:
    void TearDown() override { std::remove(path.c_str()); }
    KvtFrame load(KvtRawType type, KvtStorageType storage, int w, int h, const std::vector<uint8_t>& bytes)
    {
        FILE* fp = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
        std::fclose(fp);
        KvtFrame f = describe(type, storage, w, h);
        EXPECT_TRUE(kvtLoadRaw(path.c_str(), 0, f));
        return f;
    }
    std::string path = "/tmp/kvt_rawconvert_" + std::to_string(getpid());
};

} // namespace

// Every YUV layout, 8-bit and deep, even and odd sizes, shows the colours
// BT.601 gives its samples: red stays red, so U and V are never taken the
// wrong way round, and no layout uses another matrix.
TEST_F(RawConvert, YuvLayoutsShowTheirBt601Colours)
{
    const struct {
        const char* name;
        KvtRawType type;
        int w, h;
        int bits; // 8: 8-bit storage; more: 16-bit storage with that many valid bits
        unsigned flags;
    } cases[] = {
        {"420", KVT_YUV420, 32, 16, 8, KVT_TO_BGR},
        {"nv12", KVT_YUV_NV12, 32, 16, 8, KVT_TO_BGR},
        {"422", KVT_YUV422, 32, 16, 8, KVT_TO_BGR},
        {"444", KVT_YUV444, 32, 16, 8, KVT_TO_BGR},
        {"420 for analysis", KVT_YUV420, 32, 16, 8, KVT_TO_BGR | KVT_TO_8BIT},
        {"420 10-bit", KVT_YUV420, 32, 16, 10, KVT_TO_BGR},
        {"420 12-bit", KVT_YUV420, 32, 16, 12, KVT_TO_BGR},
        {"nv12 10-bit", KVT_YUV_NV12, 32, 16, 10, KVT_TO_BGR | KVT_TO_8BIT},
        {"422 10-bit", KVT_YUV422, 32, 16, 10, KVT_TO_BGR},
        {"444 16-bit", KVT_YUV444, 32, 16, 16, KVT_TO_BGR | KVT_TO_8BIT},
        {"420 odd", KVT_YUV420, 29, 13, 8, KVT_TO_BGR},
        {"420 odd width", KVT_YUV420, 31, 16, 8, KVT_TO_BGR},
        {"420 odd height 10-bit", KVT_YUV420, 32, 15, 10, KVT_TO_BGR},
        {"nv12 odd", KVT_YUV_NV12, 29, 13, 8, KVT_TO_BGR},
        {"444 odd", KVT_YUV444, 29, 13, 8, KVT_TO_BGR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KvtFrame f = load(c.type, c.bits > 8 ? KVT_USHORT : KVT_UCHAR, c.w, c.h, yuvFile(c.type, c.w, c.h, c.bits));
        f.validBits = unsigned(c.bits);
        const cv::Mat loaded = f.mat.clone();
        const cv::Mat bgr = kvtProcessRaw(f, c.flags);
        ASSERT_EQ(bgr.type(), CV_8UC3);
        ASSERT_EQ(bgr.size(), cv::Size(c.w, c.h));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const cv::Vec3b& yuv = yuvAt(x, y);
                const cv::Vec3b want = bt601Bgr8(yuv[0], yuv[1], yuv[2]);
                ASSERT_LE(cv::norm(bgr.at<cv::Vec3b>(y, x), want, cv::NORM_INF), 2)
                    << "at " << x << "," << y << ": " << bgr.at<cv::Vec3b>(y, x) << " want " << want;
            }
        EXPECT_EQ(cv::norm(loaded, f.mat, cv::NORM_INF), 0) << "the frame's pixels must not change";
    }
}

TEST_F(RawConvert, BayerPatternsDemosaicToTheirPicture)
{
    const cv::Mat bgr = knownPicture();
    const struct {
        const char* pattern;
        KvtRawType type;
    } patterns[]
        = {{"BGGR", KVT_BAYER_BGGR}, {"RGGB", KVT_BAYER_RGGB}, {"GBRG", KVT_BAYER_GBRG}, {"GRBG", KVT_BAYER_GRBG}};
    for (const auto& p : patterns) {
        SCOPED_TRACE(p.pattern);
        const cv::Mat m = mosaic(bgr, p.pattern);
        expectBlockColours(kvtProcessRaw(m, p.type, 8, KVT_DEMOSAIC | KVT_TO_8BIT), bgr, 0);
        // 8-bit samples are never scaled down, whatever valid bits are claimed.
        expectBlockColours(kvtProcessRaw(m, p.type, 12, KVT_DEMOSAIC | KVT_TO_8BIT), bgr, 0);

        // A 12-bit sensor dump in 16-bit storage.
        cv::Mat deep;
        m.convertTo(deep, CV_16U, 16);
        const cv::Mat demosaiced = kvtProcessRaw(deep, p.type, 12, KVT_DEMOSAIC);
        EXPECT_EQ(demosaiced.type(), CV_16UC3);
        expectBlockColours(kvtProcessRaw(deep, p.type, 12, KVT_DEMOSAIC | KVT_TO_8BIT), bgr, 0);

        const cv::Mat grey = kvtProcessRaw(deep, p.type, 12, KVT_TO_GRAY);
        EXPECT_EQ(grey.type(), CV_16UC1);
        cv::Mat wantGrey;
        cv::cvtColor(bgr, wantGrey, cv::COLOR_BGR2GRAY);
        EXPECT_NEAR(grey.at<uint16_t>(4, 4) / 16.0, wantGrey.at<uint8_t>(4, 4), 1.0);
    }
}

// Demosaicing straight to 8 bits scales the mosaic first; on any picture that
// stays within one step of scaling the 16-bit demosaiced one.
TEST_F(RawConvert, DemosaicTo8BitMatchesScalingAfterwards)
{
    cv::Mat noise(64, 48, CV_16UC1);
    cv::randu(noise, 0, 1024);
    for (KvtRawType type : {KVT_BAYER_BGGR, KVT_BAYER_GRBG}) {
        cv::Mat slow;
        kvtProcessRaw(noise, type, 10, KVT_DEMOSAIC).convertTo(slow, CV_8U, 1.0 / 4);
        const cv::Mat fast = kvtProcessRaw(noise, type, 10, KVT_DEMOSAIC | KVT_TO_8BIT);
        ASSERT_EQ(fast.type(), CV_8UC3);
        EXPECT_LE(cv::norm(fast, slow, cv::NORM_INF), 1);
    }
}

TEST_F(RawConvert, SmallBayerMosaic)
{
    const cv::Mat m = (cv::Mat_<uint16_t>(4, 4) << 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);

    const cv::Mat cells = kvtProcessRaw(m, KVT_BAYER_RGGB, 16, KVT_SPLIT_BAYER | KVT_TO_BGR);
    ASSERT_EQ(cells.type(), CV_16UC4);
    ASSERT_EQ(cells.size(), cv::Size(2, 2));
    EXPECT_EQ(kvtGetVal(cells, 0, 0), cv::Scalar(1, 2, 5, 6));
    EXPECT_EQ(kvtGetVal(cells, 1, 1), cv::Scalar(11, 12, 15, 16));

    const cv::Mat shown = kvtProcessRaw(m, KVT_BAYER_RGGB, 16, KVT_TO_BGR);
    ASSERT_EQ(shown.type(), CV_16UC3);
    EXPECT_EQ(shown.at<cv::Vec3w>(2, 1), cv::Vec3w(10, 10, 10));

    EXPECT_EQ(kvtProcessRaw(m, KVT_BAYER_RGGB, 16, KVT_TO_GRAY).type(), CV_16UC1);
}

TEST_F(RawConvert, CellSplitEdges)
{
    const cv::Mat odd = (cv::Mat_<uint8_t>(3, 5) << 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const cv::Mat cells = kvtProcessRaw(odd, KVT_BAYER_GBRG, 8, KVT_SPLIT_BAYER);
    ASSERT_EQ(cells.size(), cv::Size(2, 1)) << "only complete cells";
    EXPECT_EQ(kvtGetVal(cells, 0, 1), cv::Scalar(3, 4, 8, 9));

    cv::Mat floats(2, 2, CV_32FC1, cv::Scalar(0.5));
    EXPECT_EQ(kvtGetVal(kvtProcessRaw(floats, KVT_BAYER_BGGR, 8, KVT_SPLIT_BAYER), 0, 0), cv::Scalar::all(0.5));

    EXPECT_TRUE(kvtProcessRaw(cv::Mat(4, 4, CV_64FC1), KVT_BAYER_BGGR, 8, KVT_SPLIT_BAYER).empty());
    EXPECT_TRUE(kvtProcessRaw(cv::Mat(6, 4, CV_8UC1), KVT_YUV420, 8, KVT_SPLIT_BAYER).empty());
    EXPECT_TRUE(kvtProcessRaw(cv::Mat(4, 4, CV_8UC3), KVT_RGB, 8, KVT_SPLIT_BAYER).empty());
}

TEST_F(RawConvert, GreyPicturesPassThrough)
{
    const cv::Mat grey(5, 7, CV_8UC1, cv::Scalar(42));
    for (unsigned flags : {0u, unsigned(KVT_TO_BGR), unsigned(KVT_TO_GRAY | KVT_TO_8BIT), unsigned(KVT_SPLIT_BAYER)}) {
        const cv::Mat out = kvtProcessRaw(grey, KVT_RGB, 12, flags);
        EXPECT_EQ(out.data, grey.data) << flags;
        EXPECT_EQ(out.size(), grey.size());
    }
}

TEST_F(RawConvert, EightBitScaling)
{
    cv::Mat rgb16(1, 2, CV_16UC3);
    rgb16.at<cv::Vec3w>(0, 0) = cv::Vec3w(4095, 2048, 0);
    rgb16.at<cv::Vec3w>(0, 1) = cv::Vec3w(16, 24, 8);
    const cv::Mat out = kvtProcessRaw(rgb16, KVT_RGB, 12, KVT_TO_BGR | KVT_TO_8BIT);
    ASSERT_EQ(out.type(), CV_8UC3);
    EXPECT_EQ(out.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 128, 0));
    EXPECT_EQ(out.at<cv::Vec3b>(0, 1), cv::Vec3b(1, 2, 0)); // 1.5 and 0.5 round to even
    EXPECT_EQ(rgb16.at<cv::Vec3w>(0, 0), cv::Vec3w(4095, 2048, 0));

    cv::Mat floats(1, 3, CV_32FC3, cv::Scalar(200.4, 300, -5));
    const cv::Mat f8 = kvtProcessRaw(floats, KVT_RGB, 12, KVT_TO_8BIT);
    EXPECT_EQ(f8.at<cv::Vec3b>(0, 2), cv::Vec3b(200, 255, 0)) << "floats are not scaled by the valid bits";

    const cv::Mat bgr8(2, 2, CV_8UC3, cv::Scalar(1, 2, 3));
    EXPECT_EQ(kvtProcessRaw(bgr8, KVT_RGB, 8, KVT_TO_BGR | KVT_TO_8BIT).data, bgr8.data) << "8-bit BGR needs no pass";
}

TEST_F(RawConvert, GreyOfEachLayout)
{
    cv::Mat plane(720, 640, CV_8UC1);
    cv::randu(plane, 0, 256);
    for (KvtRawType type : {KVT_YUV420, KVT_YUV_NV12}) {
        const cv::Mat luma = kvtProcessRaw(plane, type, 8, KVT_TO_GRAY);
        EXPECT_EQ(luma.size(), cv::Size(640, 480));
        EXPECT_EQ(luma.data, plane.data) << "a view, not a copy";
    }
    const cv::Mat oddBlock(6, 3, CV_8UC1, cv::Scalar(1)); // a 3x3 frame: 9 + 2 x (2 x 2) samples
    EXPECT_EQ(kvtProcessRaw(oddBlock, KVT_YUV420, 8, KVT_TO_GRAY).rows, 3);

    const cv::Mat yuv444(2, 2, CV_16UC3, cv::Scalar(300, 1, 2));
    const cv::Mat luma444 = kvtProcessRaw(yuv444, KVT_YUV444, 10, KVT_TO_GRAY);
    EXPECT_EQ(luma444.type(), CV_16UC1);
    EXPECT_EQ(luma444.at<uint16_t>(1, 1), 300);
    const cv::Mat yuv422(2, 2, CV_8UC2, cv::Scalar(70, 128));
    EXPECT_EQ(kvtGetVal(kvtProcessRaw(yuv422, KVT_YUV422, 8, KVT_TO_GRAY), 1, 0), cv::Scalar(70));

    const cv::Mat red(1, 1, CV_8UC4, cv::Scalar(255, 0, 0, 255)); // RGBA order
    EXPECT_EQ(kvtProcessRaw(red, KVT_RGBA, 8, KVT_TO_GRAY).at<uint8_t>(0, 0), 76);
    EXPECT_EQ(kvtProcessRaw(red, KVT_RGBA, 8, KVT_TO_BGR).at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 255));
    const cv::Mat blue(1, 1, CV_8UC3, cv::Scalar(255, 0, 0)); // BGR order
    EXPECT_EQ(kvtProcessRaw(blue, KVT_RGB, 8, KVT_TO_GRAY).at<uint8_t>(0, 0), 29);

    EXPECT_TRUE(kvtProcessRaw(blue, KvtRawType(0), 8, KVT_TO_BGR).empty());
}

// No 4:2:0 frame has a plane of 5 rows of 3; the failure is reported and the
// frame comes back as it was before that step.
TEST_F(RawConvert, FailedStepReturnsTheMatrixBeforeIt)
{
    const cv::Mat plane(5, 3, CV_8UC1, cv::Scalar(9));
    testing::internal::CaptureStderr();
    const cv::Mat out = kvtProcessRaw(plane, KVT_YUV420, 8, KVT_TO_BGR | KVT_TO_8BIT);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.data, plane.data);
    EXPECT_EQ(err.rfind("kvtProcessRaw@", 0), 0u) << err;
    EXPECT_TRUE(kvtProcessRaw(cv::Mat(), KVT_BAYER_BGGR, 8, KVT_DEMOSAIC).empty());
}

TEST_F(RawConvert, GetValBounds)
{
    const cv::Mat grey = (cv::Mat_<float>(1, 2) << 1.5f, -2.f);
    EXPECT_EQ(kvtGetVal(grey, 0, 1), cv::Scalar(-2, 0, 0, 0));
    for (const cv::Point p : {cv::Point(2, 0), cv::Point(0, 1), cv::Point(-1, 0), cv::Point(0, -1)})
        EXPECT_EQ(kvtGetVal(grey, p.y, p.x), cv::Scalar()) << p;
    EXPECT_EQ(kvtGetVal(cv::Mat(), 0, 0), cv::Scalar());
    cv::Mat five(1, 1, CV_8UC(5));
    for (int ch = 0; ch < 5; ++ch)
        five.data[ch] = uint8_t(ch + 1);
    EXPECT_EQ(kvtGetVal(five, 0, 0), cv::Scalar(1, 2, 3, 4));
}

// The one rule every display and measurement goes through: one table of
// frames and the 8-bit pixel each must give.
TEST(ToBgr8, EveryKindOfFrame)
{
    const struct {
        const char* name;
        cv::Mat pixels;
        KvtRawType type;
        unsigned validBits;
        int wantType; // -1: nothing can be drawn
        cv::Scalar want;
    } cases[] = {
        {"8-bit BGR", cv::Mat(4, 4, CV_8UC3, cv::Scalar(10, 20, 30)), KVT_RGB, 8, CV_8UC3, {10, 20, 30}},
        {"12 bits in 16", cv::Mat(4, 4, CV_16UC3, cv::Scalar(4095, 2048, 0)), KVT_RGB, 12, CV_8UC3, {255, 128, 0}},
        {"16-bit, 8 valid bits saturates", cv::Mat(4, 4, CV_16UC3, cv::Scalar::all(1000)), KVT_RGB, 8, CV_8UC3,
         cv::Scalar::all(255)},
        {"float only rounds", cv::Mat(4, 4, CV_32FC3, cv::Scalar(100.6, -3, 300)), KVT_RGB, 12, CV_8UC3, {101, 0, 255}},
        {"RGBA file", cv::Mat(4, 4, CV_8UC4, cv::Scalar(200, 100, 50, 255)), KVT_RGBA, 8, CV_8UC3, {50, 100, 200}},
        {"BGRA keeps its alpha", cv::Mat(4, 4, CV_8UC4, cv::Scalar(1, 2, 3, 4)), KVT_RGB, 8, CV_8UC4, {1, 2, 3, 4}},
        {"grey stays grey", cv::Mat(4, 4, CV_8UC1, cv::Scalar(77)), KVT_RGB, 8, CV_8UC1, {77}},
        {"deep grey by its valid bits", cv::Mat(4, 4, CV_16UC1, cv::Scalar(4000)), KVT_RGB, 12, CV_8UC1, {250}},
        {"deep grey without valid bits: full range",
         cv::Mat(4, 4, CV_16UC1, cv::Scalar(40000)),
         KVT_RGB,
         8,
         CV_8UC1,
         {156}},
        {"10-bit Bayer shown as grey", cv::Mat(4, 4, CV_16UC1, cv::Scalar(512)), KVT_BAYER_RGGB, 10, CV_8UC3,
         cv::Scalar::all(128)},
        {"16-bit mono YUV", cv::Mat(4, 4, CV_16UC1, cv::Scalar(1020)), KVT_YUV_MONO, 10, CV_8UC3, cv::Scalar::all(255)},
        {"two channels", cv::Mat(4, 4, CV_8UC2, cv::Scalar(1, 2)), KVT_RGB, 8, -1, {}},
        {"4:2:0 plane of a wrong shape", cv::Mat(5, 3, CV_8UC1, cv::Scalar(9)), KVT_YUV420, 8, -1, {}},
        {"no category", cv::Mat(4, 4, CV_8UC3), KvtRawType(0), 8, -1, {}},
        {"empty", cv::Mat(), KVT_RGB, 8, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr(); // the wrong-shaped plane is reported there
        const cv::Mat before = c.pixels.clone();
        const cv::Mat out = kvtToBgr8(c.pixels, c.type, c.validBits);
        testing::internal::GetCapturedStderr();
        if (c.wantType < 0) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.type(), c.wantType);
        ASSERT_EQ(out.size(), c.pixels.size());
        const cv::Scalar got = kvtGetVal(out, 3, 3);
        for (int ch = 0; ch < out.channels(); ++ch)
            EXPECT_EQ(got[ch], c.want[ch]) << "channel " << ch;
        EXPECT_EQ(cv::norm(before, c.pixels, cv::NORM_INF), 0) << "the frame's pixels must not change";
    }
    const cv::Mat bgr8(2, 2, CV_8UC3, cv::Scalar(1, 2, 3));
    EXPECT_EQ(kvtToBgr8(bgr8, KVT_RGB, 8).data, bgr8.data) << "8-bit BGR needs no pass";
}

// A 10-bit 4:2:0 camera dump shows the colours its samples stand for.
TEST(ToBgr8, DeepYuvUsesTheFramesValidBits)
{
    const int w = 8, h = 4;
    cv::Mat plane(h * 3 / 2, w, CV_16UC1);
    plane.rowRange(0, h).setTo(81 * 4); // BT.601 red: Y 81, U 90, V 240
    uint16_t* chroma = plane.ptr<uint16_t>(h);
    for (int i = 0; i < w * h / 4; ++i) {
        chroma[i] = 90 * 4;
        chroma[w * h / 4 + i] = 240 * 4;
    }
    KvtFrame frame;
    frame.rawType = KVT_YUV420;
    frame.storageType = KVT_USHORT;
    frame.validBits = 10;
    frame.mat = plane;
    const cv::Mat bgr = kvtToBgr8(frame);
    ASSERT_EQ(bgr.type(), CV_8UC3);
    ASSERT_EQ(bgr.size(), cv::Size(w, h));
    const cv::Vec3b want = bt601Bgr8(81, 90, 240);
    EXPECT_LE(cv::norm(bgr.at<cv::Vec3b>(2, 5), want, cv::NORM_INF), 2) << bgr.at<cv::Vec3b>(2, 5) << " want " << want;
}

// Gentle ramps of every component over frames up to 1280 x 720 that stay
// inside the colours BT.601 can show, so that averaging before or after the
// conversion agree.
cv::Vec3b yuvRampAt(int x, int y)
{
    return {uchar(60 + x / 20 + y / 18), uchar(108 + x / 32), uchar(148 - y / 18)};
}

// A frame reduced before its conversion shows the BT.601 colours of the
// samples each output pixel covers: blocks that output pixels cover whole
// keep their colours.
TEST_F(RawConvert, ReducedYuvShowsItsBlockColours)
{
    const struct {
        const char* name;
        KvtRawType type;
        int bits;
    } cases[] = {
        {"420", KVT_YUV420, 8}, {"420 10-bit", KVT_YUV420, 10}, {"nv12", KVT_YUV_NV12, 8},
        {"422", KVT_YUV422, 8}, {"444 12-bit", KVT_YUV444, 12}, {"mono 10-bit", KVT_YUV_MONO, 10},
    };
    const int w = 64, h = 48;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KvtFrame f = load(c.type, c.bits > 8 ? KVT_USHORT : KVT_UCHAR, w, h, yuvFile(c.type, w, h, c.bits));
        f.validBits = unsigned(c.bits);
        const cv::Mat loaded = f.mat.clone();
        const cv::Mat small = kvtToBgr8Reduced(f.mat, f.rawType, f.validBits, cv::Size(16, 12));
        ASSERT_EQ(small.type(), CV_8UC3);
        ASSERT_EQ(small.size(), cv::Size(16, 12));
        for (int y = 0; y < small.rows; ++y)
            for (int x = 0; x < small.cols; ++x) {
                const cv::Vec3b& yuv = yuvAt(4 * x, 4 * y);
                const cv::Vec3b want
                    = c.type == KVT_YUV_MONO ? cv::Vec3b::all(yuv[0]) : bt601Bgr8(yuv[0], yuv[1], yuv[2]);
                ASSERT_LE(cv::norm(small.at<cv::Vec3b>(y, x), want, cv::NORM_INF), 1)
                    << "at " << x << "," << y << ": " << small.at<cv::Vec3b>(y, x) << " want " << want;
            }
        EXPECT_EQ(cv::norm(loaded, f.mat, cv::NORM_INF), 0) << "the frame's pixels must not change";
    }
}

// Within two steps of converting the whole frame and then area-averaging it,
// for sampled (large), uneven and odd reductions of every layout.
TEST_F(RawConvert, ReducedMatchesWholeConversionThenAreaResize)
{
    const struct {
        const char* name;
        KvtRawType type;
        int w, h, bits;
        cv::Size size;
    } cases[] = {
        {"420 sampled", KVT_YUV420, 1280, 720, 8, {80, 45}},
        {"420 10-bit sampled", KVT_YUV420, 1280, 720, 10, {80, 45}},
        {"nv12 uneven", KVT_YUV_NV12, 250, 140, 8, {80, 45}},
        {"422 sampled", KVT_YUV422, 1280, 720, 8, {80, 45}},
        {"444 uneven", KVT_YUV444, 250, 140, 8, {80, 45}},
        {"mono sampled", KVT_YUV_MONO, 1280, 720, 8, {80, 45}},
        {"420 odd", KVT_YUV420, 57, 41, 8, {19, 13}},
        {"420 whole size", KVT_YUV420, 58, 40, 8, {58, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KvtFrame f
            = load(c.type, c.bits > 8 ? KVT_USHORT : KVT_UCHAR, c.w, c.h, yuvFile(c.type, c.w, c.h, c.bits, yuvRampAt));
        f.validBits = unsigned(c.bits);
        const cv::Mat small = kvtToBgr8Reduced(f.mat, f.rawType, f.validBits, c.size);
        cv::Mat want;
        cv::resize(kvtToBgr8(f), want, c.size, 0, 0, cv::INTER_AREA);
        ASSERT_EQ(small.type(), CV_8UC3);
        ASSERT_EQ(small.size(), c.size);
        EXPECT_LE(cv::norm(small, want, cv::NORM_INF), 2);
    }
}

// Frames that are not averaged in their planes go through kvtToBgr8 first;
// sizes that are no reduction give nothing.
TEST(ToBgr8Reduced, OtherFramesAndSizes)
{
    cv::Mat bgr(40, 60, CV_8UC3);
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x)
            bgr.at<cv::Vec3b>(y, x) = {uchar(x * 4), uchar(y * 6), uchar(x + y)};
    cv::Mat want;
    cv::resize(bgr, want, cv::Size(20, 10), 0, 0, cv::INTER_AREA);
    EXPECT_LE(cv::norm(kvtToBgr8Reduced(bgr, KVT_RGB, 8, cv::Size(20, 10)), want, cv::NORM_INF), 1);

    const cv::Mat grey = kvtToBgr8Reduced(cv::Mat(8, 8, CV_16UC1, cv::Scalar(4000)), KVT_RGB, 12, cv::Size(2, 2));
    ASSERT_EQ(grey.type(), CV_8UC1);
    EXPECT_EQ(grey.at<uchar>(1, 1), 250);
    // Deep samples above their valid bits saturate before they are averaged.
    const cv::Mat white = kvtToBgr8Reduced(cv::Mat(8, 8, CV_16UC1, cv::Scalar(5000)), KVT_YUV_MONO, 10, cv::Size(4, 4));
    EXPECT_EQ(white.at<cv::Vec3b>(2, 2), cv::Vec3b(255, 255, 255));

    const cv::Mat plane(24, 16, CV_8UC1, cv::Scalar(128));
    for (const cv::Size size : {cv::Size(17, 4), cv::Size(4, 17), cv::Size(0, 4), cv::Size(4, -1)})
        EXPECT_TRUE(kvtToBgr8Reduced(plane, KVT_YUV420, 8, size).empty()) << size;
    testing::internal::CaptureStderr(); // the wrong-shaped plane is reported there
    EXPECT_TRUE(kvtToBgr8Reduced(cv::Mat(5, 3, CV_8UC1), KVT_YUV420, 8, cv::Size(1, 1)).empty());
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(kvtToBgr8Reduced(cv::Mat(), KVT_RGB, 8, cv::Size(1, 1)).empty());
}

// Reading a file in bands gives, frame by frame, the reduced picture of the
// frame the loader loads: every layout, deep and big-endian samples, odd
// sizes, large frames, and a frame after the first.
TEST_F(RawConvert, ReducedReaderMatchesTheLoadedFrame)
{
    const struct {
        const char* name;
        KvtRawType type;
        int w, h, bits;
        bool bigEndian;
        cv::Size size;
    } cases[] = {
        {"420 sampled", KVT_YUV420, 1280, 720, 8, false, {80, 45}},
        {"420 large, read on two threads", KVT_YUV420, 2048, 1152, 10, false, {80, 45}},
        {"420 large, halves sharing chroma rows", KVT_YUV420, 2048, 1152, 10, false, {1365, 769}},
        {"420 odd", KVT_YUV420, 57, 41, 10, false, {19, 13}},
        {"nv12 big-endian", KVT_YUV_NV12, 250, 140, 12, true, {80, 45}},
        {"422", KVT_YUV422, 640, 360, 8, false, {80, 45}},
        {"444", KVT_YUV444, 250, 140, 8, false, {80, 45}},
        {"mono", KVT_YUV_MONO, 640, 360, 10, false, {80, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = yuvFile(c.type, c.w, c.h, c.bits);
        const std::vector<uint8_t> second = yuvFile(c.type, c.w, c.h, c.bits, yuvRampAt);
        bytes.insert(bytes.end(), second.begin(), second.end());
        if (c.bigEndian)
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                std::swap(bytes[i], bytes[i + 1]);
        const KvtStorageType storage = c.bits > 8 ? KVT_USHORT : KVT_UCHAR;
        KvtFrame f = load(c.type, storage, c.w, c.h, bytes);
        f.validBits = unsigned(c.bits);
        f.bigEndian = c.bigEndian;
        ASSERT_TRUE(kvtLoadRaw(path.c_str(), 1, f));

        KvtReducedYuvReader reader(f, c.size);
        ASSERT_TRUE(reader.reads());
        FILE* fp = std::fopen(path.c_str(), "rb");
        const cv::Mat read = reader.read(fp, 1);
        const cv::Mat beyond = reader.read(fp, int(int64_t(bytes.size()) / kvtRawFrameBytes(f)));
        std::fclose(fp);
        const cv::Mat want = kvtToBgr8Reduced(f.mat, f.rawType, f.validBits, c.size);
        ASSERT_EQ(read.size(), c.size);
        EXPECT_EQ(cv::norm(read, want, cv::NORM_INF), 0);
        EXPECT_TRUE(beyond.empty());
    }

    KvtFrame f = describe(KVT_YUV420, KVT_UCHAR, 64, 48);
    EXPECT_FALSE(KvtReducedYuvReader(f, cv::Size(65, 10)).reads());
    f.multiplier = 2.0f;
    EXPECT_FALSE(KvtReducedYuvReader(f, cv::Size(16, 12)).reads()) << "a multiplier is applied by the loader";
    f = describe(KVT_YUV420, KVT_FLOAT, 64, 48);
    EXPECT_FALSE(KvtReducedYuvReader(f, cv::Size(16, 12)).reads());
    f = describe(KVT_RGB, KVT_UCHAR, 64, 48);
    EXPECT_FALSE(KvtReducedYuvReader(f, cv::Size(16, 12)).reads());
}

namespace {

// Random samples over the whole range, so that every rounding case of the
// block sums comes up, and pixels that clip among pixels that do not.
cv::Vec3b yuvNoiseAt(int x, int y)
{
    const uint32_t h = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u * 97u;
    return {uchar(h >> 3), uchar(h >> 11), uchar(h >> 19)};
}

// Flat 8x8 blocks of colours far outside what BT.601 shows unclipped, side
// by side with a grey.
cv::Vec3b yuvClippedAt(int x, int y)
{
    static const cv::Vec3b blocks[] = {{235, 16, 240}, {16, 240, 16}, {200, 240, 240}, {128, 128, 128}, {30, 16, 16}};
    return blocks[(x / 8 + 2 * (y / 8)) % 5];
}

} // namespace

// Converting band by band and averaging gives the levels of converting the
// whole frame and then averaging its blocks, level for level: every layout,
// deep samples, odd sides (bands of block rows that start on odd rows of a
// 4:2:0 frame), odd sizes whose last rows and columns fill no block, and
// colours that clip, alone and where they meet.
TEST_F(RawConvert, YuvBlockAverageEqualsConvertThenAverage)
{
    const struct {
        const char* name;
        KvtRawType type;
        int w, h, bits, side;
        cv::Vec3b (*yuvOf)(int, int);
    } cases[] = {
        {"420", KVT_YUV420, 642, 362, 8, 3, yuvNoiseAt},
        {"420 odd size", KVT_YUV420, 641, 361, 8, 3, yuvNoiseAt},
        {"420 odd size, side 2", KVT_YUV420, 641, 361, 8, 2, yuvClippedAt},
        {"420 10-bit", KVT_YUV420, 640, 360, 10, 4, yuvNoiseAt},
        {"nv12", KVT_YUV_NV12, 320, 180, 8, 5, yuvNoiseAt},
        {"nv12 odd size", KVT_YUV_NV12, 321, 181, 8, 7, yuvClippedAt},
        {"422", KVT_YUV422, 320, 180, 8, 3, yuvNoiseAt},
        {"444 12-bit", KVT_YUV444, 160, 90, 12, 2, yuvNoiseAt},
        {"mono 10-bit", KVT_YUV_MONO, 200, 100, 10, 3, yuvNoiseAt},
        {"420 primaries' edges", KVT_YUV420, 642, 362, 8, 3, yuvAt},
        {"420 clipped colours", KVT_YUV420, 642, 362, 8, 3, yuvClippedAt},
        {"420 one block", KVT_YUV420, 64, 36, 8, 36, yuvClippedAt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KvtFrame f
            = load(c.type, c.bits > 8 ? KVT_USHORT : KVT_UCHAR, c.w, c.h, yuvFile(c.type, c.w, c.h, c.bits, c.yuvOf));
        f.validBits = unsigned(c.bits);
        ASSERT_EQ(kvtYuvPictureSize(f.mat, f.rawType), cv::Size(c.w, c.h));
        const cv::Mat blocks = kvtYuvBlockAverage(f.mat, f.rawType, f.validBits, c.side);
        cv::Mat want;
        kvtAverageBlocks(kvtToBgr8(f), c.side, want);
        ASSERT_EQ(blocks.type(), CV_8UC3);
        ASSERT_EQ(blocks.size(), want.size());
        EXPECT_EQ(cv::norm(blocks, want, cv::NORM_INF), 0);
    }
}

// Blocks inside the flat blocks of known colours show the BT.601 colours
// written out; frames that are no YUV planes, and sides no block fills,
// give nothing.
TEST_F(RawConvert, YuvBlockAverageShowsKnownColours)
{
    for (const KvtRawType type : {KVT_YUV420, KVT_YUV_NV12, KVT_YUV422, KVT_YUV444}) {
        SCOPED_TRACE(type);
        const int w = 48, h = 32;
        const KvtFrame f = load(type, KVT_UCHAR, w, h, yuvFile(type, w, h, 8));
        const cv::Mat blocks = kvtYuvBlockAverage(f.mat, f.rawType, f.validBits, 4);
        ASSERT_EQ(blocks.size(), cv::Size(12, 8));
        for (int y = 0; y < blocks.rows; ++y)
            for (int x = 0; x < blocks.cols; ++x) {
                const cv::Vec3b& yuv = yuvAt(4 * x, 4 * y);
                const cv::Vec3b want = bt601Bgr8(yuv[0], yuv[1], yuv[2]);
                ASSERT_LE(cv::norm(blocks.at<cv::Vec3b>(y, x), want, cv::NORM_INF), 1)
                    << "at " << x << "," << y << ": " << blocks.at<cv::Vec3b>(y, x) << " want " << want;
            }
        EXPECT_TRUE(kvtYuvBlockAverage(f.mat, f.rawType, f.validBits, 49).empty());
    }
    const cv::Mat bgr(32, 48, CV_8UC3, cv::Scalar(1, 2, 3));
    EXPECT_TRUE(kvtYuvPictureSize(bgr, KVT_RGB).empty());
    EXPECT_TRUE(kvtYuvBlockAverage(bgr, KVT_RGB, 8, 2).empty());
    EXPECT_TRUE(kvtYuvBlockAverage(cv::Mat(5, 3, CV_8UC1), KVT_YUV420, 8, 1).empty());
}
