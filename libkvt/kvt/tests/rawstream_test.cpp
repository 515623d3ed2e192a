#include "kvt/rawstream.h"

#include "exif/tests/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uchar byteAt(size_t i)
{
    return uchar((i * 2654435761u) >> 13);
}

} // namespace

// A frame-sized read gives the file's bytes and leaves the stream just
// after them, whether it goes in bands or in one read, after bytes the
// stream has buffered already; a read past the end fails and raises the
// end-of-file indicator.
TEST(RawStream, bulkReadsGiveTheBytesAndLeaveTheStreamAfterThem)
{
    exiftest::TempDir scratch("kvt_rawstream");
    ASSERT_TRUE(scratch.made());
    const std::string path = scratch.file("bytes.raw");
    const size_t lead = 100, bulk = (size_t(9) << 20) + 1, size = lead + bulk + 3;
    std::vector<uchar> file(size);
    for (size_t i = 0; i < size; ++i)
        file[i] = byteAt(i);
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(out);
    std::fwrite(file.data(), 1, size, out);
    std::fclose(out);

    const int threadsBefore = cv::getNumThreads();
    for (const int threads : {1, 2, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        cv::setNumThreads(threads);
        FILE* fp = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(fp);
        std::vector<uchar> got(lead);
        ASSERT_EQ(std::fread(got.data(), 1, lead, fp), lead);
        got.assign(bulk, 0);
        ASSERT_TRUE(kvtReadBytes(fp, got.data(), bulk));
        EXPECT_TRUE(std::equal(got.begin(), got.end(), file.begin() + lead));
        EXPECT_EQ(ftello(fp), off_t(lead + bulk));
        EXPECT_EQ(std::fgetc(fp), file[lead + bulk]);

        ASSERT_EQ(fseeko(fp, off_t(lead), SEEK_SET), 0);
        got.assign(bulk + 4, 0);
        EXPECT_FALSE(kvtReadBytes(fp, got.data(), bulk + 4));
        EXPECT_TRUE(std::feof(fp));
        std::fclose(fp);
    }
    cv::setNumThreads(threadsBefore);
}
