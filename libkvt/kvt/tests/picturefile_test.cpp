// A picture file is read once, through the descriptor that passed the
// check, with every size it states bounded before memory is taken: the
// pixels by the limit asked for and the readers' own, the bytes read by the
// pixels, and each reader by the same limit as the header.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include "claimedjpeg.h"
#include "exhaustedmemory.h"
#include "exif/tests/png_builder.h"
#include "exif/tests/temp_dir.h"
#include "greytiff.h"
#include "kvt/netpbm.h"
#include "kvt/picturecodecs.h"
#include "kvt/pngtext.h"
#include "kvt/rawload.h"
#include "largestallocation.h"

namespace {

using exiftest::Bytes;

class PictureFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.made()); }
    std::string write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = scratch.file(name);
        EXPECT_TRUE(exiftest::writeFile(path, bytes));
        return path;
    }
    exiftest::TempDir scratch {"kvt_picturefile"};
};

// A TIFF whose first ImageWidth and ImageLength, the ones libtiff reads,
// say 20000 x 20000 (1.2 GB decoded as 8-bit BGR), each followed by a
// smaller one; 1.2 MB with its strip.
Bytes tiffDeclaring20000Squared()
{
    return greyTiff({{256, 20000}, {256, 40}, {257, 20000}, {257, 30}}, 1200 * 1000);
}

// A PNG chunk: length, type, data and a CRC that nothing here checks.
Bytes pngChunk(const char* type, const std::string& data)
{
    const auto length = uint32_t(data.size());
    Bytes chunk = {uchar(length >> 24), uchar(length >> 16), uchar(length >> 8), uchar(length)};
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    chunk.insert(chunk.end(), 4, 0xC5);
    return chunk;
}

Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST_F(PictureFile, EveryReaderIsHeldToThePixelLimitItself)
{
    const struct {
        const char* extension;
        int type;
    } formats[] = {{".jpg", CV_8UC3},  {".png", CV_8UC3}, {".png", CV_16UC1}, {".bmp", CV_8UC3}, {".tif", CV_8UC3},
                   {".webp", CV_8UC3}, {".jp2", CV_8UC3}, {".ras", CV_8UC3},  {".hdr", CV_32FC3}};
    const cv::Size size(64, 48);
    for (const auto& format : formats) {
        SCOPED_TRACE(format.extension);
        Bytes bytes;
        ASSERT_TRUE(cv::imencode(format.extension, cv::Mat(size, format.type, cv::Scalar::all(1)), bytes));
        cv::Mat picture;
        cv::Size found;
        EXPECT_EQ(kvtDecodePicture(bytes, cv::IMREAD_UNCHANGED, size.area() - 1, picture, &found), KvtDecode::TooLarge);
        EXPECT_EQ(found, size);
        EXPECT_TRUE(picture.empty());
        EXPECT_EQ(kvtDecodePicture(bytes, cv::IMREAD_UNCHANGED, size.area(), picture, &found), KvtDecode::Decoded);
        EXPECT_EQ(picture.size(), size);
    }
    // The netpbm family has a reader of the image library's own.
    Bytes ppm;
    ASSERT_TRUE(cv::imencode(".ppm", cv::Mat(size, CV_8UC3, cv::Scalar::all(1)), ppm));
    cv::Mat picture;
    cv::Size found;
    EXPECT_EQ(kvtDecodeNetpbm(ppm, size.area() - 1, picture, &found), KvtDecode::TooLarge);
    EXPECT_EQ(found, size);
    EXPECT_EQ(kvtDecodeNetpbm(ppm, size.area(), picture, &found), KvtDecode::Decoded);
    EXPECT_EQ(picture.size(), size);
}

TEST_F(PictureFile, ReadersComplaintsStayOffStandardErrorOnEveryThread)
{
    // The BMP reader tells of a file cut short on std::cerr, with OpenCV's
    // source paths; decodes on several threads overlap, and the stream must
    // be ours again once the last has left.
    Bytes bytes;
    ASSERT_TRUE(cv::imencode(".bmp", cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(1)), bytes));
    bytes.resize(bytes.size() / 2);
    std::ostringstream errors;
    std::streambuf* const ours = errors.rdbuf();
    std::streambuf* const before = std::cerr.rdbuf(ours);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&bytes] {
            for (int i = 0; i < 20; ++i) {
                cv::Mat picture;
                EXPECT_EQ(kvtDecodePicture(bytes, cv::IMREAD_COLOR, 1 << 20, picture), KvtDecode::Damaged);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::cerr.rdbuf(), ours);
    std::cerr.rdbuf(before);
    EXPECT_EQ(errors.str(), "");
}

