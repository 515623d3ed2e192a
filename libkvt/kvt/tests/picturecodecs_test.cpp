// The codecs load with the first picture read, never for a file that is not
// one. This executable does not link the codecs itself.
#include "exif/tests/temp_dir.h"
#include "kvt/picturecodecs.h"
#include "kvt/rawload.h"
#include "mappedlibraries.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

// A 2 x 2 uncompressed 24-bit BMP, written byte by byte: rows bottom-up,
// each padded to 4 bytes, pixels blue, green, red.
std::vector<uint8_t> bmp2x2(const uint8_t (&bgr)[2][2][3])
{
    std::vector<uint8_t> bytes(54 + 2 * 8, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, uint32_t(bytes.size()));
    put32(bytes, 10, 54);
    put32(bytes, 14, 40);
    put32(bytes, 18, 2);
    put32(bytes, 22, 2);
    bytes[26] = 1; // planes
    bytes[28] = 24; // bits per pixel
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            for (int c = 0; c < 3; ++c)
                bytes[54 + (1 - row) * 8 + col * 3 + c] = bgr[row][col][c];
    return bytes;
}

} // namespace

// One test: the codecs stay loaded once a picture has been read, so a test
// run before this one could load them and hide what is checked here.
TEST(PictureCodecs, LoadWithTheFirstPictureOnlyAndPassOpenCvErrorsOn)
{
    const exiftest::TempDir scratch("kvt_picturecodecs");
    ASSERT_TRUE(scratch.made());
    const fs::path dir = scratch.dir();
    EXPECT_FALSE(mapped("opencv_imgcodecs"));

    // A raw dump, the start of an MP4 and a text: the first bytes say no.
    writeBytes(dir / "frame.yuv", std::vector<uint8_t>(64 * 48 * 3 / 2, 128));
    writeBytes(dir / "clip.mp4", {0, 0, 0, 0x20, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 2, 0});
    writeBytes(dir / "notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    for (const char* name : {"frame.yuv", "clip.mp4", "notes.txt"}) {
        KvtFrame frame;
        EXPECT_EQ(kvtLoadImage((dir / name).c_str(), frame, 1 << 20), KvtImageLoad::NotAPicture) << name;
    }
    EXPECT_FALSE(kvtPictureCodecsLoaded());
    EXPECT_FALSE(mapped("opencv_imgcodecs"));
    EXPECT_FALSE(mapped("libpictures"));

    const uint8_t bgr[2][2][3] = {{{10, 20, 30}, {40, 50, 60}}, {{70, 80, 90}, {200, 210, 220}}};
    writeBytes(dir / "four.bmp", bmp2x2(bgr));
    KvtFrame frame;
    ASSERT_EQ(kvtLoadImage((dir / "four.bmp").c_str(), frame, 1 << 20), KvtImageLoad::Loaded);
    ASSERT_EQ(frame.mat.type(), CV_8UC3);
    ASSERT_EQ(frame.mat.size(), cv::Size(2, 2));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            EXPECT_EQ(frame.mat.at<cv::Vec3b>(row, col),
                      cv::Vec3b(bgr[row][col][0], bgr[row][col][1], bgr[row][col][2]))
                << row << "," << col;
    EXPECT_TRUE(kvtPictureCodecsLoaded());
    EXPECT_TRUE(mapped("opencv_imgcodecs"));
    EXPECT_TRUE(mapped("libpictures"));

    // Encoded as the extension says; no writer for an unknown one, and no
    // message either, as nothing raised.
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(kvtEncodePicture(".png", frame.mat, bytes));
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4),
              (std::vector<unsigned char> {0x89, 'P', 'N', 'G'}));
    ASSERT_TRUE(kvtEncodePicture(".jpg", frame.mat, bytes, {cv::IMWRITE_JPEG_QUALITY, 100}));
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 2), (std::vector<unsigned char> {0xFF, 0xD8}));
    std::string error;
    EXPECT_FALSE(kvtEncodePicture(".unknown", frame.mat, bytes, {}, &error));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(error, "");
    // What OpenCV raises is passed on.
    EXPECT_FALSE(kvtEncodePicture(".png", cv::Mat(), bytes, {}, &error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
}
