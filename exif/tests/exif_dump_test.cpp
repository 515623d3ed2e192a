// The text dump of the "Exif View" dock, and the tag-name tables behind it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "exif/exif.h"
#include "jpeg_builder.h"
#include "temp_dir.h"

using namespace exiftest;

namespace {

// The dump of cameraTiff in either byte order: each IFD opens with "\n@ name", ASCII values are
// bracketed, and numbers and rationals such as 1/125 are each followed by a space.
const char* const kCameraDump = "\n@ 0TH IFD\n"
                                " - Make: [Canon]\n"
                                " - Model: [EOS 5D]\n"
                                " - DateTime: [2024:05:01 10:20:30]\n"
                                " - ExifIFDPointer: 200 \n"
                                "\n@ EXIF IFD\n"
                                " - ExposureTime: 1/125 \n"
                                " - PhotographicSensitivity: 400 \n"
                                " - DateTimeOriginal: [2024:05:01 10:20:29]\n"
                                " - FocalLength: 50/1 \n";

class ExifDumpTest : public ::testing::Test {
protected:
    // Always writes dir_'s "in.jpg" with a JFIF segment ahead of the Exif one, so each call
    // replaces the previous file; ValueTexts parses that same file again after dumpOf.
    std::string write(const Bytes& tiff)
    {
        const std::string path = dir_.file("in.jpg");
        EXPECT_TRUE(writeFile(path, jpeg({jfifSegment(), exifSegment(tiff)})));
        return path;
    }
    // The 64 KB buffer is far larger than any dump here; EXPECT_GT only checks for success, and
    // the string ends at the first terminator.
    std::string dumpOf(const Bytes& tiff)
    {
        std::vector<char> dst(65536);
        EXPECT_GT(dumpExif(write(tiff).c_str(), dst.data(), int(dst.size())), 0);
        return dst.data();
    }
    TempDir dir_;
};

TEST_F(ExifDumpTest, ExactTextInBothByteOrders)
{
    EXPECT_EQ(dumpOf(cameraTiff(false)), kCameraDump);
    EXPECT_EQ(dumpOf(cameraTiff(true)), kCameraDump);
}

// With room for the whole text plus its terminator, both IFDs are kept and 2 is returned. One byte
// less drops the whole EXIF IFD, not part of it. firstIfd + 1 is just room for the 0th IFD and its
// terminator. firstIfd leaves none, so the result is empty.
TEST_F(ExifDumpTest, BufferBoundaryKeepsTheIfdsThatFit)
{
    const std::string path = write(cameraTiff(false));
    const std::string full = kCameraDump;
    const size_t firstIfd = full.find("\n@ EXIF");
    const struct {
        size_t size;
        int result;
        std::string text;
    } cases[] = {
        {full.size() + 1, 2, full},
        {full.size(), EXIF_ERR_TOO_LONG, full.substr(0, firstIfd)},
        {firstIfd + 1, EXIF_ERR_TOO_LONG, full.substr(0, firstIfd)},
        {firstIfd, EXIF_ERR_TOO_LONG, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Eight extra 'z' bytes past `size`; dst[c.size] must still be 'z', which shows nothing
        // was written at or beyond the stated capacity.
        std::vector<char> dst(c.size + 8, 'z');
        EXPECT_EQ(dumpExif(path.c_str(), dst.data(), int(c.size)), c.result);
        EXPECT_EQ(std::string(dst.data()), c.text);
        EXPECT_EQ(dst[c.size], 'z');
    }
}

// A thousand SHORT entries overflow the 10240-byte buffer, so only the 0th IFD is kept and
// EXIF_ERR_TOO_LONG is returned.
TEST_F(ExifDumpTest, DockBufferOverflowReturnsMinus14)
{
    TiffBuilder t(false);
    Ifd& ifd0 = t.add(8);
    ifd0.entries = {t.ascii(271, "Big"), t.longs(34665, {20000})};
    Ifd& exif = t.add(20000);
    for (uint16_t tag = 1; tag <= 1000; ++tag)
        exif.entries.push_back(t.shorts(tag, {7}));
    std::vector<char> dst(10240);
    EXPECT_EQ(dumpExif(write(t.build()).c_str(), dst.data(), int(dst.size())), EXIF_ERR_TOO_LONG);
    EXPECT_STREQ(dst.data(), "\n@ 0TH IFD\n - Make: [Big]\n - ExifIFDPointer: 20000 \n");
}

TEST_F(ExifDumpTest, ControlCharactersOfAValueAreEscapedOnItsLine)
{
    // A line feed in a value would show an entry the file does not hold.
    TiffBuilder t(false);
    t.add(8).entries = {t.ascii(271, "C\n - Model: [X]"), t.ascii(272, "a\tb\rc\x1b[3m\x7f\\n")};
    EXPECT_EQ(dumpOf(t.build()),
              "\n@ 0TH IFD\n"
              " - Make: [C\\n - Model: [X]]\n"
              " - Model: [a\\tb\\rc\\x1b[3m\\x7f\\n]\n");
}

TEST_F(ExifDumpTest, ValueTexts)
{
    // The loop puts A to P in `sixteen` and Q to T in `twenty`, then A to P are put in front of
    // `twenty`, giving 20 letters. The space is set only after that copy, so `twenty` keeps its B.
    Bytes sixteen, twenty;
    for (uint8_t i = 0; i < 20; ++i)
        (i < 16 ? sixteen : twenty).push_back(uint8_t('A' + i));
    twenty.insert(twenty.begin(), sixteen.begin(), sixteen.end());
    sixteen[1] = ' '; // not a graphic character
    TiffBuilder t(true);
    Ifd& ifd0 = t.add(8);
    ifd0.entries = {
        t.undefined(37500, sixteen),     t.undefined(37510, twenty),
        t.ascii(270, "cut here", false), t.rawEntry(305, 2, 50, 0xFFFF0000), // unreadable
        t.shorts(0xBEEF, {1, 2}), // unknown tag
    };
    // Sixteen undefined bytes print one per character, with a space shown as 0x20. Twenty print
    // their first sixteen and then "(omitted)".
    EXPECT_EQ(dumpOf(t.build()),
              "\n@ 0TH IFD\n"
              " - MakerNote: A 0x20 C D E F G H I J K L M N O P \n"
              " - UserComment: A B C D E F G H I J K L M N O P (omitted)\n"
              " - ImageDescription: [cut here]\n"
              " - Software: (error)\n"
              " - (unknown): 1 2 \n");

    int result = 0;
    // Parses the "in.jpg" that dumpOf has just written.
    ExifIfdTable** array = createIfdTableArray(dir_.file("in.jpg").c_str(), &result);
    ASSERT_EQ(result, 1);
    char text[64];
    // printTag has its own words: "Skipped" where the dump says "(omitted)", "Error" for the
    // unreadable value and "None" for a null tag.
    printTag(getTagInfoFromIfd(array[0], 37510), text, sizeof text);
    EXPECT_STREQ(text, "A B C D E F G H I J K L M N O P Skipped");
    printTag(getTagInfoFromIfd(array[0], 305), text, sizeof text);
    EXPECT_STREQ(text, "Error");
    printTag(nullptr, text, sizeof text);
    EXPECT_STREQ(text, "None");
    freeIfdTableArray(array);
}

TEST_F(ExifDumpTest, VerboseTableDump)
{
    TiffBuilder t(false);
    // The type-12 entry is counted in "tags=3" but gets no line, and Orientation, the third entry,
    // is numbered tag[01].
    t.add(8).entries = {t.ascii(271, "Canon"), {0x9999, 12, 1, t.u32(0), true}, t.shorts(274, {1})};
    int result = 0;
    ExifIfdTable** array = createIfdTableArray(write(t.build()).c_str(), &result);
    ASSERT_EQ(result, 1);

    // Verbose mode is a global setting, so it is turned off again at once, before anything can
    // fail and leave it on for later tests.
    setVerbose(1);
    char* text = nullptr;
    const int length = getIfdTableDump(array[0], &text);
    setVerbose(0);
    ASSERT_NE(text, nullptr);
    const std::string expected = "\n@ 0TH IFD tags=3\n"
                                 "tag[00] 0x010F Make\n\ttype=2 count=6 val=[Canon]\n"
                                 "tag[01] 0x0112 Orientation\n\ttype=3 count=1 val=1 \n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(length, int(expected.size()));
    // A second call with `text` already set returns EXIF_ERR_ARGUMENT; the buffer from the first
    // call is freed after it.
    EXPECT_EQ(getIfdTableDump(array[0], &text), EXIF_ERR_ARGUMENT) << "*text must be null";
    free(text);
    freeIfdTableArray(array);
}

// Names depend on the kind of IFD: 271 has no name under GPS or EXIF_IFD_ANY, and tag 3 has none
// under INTEROP.
TEST(ExifTagNames, ByIfdKind)
{
    const struct {
        int kind;
        unsigned short tag;
        const char* name;
    } cases[] = {
        {EXIF_IFD_0TH, 256, "ImageWidth"},
        {EXIF_IFD_1ST, 513, "JPEGInterchangeFormat"},
        {EXIF_IFD_EXIF, 40960, "FlashPixVersion"},
        {EXIF_IFD_EXIF, 41989, "FocalLengthIn35mmFormat"},
        {EXIF_IFD_EXIF, 42037, "LensSerialNumber"},
        {EXIF_IFD_0TH, 42240, "Gamma"},
        {EXIF_IFD_0TH, 18246, "Rating"},
        {EXIF_IFD_0TH, 40965, "InteroperabilityIFDPointer"},
        {EXIF_IFD_GPS, 0, "GPSVersionID"},
        {EXIF_IFD_GPS, 31, "GPSHPositioningError"},
        {EXIF_IFD_GPS, 271, "(unknown)"},
        {EXIF_IFD_INTEROP, 2, "InteroperabilityVersion"},
        {EXIF_IFD_INTEROP, 3, "(unknown)"},
        {EXIF_IFD_0TH, 1, "(unknown)"},
        {EXIF_IFD_ANY, 271, "(unknown)"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(getTagName(c.kind, c.tag), c.name) << c.tag;
}

} // namespace