TEST_F(PictureFile, RepeatedTiffSizesAreRefusedBeforeAnyLargeAllocation)
{
    const Bytes tiff = tiffDeclaring20000Squared();
    const std::string path = write("dup.tif", tiff);
    const LargestAllocation largest;
    if (!largest.available())
        GTEST_SKIP() << "no allocation hooks without AddressSanitizer";

    KvtFrame frame;
    KvtPictureHeader header;
    EXPECT_EQ(kvtLoadImage(path.c_str(), frame, VIDLET_DEFAULT_MAX_PIXELS, &header), KvtImageLoad::TooLarge);
    EXPECT_EQ(header.width, 20000);
    EXPECT_EQ(header.height, 20000);
    // Past the header reader, libtiff alone finds the same size and is
    // held to the limit as well.
    cv::Mat picture;
    cv::Size found;
    EXPECT_EQ(kvtDecodePicture(tiff, cv::IMREAD_COLOR, VIDLET_DEFAULT_MAX_PIXELS, picture, &found),
              KvtDecode::TooLarge);
    EXPECT_EQ(found, cv::Size(20000, 20000));
    EXPECT_LT(largest.bytes(), size_t(16) << 20);
}

TEST_F(PictureFile, PngTextIsDroppedBeforeDecoding)
{
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Bytes header = pngChunk("IHDR", std::string(13, 'h'));
    const Bytes data = pngChunk("IDAT", "pixels");
    const Bytes end = pngChunk("IEND", "");
    const Bytes texts[] = {pngChunk("tEXt", "Title\0x"), pngChunk("zTXt", "Comment\0\0deflated"),
                           pngChunk("iTXt", "XML\0\0\0\0\0<x/>")};
    const Bytes ahead = pngChunk("IDAT", std::string(100, 'p'));
    const Bytes runsPastTheEnd(ahead.begin(), ahead.end() - 1);
    const struct {
        const char* what;
        Bytes file, dropped;
    } cases[] = {
        {"text before and after the pixels", joined({signature, texts[0], header, texts[1], data, texts[2], end}),
         joined({signature, header, data, end})},
        {"no text", joined({signature, header, data, end}), joined({signature, header, data, end})},
        {"a chunk cut short keeps the rest as it was", joined({signature, header, texts[0], runsPastTheEnd}),
         joined({signature, header, runsPastTheEnd})},
        {"a trailing scrap", joined({signature, header, texts[1], Bytes {0, 0, 0}}),
         joined({signature, header, Bytes {0, 0, 0}})},
        {"no PNG", joined({Bytes {'P', '5'}, texts[0]}), joined({Bytes {'P', '5'}, texts[0]})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = c.file;
        kvtDropPngText(file);
        EXPECT_EQ(file, c.dropped);
    }
}

TEST_F(PictureFile, PngTextIsNotInflatedToReadThePicture)
{
    // 16 x 16 pixels after three compressed text chunks that inflate to 4 MB
    // each, as a few kilobytes of file: a thousand such chunks took 7.8 GB.
    exiftest::PngSpec spec;
    spec.width = spec.height = 16;
    spec.textCompression = PNG_TEXT_COMPRESSION_zTXt;
    for (const char* key : {"Comment", "Title", "Author"})
        spec.texts.emplace_back(key, std::string(size_t(4) << 20, 'A'));
    const std::string path = scratch.file("text.png");
    ASSERT_TRUE(exiftest::writePng(path, spec));
    const LargestAllocation largest;
    if (!largest.available())
        GTEST_SKIP() << "no allocation hooks without AddressSanitizer";

    KvtFrame frame;
    ASSERT_EQ(kvtLoadImage(path.c_str(), frame, VIDLET_DEFAULT_MAX_PIXELS), KvtImageLoad::Loaded);
    EXPECT_EQ(frame.mat.size(), cv::Size(16, 16));
    EXPECT_EQ(cv::countNonZero(frame.mat.reshape(1)), 0);
    EXPECT_LT(largest.bytes(), size_t(1) << 20);
}

TEST_F(PictureFile, MemoryRunningOutIsNotDamage)
{
    // Run out of memory, an intact picture read as "damaged or cut short".
    const cv::Mat colours(150, 200, CV_8UC3, cv::Scalar(10, 20, 30));
    for (const char* extension : {".png", ".jpg", ".tif", ".ppm"}) {
        SCOPED_TRACE(extension);
        Bytes bytes;
        ASSERT_TRUE(cv::imencode(extension, colours, bytes));
        const std::string path = write(std::string("intact") + extension, bytes);
        KvtFrame frame;
        // The codecs load, and hold their readers to the limits, first.
        ASSERT_EQ(kvtLoadImage(path.c_str(), frame, VIDLET_DEFAULT_MAX_PIXELS), KvtImageLoad::Loaded);
        KvtPictureHeader header;
        {
            const ExhaustedMemory exhausted(colours.total() - 1);
            EXPECT_EQ(kvtLoadImage(path.c_str(), frame, VIDLET_DEFAULT_MAX_PIXELS, &header), KvtImageLoad::NoMemory);
        }
        EXPECT_EQ(header.width, 200);
        EXPECT_EQ(header.height, 150);
    }
}

// Points TMPDIR and OpenCV's own temporary folder at a folder of the test's
// while it lives.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const std::string& folder)
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            mKept.emplace_back(value != nullptr, value ? value : "");
            ::setenv(name, folder.c_str(), 1);
        }
    }
    ~TemporaryFolderAt()
    {
        for (size_t i = 0; i < kNames.size(); ++i) {
            if (mKept[i].first)
                ::setenv(kNames[i], mKept[i].second.c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }
    TemporaryFolderAt(const TemporaryFolderAt&) = delete;
    TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

private:
    static constexpr std::array<const char*, 2> kNames = {"TMPDIR", "OPENCV_TEMP_PATH"};
    std::vector<std::pair<bool, std::string>> mKept;
};

TEST_F(PictureFile, PicturesReadOnlyFromFilesLeaveNoCopyBehind)
{
    // OpenCV decodes these two from a copy in the temporary folder, which it
    // left there, readable by all, whenever the picture was not allocated.
    const exiftest::TempDir temporary("kvt_picturefile_tmp");
    ASSERT_TRUE(temporary.made());
    const TemporaryFolderAt redirected(temporary.dir());
    const cv::Size size(64, 48);
    for (const char* extension : {".ras", ".hdr"}) {
        SCOPED_TRACE(extension);
        Bytes whole;
        ASSERT_TRUE(cv::imencode(
            extension, cv::Mat(size, extension == std::string(".hdr") ? CV_32FC3 : CV_8UC3, cv::Scalar(0.25, 0.5, 1)),
            whole));
        const Bytes cut(whole.begin(), whole.begin() + whole.size() / 2);
        cv::Mat picture;
        EXPECT_EQ(kvtDecodePicture(whole, cv::IMREAD_COLOR, size.area(), picture), KvtDecode::Decoded);
        EXPECT_EQ(picture.size(), size);
        EXPECT_EQ(kvtDecodePicture(cut, cv::IMREAD_COLOR, size.area(), picture), KvtDecode::Damaged);
        EXPECT_EQ(kvtDecodePicture(whole, cv::IMREAD_COLOR, size.area() - 1, picture), KvtDecode::TooLarge);
        {
            const ExhaustedMemory exhausted(size.area() - 1);
            EXPECT_EQ(kvtDecodePicture(whole, cv::IMREAD_COLOR, size.area(), picture), KvtDecode::NoMemory);
        }
        EXPECT_TRUE(std::filesystem::is_empty(temporary.dir()));
    }
}

TEST_F(PictureFile, JpegsCutShortAreDamagedNotGreyFilled)
{
    // A JPEG reader fills what it misses with grey, without an error: a cut
    // file would be shown and measured as a picture the camera never took.
    cv::Mat scene(48, 64, CV_8UC3);
    cv::randu(scene, cv::Scalar::all(0), cv::Scalar::all(255));
    Bytes baseline, progressive;
    ASSERT_TRUE(cv::imencode(".jpg", scene, baseline));
    ASSERT_TRUE(cv::imencode(".jpg", scene, progressive, {cv::IMWRITE_JPEG_PROGRESSIVE, 1}));
    const auto startOfScan = [](const Bytes& jpeg) {
        for (size_t i = 2; i + 1 < jpeg.size(); ++i)
            if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
                return i;
        return jpeg.size();
    };
    const auto first = [](const Bytes& jpeg, size_t size) { return Bytes(jpeg.begin(), jpeg.begin() + size); };
    // Metadata holding an EOI of its own, as an Exif thumbnail does, and
    // bytes after the picture's EOI, as some cameras append.
    const Bytes thumbnailEnd = {0xFF, 0xE1, 0x00, 0x06, 'E', 'x', 0xFF, 0xD9};
    Bytes withMetadata = baseline;
    withMetadata.insert(withMetadata.begin() + 2, thumbnailEnd.begin(), thumbnailEnd.end());
    withMetadata.insert(withMetadata.end(), {'t', 'r', 'a', 'i', 'l', 0xFF, 0xD9});

    const struct {
        const char* what;
        Bytes file;
        KvtImageLoad expected;
    } cases[] = {
        {"whole", baseline, KvtImageLoad::Loaded},
        {"whole, progressive", progressive, KvtImageLoad::Loaded},
        {"an EOI inside metadata, bytes after the end", withMetadata, KvtImageLoad::Loaded},
        {"cut in its scan", first(baseline, baseline.size() * 2 / 3), KvtImageLoad::Failed},
        {"cut just past the scan's header", first(baseline, startOfScan(baseline) + 20), KvtImageLoad::Failed},
        {"only its EOI missing", first(baseline, baseline.size() - 2), KvtImageLoad::Failed},
        {"cut between scans", first(progressive, startOfScan(progressive) + 40), KvtImageLoad::Failed},
        {"cut inside metadata", first(withMetadata, 6), KvtImageLoad::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write("scene.jpg", c.file);
        KvtFrame frame;
        EXPECT_EQ(kvtLoadImage(path.c_str(), frame, VIDLET_DEFAULT_MAX_PIXELS), c.expected);
        if (c.expected == KvtImageLoad::Loaded) {
            EXPECT_EQ(frame.mat.size(), scene.size());
        }
    }
}

TEST_F(PictureFile, TheReadersLimitsHoldWhateverLimitIsAsked)
{
    // 1.2 gigapixels, past the readers' 2^30; a side past their 2^20.
    const std::vector<uchar> jpeg = jpegClaiming(40000, 30000);
    const Bytes wide = greyTiff({{256, (1 << 20) + 1}, {257, 1}}, 64);
    for (const std::string& path : {write("huge.jpg", Bytes(jpeg.begin(), jpeg.end())), write("wide.tif", wide)}) {
        SCOPED_TRACE(path);
        KvtFrame frame;
        EXPECT_EQ(kvtLoadImage(path.c_str(), frame, int64_t(1) << 40), KvtImageLoad::TooLarge);
    }
}

TEST_F(PictureFile, BytesAreReadUpToTheBoundOfTheDeclaredPixels)
{
    // A 2 x 2 TIFF whose strip lies at the end of a long file: decoded
    // while the strip ends within the bytes its 4 pixels allow, cut short
    // when it ends one byte past them.
    const int64_t bound = kvtPictureFileBytes(4);
    ASSERT_EQ(bound, 4 * kvtPictureBytesPerPixel + kvtPictureMetadataBytes);
    const exiftest::TiffBuilder le(false);
    for (const int64_t past : {0, 1}) {
        SCOPED_TRACE(past ? "past the bound" : "at the bound");
        Bytes tiff = greyTiff(le, {le.longs(256, {2}), le.longs(257, {2})}, 4, uint32_t(bound + past - 4));
        ASSERT_EQ(int64_t(tiff.size()), bound + past);
        tiff.resize(tiff.size() + 1000, 'x');
        KvtFrame frame;
        EXPECT_EQ(kvtLoadImage(write("far.tif", tiff).c_str(), frame, 4),
                  past ? KvtImageLoad::Failed : KvtImageLoad::Loaded);
        if (!past) {
            EXPECT_EQ(frame.mat.at<cv::Vec3b>(1, 1), cv::Vec3b::all(21));
        }
    }
}
