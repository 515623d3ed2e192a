// Writes the seed corpora of the raw loader, picture header, batch
// argument-file and batch-line targets: a dump of every layout and storage
// the dialog offers, a small picture in every format the still-picture
// loader decodes, argument files of the lines a user writes, and a line for
// every test on the pictures it measures.

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "batchline_pictures.h"
#include "jpeg_builder.h"
#include "kvt/tests/greytiff.h"
#include "raw_fuzz_input.h"

using exiftest::writeFile;

namespace {

// Two frames of a 6 x 4 dump, samples counting up.
std::vector<uint8_t> rawSeed(KvtRawType type, KvtStorageType storage, int multiplier, bool swap)
{
    KvtFrame frame;
    frame.rawType = type;
    frame.storageType = storage;
    frame.width = 6;
    frame.height = 4;
    // A USHORT dump gets 12 valid bits; every other storage, the wider ones included, gets 8.
    frame.validBits = storage == KVT_USHORT ? 12 : 8;
    frame.byteSwap = swap;
    std::vector<uint8_t> bytes(rawfuzz::kHeaderBytes);
    // The multiplier index lands in bits 2 to 4 of byte 7, where settingsOf reads it back as an
    // index into kMultipliers.
    rawfuzz::headerOf(frame, bytes.data(), multiplier);
    // 2 * 6 * 4 * 3 * 4 = 576 bytes, that is two 6 x 4 frames at three samples per pixel and four
    // bytes per sample. The uint8_t cast wraps i * 7 modulo 256.
    for (int i = 0; i < 2 * 6 * 4 * 3 * 4; ++i)
        bytes.push_back(uint8_t(i * 7));
    return bytes;
}

// A header written as text, followed by any binary samples.
std::vector<uint8_t> text(const std::string& header, std::vector<uint8_t> samples = {})
{
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    return bytes;
}

// Concatenates each float's four bytes in the host's order.
std::vector<uint8_t> floats(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes;
    for (float v : values) {
        uint8_t le[4];
        std::memcpy(le, &v, 4);
        bytes.insert(bytes.end(), le, le + 4);
    }
    return bytes;
}

// Headers that say a size twice or in another order, and the variants of
// the netpbm family, written byte by byte.
std::vector<std::vector<uint8_t>> writtenPictures()
{
    // Non-finite values go into the float seeds below.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const exiftest::TiffBuilder le(false), be(true);
    // Tags 256 and 257 are the TIFF width and length. They are given once each, then twice with a
    // second, larger value, then with the length first. The netpbm sample counts follow their
    // headers. At depth 4 there are 3 x 2 x 4 = 24 bytes. At maxval 1000 there are 3 x 2 x 2 = 12
    // samples of two bytes, also 24. The P5 at maxval 4095 has 6 samples of two bytes, 12 in all,
    // since netpbm stores samples above 255 in two bytes.
    return {
        greyTiff({{256, 13}, {257, 9}}, 117),
        greyTiff({{256, 13}, {256, 20000}, {257, 9}, {257, 20000}}, 117),
        greyTiff({{257, 9}, {256, 13}, {257, 20000}, {256, 20000}}, 117),
        greyTiff(le, {le.bytes(256, {13}), le.shorts(257, {9}, 8)}, 117),
        greyTiff(be, {be.shorts(257, {9}), be.longs(256, {13}), be.longs(256, {20000})}, 117),
        text("P7\nWIDTH 3\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", std::vector<uint8_t>(24, 200)),
        text("P7\nWIDTH 3\nHEIGHT 2\nDEPTH 2\nMAXVAL 1000\nTUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n",
             std::vector<uint8_t>(24, 3)),
        text("P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 1\nTUPLTYPE BLACKANDWHITE\nENDHDR\n", {0, 1, 1, 0, 1, 0}),
        text("P2\n3 2\n# comment\n1000\n0 500 1000\n1 2 3\n"),
        text("P1\n3 2\n010\n101\n"),
        text("P4\n3 2\n", {0xA0, 0x40}),
        text("P5\n3 2\n4095\n", std::vector<uint8_t>(12, 15)),
        text("PF\n2 1\n-1.0\n", floats({inf, nan, 1e30f, -1.0f, 0.5f, 0.25f})),
        text("Pf\n2 1\n-1.0\n", floats({0.75f, inf})),
    };
}

} // namespace

