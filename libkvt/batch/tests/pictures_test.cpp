// Pictures the driver reads: each file opened once and bounded as its header
// says, every reader held to the run's pixel limit, and what cannot be read
// said in the driver's own words, never in OpenCV's.
#include "batchfixture.h"

#include "kvt/picturecodecs.h"
#include "kvt/tests/exhaustedmemory.h"
#include "kvt/tests/greytiff.h"
#include "kvt/tests/largestallocation.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <sys/stat.h>

using namespace batchtest;

namespace {

// A failed ASSERT here returns only from this helper. The fatal failure is still recorded, and the
// test carries on past the call.
void writeBytes(const fs::path& path, const std::vector<uchar>& bytes)
{
    ASSERT_TRUE(exiftest::writeFile(path.string(), bytes));
}

} // namespace

TEST(BatchPictures, PixelLimitsHoldForEveryReader)
{
    TempDir dir("batch_pictures");
    const std::string picture = writePicture(dir.path / "a.png", 64, 48);
    // The first ImageWidth and ImageLength are the ones libtiff decodes; the
    // later ones gave a size within the limits.
    const fs::path repeated = dir.path / "repeated.tif", huge = dir.path / "huge.tif";
    // Tags 256 and 257 are TIFF ImageWidth and ImageLength. The first pair declares 3000 x 2000 =
    // 6,000,000 pixels, past the case's limit of 100000; the second pair declares only 40 x 30.
    writeBytes(repeated, greyTiff({{256, 3000}, {256, 40}, {257, 2000}, {257, 30}}, 1200));
    writeBytes(huge, greyTiff({{256, 20000}, {256, 40}, {257, 20000}, {257, 30}}, 1200 * 1000));
    // 1073741824 is 2^30. A limit of exactly that is accepted, and one pixel more is refused
    // before any picture is read.
    const PixelLimitCase cases[] = {
        {"sizes repeated, the first past the limit",
         {"", "99", repeated.string()},
         "100000",
         1,
         "Cannot open file: " + repeated.string()
             + "\nits header declares 3000x2000 pixels, more than the limit of 100000 (VANTOREL_MAX_PIXELS)\n"},
        {"1.2 MB declaring 20000 x 20000",
         {"", "8", huge.string()},
         nullptr,
         1,
         "Cannot open file: " + huge.string()
             + "\nits header declares 20000x20000 pixels, more than the limit of 300000000 (VANTOREL_MAX_PIXELS)\n"},
        {"a limit of what the readers read", {"", "99", picture}, "1073741824", 0, ""},
        {"a limit past what the readers read",
         {"", "99", picture},
         "1073741825",
         1,
         "Wrong input\nVANTOREL_MAX_PIXELS=1073741825 is more than the 1073741824 pixels the picture readers read\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Measures the largest single allocation during the run. It must stay under 16 MiB
        // (16,777,216 bytes), far below what 20000 x 20000 = 400,000,000 pixels would need.
        const LargestAllocation largest;
        const Outcome o = c.run();
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.err, c.err);
        EXPECT_LT(largest.bytes(), size_t(16) << 20);
    }
}

