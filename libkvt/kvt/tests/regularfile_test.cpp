// Only regular files are read: a FIFO would block its opener until a writer
// comes, a device may never end. Without the refusal these tests hang until
// ctest's timeout.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <sys/stat.h>

#include "exif/tests/temp_dir.h"
#include "kvt/framereader.h"
#include "kvt/rawload.h"
#include "kvt/regularfile.h"

namespace {

// SetUp makes FIFOs and a directory under picture and raw names, plus one real PNG, so a name
// alone cannot tell them apart.
class RegularFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.made());
        for (const char* name : {"fifo.png", "fifo.yuv", "fifo.jpg"})
            ASSERT_EQ(mkfifo(path(name).c_str(), 0600), 0);
        ASSERT_EQ(mkdir(path("folder.png").c_str(), 0700), 0);
        ASSERT_TRUE(cv::imwrite(path("real.png"), cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3))));
    }
    std::string path(const std::string& name) const { return scratch.file(name); }

    exiftest::TempDir scratch {"kvt_regularfile"};
};

} // namespace

TEST_F(RegularFile, OnlyRegularFilesAreOpened)
{
    FILE* real = kvtOpenRegularFile(path("real.png").c_str());
    ASSERT_NE(real, nullptr);
    // Reads block again once the file is open.
    EXPECT_EQ(fgetc(real), 0x89);
    std::fclose(real);
    // A FIFO, a directory, a missing file and an endless device each give null instead of an open
    // stream.
    for (const std::string& other :
         {path("fifo.png"), path("folder.png"), path("missing.png"), std::string("/dev/zero")})
        EXPECT_EQ(kvtOpenRegularFile(other.c_str()), nullptr) << other;
    EXPECT_EQ(kvtOpenRegularFile(nullptr), nullptr);
}

TEST_F(RegularFile, LoadersRefuseWhatIsNotARegularFile)
{
    KvtFrame frame;
    frame.rawType = KVT_YUV_MONO;
    frame.width = 8;
    frame.height = 8;
    // Raw loading refuses a FIFO and a device both by path and through KvtFrameReader.
    EXPECT_FALSE(kvtLoadRaw(path("fifo.yuv").c_str(), 0, frame));
    EXPECT_FALSE(kvtLoadRaw("/dev/zero", 0, frame));
    KvtFrameReader reader;
    EXPECT_FALSE(reader.openRaw(path("fifo.yuv").c_str(), frame));
    EXPECT_FALSE(reader.openRaw("/dev/zero", frame));

    for (const char* name : {"fifo.png", "fifo.jpg", "folder.png"})
        EXPECT_EQ(kvtLoadImage(path(name).c_str(), frame, 1 << 20), KvtImageLoad::NotAPicture) << name;
    EXPECT_TRUE(frame.mat.empty());
    EXPECT_EQ(kvtLoadImage(path("real.png").c_str(), frame, 1 << 20), KvtImageLoad::Loaded);
}

TEST_F(RegularFile, ReadsTheStartOfAFileAtMostTheBytesAllowed)
{
    const KvtFilePtr file(kvtOpenRegularFile(path("real.png").c_str()));
    ASSERT_TRUE(file);
    struct stat info { };
    ASSERT_EQ(stat(path("real.png").c_str(), &info), 0);
    std::vector<unsigned char> bytes;
    // Read from the start wherever the file stands.
    std::fseek(file.get(), 5, SEEK_SET);
    // Only the first 4 bytes come back, though the stream stood at byte 5.
    ASSERT_TRUE(kvtReadFileStart(file.get(), 4, bytes));
    EXPECT_EQ(bytes, (std::vector<unsigned char> {0x89, 'P', 'N', 'G'}));
    // A limit past the size gives the whole file.
    ASSERT_TRUE(kvtReadFileStart(file.get(), info.st_size + 100, bytes));
    EXPECT_EQ(int64_t(bytes.size()), int64_t(info.st_size));
    // A null stream fails and leaves the output empty.
    EXPECT_FALSE(kvtReadFileStart(nullptr, 4, bytes));
    EXPECT_TRUE(bytes.empty());
}
