// PNG header probe and text-chunk dump, on PNGs written here with libpng.

#include <gtest/gtest.h>
#include <png.h>

#include <dirent.h>

#include <string>
#include <utility>
#include <vector>

#include "exif/png_text.h"
#include "jpeg_builder.h"
#include "temp_dir.h"

using namespace exiftest;

namespace {

struct PngSpec {
  int width = 3;
  int height = 2;
  int colorType = PNG_COLOR_TYPE_GRAY;
  int bitDepth = 8;
  std::vector<std::pair<std::string, std::string>> texts;
};

bool encode(FILE* fp, const PngSpec& spec, png_text* texts, int textCount, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
    png_set_PLTE(png, info, palette, 2);
  }
  if (textCount > 0) png_set_text(png, info, texts, textCount);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

void writePng(const std::string& path, const PngSpec& spec) {
  std::vector<png_text> texts;
  for (const auto& [key, text] : spec.texts) {
    png_text t{};
    t.compression = PNG_TEXT_COMPRESSION_NONE;
    t.key = const_cast<char*>(key.c_str());
    t.text = const_cast<char*>(text.c_str());
    t.text_length = text.size();
    texts.push_back(t);
  }
  const int channels = spec.colorType == PNG_COLOR_TYPE_RGB ? 3
                       : spec.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                       : spec.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
  const size_t rowBytes = size_t(spec.width) * channels * spec.bitDepth / 8 + 1;
  std::vector<png_byte> pixels(rowBytes * spec.height, 0);
  std::vector<png_bytep> rows;
  for (int y = 0; y < spec.height; ++y) rows.push_back(pixels.data() + y * rowBytes);
  FILE* fp = fopen(path.c_str(), "wb");
  ASSERT_NE(fp, nullptr);
  const bool ok = encode(fp, spec, texts.data(), int(texts.size()), rows.data());
  fclose(fp);
  ASSERT_TRUE(ok);
}

int openDescriptors() {
  int n = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dir && readdir(dir)) ++n;
  if (dir) closedir(dir);
  return n;
}

class PngTextTest : public ::testing::Test {
 protected:
  std::string png(const PngSpec& spec, const std::string& name = "in.png") {
    const std::string path = dir_.file(name);
    writePng(path, spec);
    return path;
  }
  TempDir dir_;
};

TEST_F(PngTextTest, HeaderProbe) {
  const struct {
    int colorType, bitDepth, channels, rowBytes;
  } cases[] = {
      {PNG_COLOR_TYPE_GRAY, 16, 1, 10},      {PNG_COLOR_TYPE_GRAY, 8, 1, 5},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, 10}, {PNG_COLOR_TYPE_RGB, 8, 3, 15},
      {PNG_COLOR_TYPE_RGB_ALPHA, 16, 4, 40}, {PNG_COLOR_TYPE_PALETTE, 1, 0, 1},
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

TEST_F(PngTextTest, NonPngFilesFail) {
  Bytes corrupt = readFile(png(PngSpec{}, "good.png"));
  corrupt[29] ^= 0xFF;  // IHDR's CRC
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"jpeg", jpeg({jfifSegment()})},
      {"empty", {}},
      {"signature only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
      {"bad header CRC", corrupt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.file("bad.png");
    ASSERT_TRUE(writeFile(path, c.bytes));
    int width = -1, height = -1, rowBytes = -1, channels = -1, bitDepth = -1;
    EXPECT_EQ(isPng(path.c_str(), &width, &height, &rowBytes, &channels, &bitDepth), 0);
    EXPECT_EQ(std::vector<int>({width, height, rowBytes, channels, bitDepth}),
              std::vector<int>(5, 0));
    char out[64];
    memset(out, 'z', sizeof out);
    EXPECT_EQ(dumpPng(path.c_str(), out, sizeof out), -1);
    EXPECT_STREQ(out, "");
  }
  char out[8] = "z";
  EXPECT_EQ(dumpPng(dir_.file("missing.png").c_str(), out, sizeof out), -1);
  EXPECT_STREQ(out, "");
}

TEST_F(PngTextTest, TextDump) {
  PngSpec spec;
  spec.texts = {{"Title", "x"}, {"Author", "y"}};
  const std::string path = png(spec);
  char out[10240];
  ASSERT_EQ(dumpPng(path.c_str(), out, sizeof out), 1);
  EXPECT_STREQ(out, "@PNG MetaData\n -Title: x\n -Author: y\n");

  memset(out, 'z', sizeof out);
  EXPECT_EQ(dumpPng(png(PngSpec{}, "plain.png").c_str(), out, sizeof out), 1);
  EXPECT_STREQ(out, "");
}

TEST_F(PngTextTest, DumpStaysInsideTheBuffer) {
  PngSpec spec;
  spec.texts = {{"Comment", std::string(300, 'c')}, {"Author", "y"}};
  const std::string path = png(spec);
  const std::string header = "@PNG MetaData\n";
  const std::string full = header + " -Comment: " + std::string(300, 'c') + "\n";
  // Sizes around the header's own length; entries start only while the text
  // is more than 100 characters from the end, and the first is cut there.
  for (int size : {1, 2, 14, 15, 16, 100, 114, 115, 200}) {
    SCOPED_TRACE(size);
    std::vector<char> out(size_t(size) + 16, 'z');
    ASSERT_EQ(dumpPng(path.c_str(), out.data(), size), 1);
    const std::string& expected = size > int(header.size()) + 100 ? full : header;
    EXPECT_EQ(std::string(out.data()), expected.substr(0, size_t(size) - 1));
    EXPECT_EQ(out[size_t(size)], 'z') << "wrote past the end";
  }
}

TEST_F(PngTextTest, ManyCallsLeaveNoFileOpen) {
  const std::string good = png(PngSpec{});
  const std::string bad = dir_.file("bad.png");
  ASSERT_TRUE(writeFile(bad, jpeg({})));
  const int before = openDescriptors();
  char out[256];
  int width, height, rowBytes, channels, bitDepth;
  for (int i = 0; i < 1200; ++i) {
    isPng(good.c_str(), &width, &height, &rowBytes, &channels, &bitDepth);
    isPng(bad.c_str(), &width, &height, &rowBytes, &channels, &bitDepth);
    dumpPng(good.c_str(), out, sizeof out);
    dumpPng(bad.c_str(), out, sizeof out);
  }
  EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