int main(int argc, char** argv)
{
    // A wrong argument count prints the usage and returns 2, apart from the 1 returned when a seed
    // fails.
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s RAW-SEED-DIR PICTURE-SEED-DIR ARGUMENT-FILE-SEED-DIR BATCH-LINE-SEED-DIR\n",
                     argv[0]);
        return 2;
    }
    const std::string rawDir = argv[1], pictureDir = argv[2], argumentDir = argv[3], lineDir = argv[4];
    bool ok = true;
    // n keeps counting across all four folders, so each file gets its own number.
    int n = 0;
    const KvtRawType types[] = {KVT_YUV420, KVT_YUV422,     KVT_YUV444,     KVT_YUV_NV12,   KVT_YUV_MONO,  KVT_RGB,
                                KVT_RGBA,   KVT_BAYER_BGGR, KVT_BAYER_RGGB, KVT_BAYER_GBRG, KVT_BAYER_GRBG};
    // 11 layouts by 4 storages give 44 dumps. Multiplier indexes cycle from 0 to 6, and every
    // third dump, at n = 0, 3, 6 and so on, is byte-swapped.
    for (KvtRawType type : types)
        for (KvtStorageType storage : {KVT_UCHAR, KVT_USHORT, KVT_UINT, KVT_FLOAT}) {
            ok &= writeFile(rawDir + "/raw" + std::to_string(n), rawSeed(type, storage, n % 7, n % 3 == 0));
            ++n;
        }

    // A 9 x 13 picture is encoded once per format; the JPEG 2000 seed is 40 x 40 instead.
    const cv::Mat colour(9, 13, CV_8UC3, cv::Scalar(20, 120, 220));
    const struct {
        const char* extension;
        cv::Mat picture;
    } pictures[] = {{".jpg", colour},
                    {".png", colour},
                    {".png", cv::Mat(9, 13, CV_16UC1, cv::Scalar(3000))},
                    {".bmp", colour},
                    {".tif", colour},
                    {".webp", colour},
                    {".pbm", cv::Mat(9, 13, CV_8UC1, cv::Scalar(255))},
                    {".pgm", cv::Mat(9, 13, CV_8UC1, cv::Scalar(90))},
                    {".ppm", colour},
                    {".pam", colour},
                    {".pfm", cv::Mat(9, 13, CV_32FC3, cv::Scalar(0.5, 0.25, 1))},
                    {".ras", colour},
                    {".hdr", cv::Mat(9, 13, CV_32FC3, cv::Scalar(0.5, 0.25, 1))},
                    {".jp2", cv::Mat(40, 40, CV_8UC3, cv::Scalar(20, 120, 220))}};
    for (const auto& p : pictures) {
        std::vector<uint8_t> bytes;
        // Evaluation stops at a failed encode, so that picture neither writes a file nor takes a
        // number, and ok turns false.
        ok &= cv::imencode(p.extension, p.picture, bytes)
            && writeFile(pictureDir + "/picture" + std::to_string(n++) + p.extension, bytes);
    }

    for (const std::vector<uint8_t>& bytes : writtenPictures())
        ok &= writeFile(pictureDir + "/written" + std::to_string(n++), bytes);

    // These files cover LF and CRLF line ends, blank and whitespace-only lines, a quoted empty
    // token and a last line with no newline.
    const char* const argumentFiles[] = {
        "vantorel report.html 7 edge.png 40 30 64 64\n",
        "x r.html 100 chart.png\r\nx r.html 4 chart.png +0_0_10_10_50_50+3_5_1_2_3_4\r\n",
        "\n  \t\nx \"\" 2 flat.png 1 4 3\n\nx out/r.html 6 c.png 8 8 40 30 2",
    };
    for (const char* text : argumentFiles)
        ok &= writeFile(argumentDir + "/arguments" + std::to_string(n++),
                        std::vector<uint8_t>(text, text + std::strlen(text)));

    // Test 6's region is the chart's third patch box, written as x, y, width and height.
    const cv::Rect sky = batchfuzz::chartLayout().patches[2];
    const std::string skyRegion = std::to_string(sky.x) + " " + std::to_string(sky.y) + " " + std::to_string(sky.width)
        + " " + std::to_string(sky.height);
    // Each line is a test number, a picture from the scratch folder and that test's arguments.
    // Test 4 takes the chart's boxes in the form chartBoxes builds.
    const std::string lines[] = {
        "1 chart.png",
        "1 chart.png 0 0 320 240",
        "2 noise.png 0 20 15",
        "2 noise.png 1 128 128",
        "2 flat.png",
        "3 dots.png",
        "4 chart.png " + batchfuzz::chartBoxes(),
        "5 flat.png",
        "6 chart.png " + skyRegion + " 2",
        "7 edge.png 16 16 64 64",
        "7 edge.png",
        "8 chart.png",
        "9 edge.png",
        "10 flat.png 0 0 32 32",
        "11 noise.png",
        "100 chart.png",
        "99 dot.png",
    };
    for (const std::string& line : lines)
        ok &= writeFile(lineDir + "/line" + std::to_string(n++), std::vector<uint8_t>(line.begin(), line.end()));
    // Exit status 1 when any seed failed to encode or write.
    return ok ? 0 : 1;
}