TEST(BatchPictures, DamagedPicturesAreSaidInPlainWords)
{
    TempDir dir("batch_pictures");
    const cv::Mat colour(48, 64, CV_8UC3, cv::Scalar(20, 120, 220));
    const struct {
        const char* extension;
        const char* format;
        cv::Mat picture;
    } formats[] = {{".png", "PNG", colour},
                   {".bmp", "BMP", colour},
                   {".tif", "TIFF", colour},
                   {".ppm", "PPM", colour},
                   {".pgm", "PGM", cv::Mat(48, 64, CV_8UC1, cv::Scalar(90))},
                   {".pbm", "PBM", cv::Mat(48, 64, CV_8UC1, cv::Scalar(255))},
                   {".pam", "PAM", colour},
                   {".pfm", "PFM", cv::Mat(48, 64, CV_32FC3, cv::Scalar(0.5, 0.25, 1))},
                   {".hdr", "Radiance HDR", cv::Mat(48, 64, CV_32FC3, cv::Scalar(0.5, 0.25, 1))}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.extension);
        std::vector<uchar> bytes;
        ASSERT_TRUE(cv::imencode(f.extension, f.picture, bytes));
        // Halving keeps the header, so the format is still recognised, but cuts the pixel data
        // short.
        bytes.resize(bytes.size() / 2);
        const fs::path cut = dir.path / (std::string("cut") + f.extension);
        writeBytes(cut, bytes);
        const Outcome o = runZelkMain({"", "99", cut.string()});
        EXPECT_EQ(o.status, 1);
        // libpng may say what it found first, in its own words.
        const std::string said = "Cannot open file: " + cut.string() + "\nit starts as a " + f.format
            + " picture but cannot be decoded: damaged or cut short\n";
        // Compares only the tail, since libpng may print its own words first. The min guards an
        // err shorter than expected, so the whole err is then compared.
        EXPECT_EQ(o.err.substr(o.err.size() - std::min(o.err.size(), said.size())), said) << o.err;
        // Neither stream may name OpenCV, its functions or its source files.
        for (const char* internal : {"OpenCV", ".cpp", "imread", "imdecode"})
            EXPECT_EQ((o.out + o.err).find(internal), std::string::npos) << internal;
    }

    // Nothing at all is said to be nothing, not an unknown format.
    const fs::path empty = dir.path / "empty.png", text = dir.path / "text.png";
    writeBytes(empty, {});
    writeBytes(text, {'h', 'i', '\n'});
    // An empty file gets its own message, not "unknown format"; a text file gets the format
    // message.
    EXPECT_EQ(runZelkMain({"", "99", empty.string()}).err,
              "Cannot open file: " + empty.string() + "\nthe file is empty\n");
    EXPECT_EQ(runZelkMain({"", "99", text.string()}).err,
              "Cannot open file: " + text.string() + "\nnot a picture in a format the codecs read\n");
}

TEST(BatchPictures, MemoryRunningOutIsNotDamage)
{
    TempDir dir("batch_pictures");
    const std::string picture = writePicture(dir.path / "intact.png", 64, 48);
    // The codecs load, and hold their readers to the limits, first.
    ASSERT_EQ(runZelkMain({"", "99", picture}).status, 0);
    // The argument is one less than the picture's 64 x 48 = 3072 pixels.
    const ExhaustedMemory exhausted(64 * 48 - 1);
    const Outcome o = runZelkMain({"", "99", picture});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Cannot open file: " + picture + "\nthere is not enough memory to decode its 64x48 pixels\n");
}

// The driver beside no libpictures.so: a copy of it in a folder of its own.
TEST(BatchPictures, AMissingPluginIsNamedOnce)
{
    TempDir dir("batch_pictures");
    const fs::path bin = dir.path / "bin", arguments = dir.path / "arguments.txt";
    fs::create_directories(bin);
    const fs::path driver = bin / "vantorel-batch";
    // Only the driver is copied, so its folder holds no libpictures.so.
    fs::copy_file(programFolder() / "vantorel-batch", driver);
    const std::string a = writePicture(dir.path / "a.png", 64, 48), b = writePicture(dir.path / "b.png", 32, 16);
    const std::string report = (dir.path / "r.html").string();
    std::ofstream(arguments) << "x " << report << " 99 " << a << "\nx " << report << " 99 " << b << "\n";

    const Outcome o = runProgram({driver.string(), arguments.string()});
    EXPECT_EQ(o.status, 1);
    const std::string at = arguments.string() + ":";
    EXPECT_EQ(o.err,
              "Cannot open file: " + a + "\n" + at
                  + "1: it starts as a PNG picture, but no picture can be decoded: libpictures.so is missing beside "
                    "the program, in "
                  + bin.string() + "/\nCannot open file: " + b + "\n" + at
                  + "2: no picture can be decoded without libpictures.so (said above)\n");
}
