// Reads JPEGs whose tags were written by exiftool, an independent writer,
// so the numbers are read as other tools store them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "exif/exif.h"
#include "jpeg_builder.h"
#include "temp_dir.h"

using namespace exiftest;

namespace {

bool haveExiftool() {
  return std::system("command -v exiftool > /dev/null 2>&1") == 0;
}

// A real, decodable JPEG as an encoder writes it (JFIF, no Exif).
void writePlainJpeg(const std::string& path) {
  cv::Mat picture(16, 24, CV_8UC3, cv::Scalar(40, 90, 160));
  std::vector<uint8_t> encoded;
  ASSERT_TRUE(cv::imencode(".jpg", picture, encoded));
  ASSERT_TRUE(writeFile(path, encoded));
}

int exiftool(const std::string& arguments) {
  return std::system(("exiftool -q -q -overwrite_original " + arguments).c_str());
}

TEST(ExiftoolCrossCheck, SummaryOfTagsWrittenByExiftool) {
  if (!haveExiftool()) GTEST_SKIP() << "exiftool is not installed";
  TempDir dir;
  for (const char* order : {"II", "MM"}) {
    SCOPED_TRACE(order);
    const std::string path = dir.file(std::string("camera-") + order + ".jpg");
    writePlainJpeg(path);
    ASSERT_EQ(exiftool(std::string("-ExifByteOrder=") + order +
                       " -Make=Nikon -Model='D850 body' -ISO=6400 -ExposureTime=1/250"
                       " -FocalLength=24.5 -DateTimeOriginal='2023:11:12 13:14:15'"
                       " -GPSLatitude=48.5 -GPSLatitudeRef=N '" + path + "'"),
              0);
    ExifSummary s;
    ASSERT_NE(readExif(path.c_str(), &s), nullptr);
    EXPECT_STREQ(s.make, "Nikon");
    EXPECT_STREQ(s.model, "D850 body");
    EXPECT_STREQ(s.iso, "6400 ");
    EXPECT_STREQ(s.exposureTime, "1/250 ");
    EXPECT_STREQ(s.focalLength, "49/2 ");
    // exiftool writes no DateTime: the original time stands in.
    EXPECT_STREQ(s.dateTime, "2023:11:12 13:14:15");

    char dump[10240];
    EXPECT_GT(dumpExif(path.c_str(), dump, sizeof dump), 1);
    EXPECT_NE(std::string(dump).find("\n@ GPS IFD\n"), std::string::npos);
    EXPECT_NE(std::string(dump).find(" - GPSLatitudeRef: [N]\n"), std::string::npos);
    EXPECT_NE(std::string(dump).find(" - GPSLatitude: 48/1 30/1 0/1 \n"), std::string::npos)
        << dump;
  }
}

}  // namespace
