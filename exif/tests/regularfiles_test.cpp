// The readers open only regular files, without waiting: a FIFO would block
// its opener until a writer comes (the window's main thread, for ever), a
// device may never end. Without the refusal this test hangs until ctest's
// timeout.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "exif/exif.h"
#include "exif/png_text.h"
#include "temp_dir.h"

TEST(RegularFiles, NothingButRegularFilesIsRead)
{
    const exiftest::TempDir scratch("vtexif_regular");
    ASSERT_TRUE(scratch.made());
    const std::string fifo = scratch.file("shot.jpg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), scratch.dir()}) {
        SCOPED_TRACE(path);
        ExifSummary summary;
        EXPECT_EQ(readExif(path.c_str(), &summary), nullptr);
        std::vector<char> text(1024, 'x');
        EXPECT_EQ(dumpExif(path.c_str(), text.data(), int(text.size())), EXIF_ERR_READ);
        int width = -1;
        EXPECT_EQ(isPng(path.c_str(), &width, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(dumpPng(path.c_str(), text.data(), int(text.size())), -1);
        EXPECT_STREQ(text.data(), "");
        EXPECT_EQ(removeExifSegmentFromJPEGFile(path.c_str(), scratch.file("out.jpg").c_str()), EXIF_ERR_READ);
    }
}
