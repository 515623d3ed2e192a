// Reads JPEGs whose tags were written by exiftool, an independent writer,
// so the numbers are read as other tools store them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "exif/exif.h"
#include "jpeg_builder.h"
#include "temp_dir.h"

using namespace exiftest;

namespace {

bool haveExiftool()
{
    // `command -v` succeeds only when exiftool is on the PATH; its output is discarded, and
    // std::system returns 0 only on success.
    return std::system("command -v exiftool > /dev/null 2>&1") == 0;
}

// A real, decodable JPEG as an encoder writes it (JFIF, no Exif).
void writePlainJpeg(const std::string& path)
{
    // This is a 24×16 three-channel image in one colour; the ASSERTs below end only this helper on
    // failure, not the calling test.
    cv::Mat picture(16, 24, CV_8UC3, cv::Scalar(40, 90, 160));
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(cv::imencode(".jpg", picture, encoded));
    ASSERT_TRUE(writeFile(path, encoded));
}

int exiftool(const std::string& arguments)
{
    // Two -q flags silence exiftool's messages, and -overwrite_original edits the file in place
    // without leaving a backup copy.
    return std::system(("exiftool -q -q -overwrite_original " + arguments).c_str());
}

// What exiftool prints for `arguments` on `path`.
std::string exiftoolOutput(const std::string& arguments, const std::string& path)
{
    std::string text;
    // stderr is merged into the captured text, and the path is single-quoted so spaces stay one
    // argument; if the pipe cannot be opened, an empty string is returned.
    FILE* pipe = popen(("exiftool " + arguments + " '" + path + "' 2>&1").c_str(), "r");
    if (!pipe)
        return text;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    pclose(pipe);
    return text;
}

TEST(ExiftoolCrossCheck, SummaryOfTagsWrittenByExiftool)
{
    if (!haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    TempDir dir;
    for (const char* order : {"II", "MM"}) {
        SCOPED_TRACE(order);
        const std::string path = dir.file(std::string("camera-") + order + ".jpg");
        writePlainJpeg(path);
        // ExifByteOrder picks II or MM, so the same tags are checked in both byte orders.
        ASSERT_EQ(exiftool(std::string("-ExifByteOrder=") + order
                           + " -Make=Nikon -Model='D850 body' -ISO=6400 -ExposureTime=1/250"
                             " -FocalLength=24.5 -DateTimeOriginal='2023:11:12 13:14:15'"
                             " -GPSLatitude=48.5 -GPSLatitudeRef=N '"
                           + path + "'"),
                  0);
        ExifSummary s;
        ASSERT_NE(readExif(path.c_str(), &s), nullptr);
        EXPECT_STREQ(s.make, "Nikon");
        EXPECT_STREQ(s.model, "D850 body");
        EXPECT_STREQ(s.iso, "6400 ");
        EXPECT_STREQ(s.exposureTime, "1/250 ");
        // exiftool stores the focal length of 24.5 as the rational 49/2, and the summary prints it
        // unreduced and unconverted.
        EXPECT_STREQ(s.focalLength, "49/2 ");
        // exiftool writes no DateTime: the original time stands in.
        EXPECT_STREQ(s.dateTime, "2023:11:12 13:14:15");

        char dump[10240];
        // A result above 1 means more IFDs than the 0th were found, here including GPS.
        EXPECT_GT(dumpExif(path.c_str(), dump, sizeof dump), 1);
        EXPECT_NE(std::string(dump).find("\n@ GPS IFD\n"), std::string::npos);
        EXPECT_NE(std::string(dump).find(" - GPSLatitudeRef: [N]\n"), std::string::npos);
        // Latitude 48.5 is stored as degrees, minutes and seconds: 48/1, 30/1, 0/1, since 48 +
        // 30/60 = 48.5.
        EXPECT_NE(std::string(dump).find(" - GPSLatitude: 48/1 30/1 0/1 \n"), std::string::npos) << dump;
    }
}

TEST(ExiftoolCrossCheck, ExiftoolReadsWhatUpdateWrites)
{
    if (!haveExiftool())
        GTEST_SKIP() << "exiftool is not installed";
    TempDir dir;
    for (const char* order : {"II", "MM"}) {
        SCOPED_TRACE(order);
        const std::string path = dir.file(std::string("camera-") + order + ".jpg");
        writePlainJpeg(path);
        ASSERT_EQ(exiftool(std::string("-ExifByteOrder=") + order
                           + " -Make=Nikon -ISO=6400 -ExposureTime=1/250 -GPSLatitude=48.5 '" + path + "'"),
                  0);
        int result = 0;
        ExifIfdTable** array = createIfdTableArray(path.c_str(), &result);
        ASSERT_GT(result, 0);
        // The count of 6 is the 5 characters of "Z 9 b" plus the terminator, which memcpy copies
        // as well.
        ExifTagNode* model = createTagInfo(EXIF_TAG_MODEL, EXIF_TYPE_ASCII, 6, &result);
        memcpy(model->bytes, "Z 9 b", 6);
        EXPECT_EQ(insertTagNodeToIfdTableArray(array, EXIF_IFD_0TH, model), 0);
        freeTagInfo(model);
        // The plain JPEG has no 1st IFD, so one is added to hold the thumbnail, and the returned
        // array is used from here on.
        array = insertIfdTableToIfdTableArray(array, EXIF_IFD_1ST, &result);
        std::vector<uint8_t> thumbnail;
        cv::imencode(".jpg", cv::Mat(4, 4, CV_8UC1, cv::Scalar(9)), thumbnail);
        EXPECT_EQ(setThumbnailDataOnIfdTableArray(array, thumbnail.data(), unsigned(thumbnail.size())), 0);
        const std::string out = dir.file("updated.jpg");
        ASSERT_EQ(updateExifSegmentInJPEGFile(path.c_str(), out.c_str(), array), 1);
        freeIfdTableArray(array);

        // With -s three times, exiftool prints bare values one per line in the order asked, so the
        // expected text follows that order, ending with the thumbnail length.
        EXPECT_EQ(exiftoolOutput("-s -s -s -Make -Model -ISO -ExposureTime -GPSLatitude -ExifByteOrder"
                                 " -ThumbnailLength",
                                 out),
                  "Nikon\nZ 9 b\n6400\n1/250\n48 deg 30' 0.00\"\n"
                      + std::string(order[0] == 'I' ? "Little-endian (Intel, II)" : "Big-endian (Motorola, MM)") + "\n"
                      + std::to_string(thumbnail.size()) + "\n");
        // Structural faults only: which tags a camera should have written is
        // not the writer's business.
        std::string faults;
        // -validate adds Validate summary tags along with warnings and errors; -a keeps duplicate
        // tags and -s prints short tag names.
        const std::string report = exiftoolOutput("-validate -warning -error -a -s", out);
        // The report is split on newlines, and a last line without '\n' is handled by taking the
        // end of the text.
        for (size_t at = 0, end; at < report.size(); at = end + 1) {
            end = report.find('\n', at);
            if (end == std::string::npos)
                end = report.size();
            const std::string line = report.substr(at, end - at);
            // rfind with position 0 tests whether the line starts with "Validate"; that line and
            // any "Missing required" line are skipped, and every other line counts as a fault.
            if (line.rfind("Validate", 0) != 0 && line.find("Missing required") == std::string::npos)
                faults += line + "\n";
        }
        EXPECT_EQ(faults, "");
    }
}

} // namespace
