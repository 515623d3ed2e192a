// Reading: segment search, header check, IFD parsing and the caption summary.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "exif/exif.h"
#include "jpeg_builder.h"
#include "temp_dir.h"

using namespace exiftest;

namespace {

// Each test gets its own TempDir, so the default file name "in.jpg" can be reused across tests
// without one test seeing another's file.
class ExifReadTest : public ::testing::Test {
protected:
    // The write is checked with EXPECT rather than ASSERT, so a failed write is recorded but the
    // path is still returned and the test goes on.
    std::string write(const Bytes& bytes, const std::string& name = "in.jpg")
    {
        const std::string path = dir_.file(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    int parseResult(const std::string& path)
    {
        // The result is preset to 99, which matches no code in these tests, so a call that never
        // stores a result cannot pass for any expected value.
        int result = 99;
        // Only the result code matters here, so the array is freed at once, whatever was returned.
        freeIfdTableArray(createIfdTableArray(path.c_str(), &result));
        return result;
    }

    TempDir dir_;
};

TEST_F(ExifReadTest, SummaryFieldsReadTheSameInBothByteOrders)
{
    // The same camera TIFF is built little-endian ("II") and big-endian ("MM"), and every summary
    // field must come out identical.
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "MM" : "II");
        const std::string path = write(jpeg({jfifSegment(), exifSegment(cameraTiff(big))}));
        ExifSummary s;
        ASSERT_EQ(readExif(path.c_str(), &s), &s);
        EXPECT_EQ(s.valid, 1);
        EXPECT_STREQ(s.make, "Canon");
        EXPECT_STREQ(s.model, "EOS 5D");
        EXPECT_STREQ(s.dateTime, "2024:05:01 10:20:30");
        // Numeric values are printed with a space after each one, and a rational as
        // numerator/denominator, so 1/125 becomes "1/125 ".
        EXPECT_STREQ(s.exposureTime, "1/125 ");
        EXPECT_STREQ(s.iso, "400 ");
        EXPECT_STREQ(s.focalLength, "50/1 ");
    }
}

TEST_F(ExifReadTest, ResultCodes)
{
    // No IFD is added, so build() writes only the 8-byte header, whose 0th offset of 5000 points
    // far past the data.
    TiffBuilder pastEnd(false, 5000); // 0th IFD beyond the segment
    Bytes badOrder = cameraTiff(false);
    // The first byte of the byte-order mark must be 'I' or 'M'.
    badOrder[0] = 'X';
    Bytes badMagic = cameraTiff(true);
    // In big-endian order the 42 is stored as 0, 42 at bytes 2 and 3, so byte 3 carries the magic
    // number.
    badMagic[3] = 43;
    // The APP1 length of 10 covers 2 length bytes, the 6-byte "Exif\0\0" and only 2 TIFF bytes;
    // the file ends there with no EOI.
    Bytes shortApp1 = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x0A, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I'};
    Bytes tinyLength = exifSegment(cameraTiff(false));
    tinyLength[2] = 0;
    // Bytes 2 and 3 follow the 2 marker bytes and hold the segment length: 12 = 2 length bytes + 6
    // for "Exif\0\0" + 4, so only 4 bytes of the 8-byte TIFF header are covered.
    tinyLength[3] = 12; // shorter than its own TIFF header

    const struct {
        const char* name;
        Bytes file;
        int result;
    } cases[] = {
        {"png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0}, EXIF_ERR_NOT_JPEG},
        {"bmp", {'B', 'M', 0, 0, 0, 0}, EXIF_ERR_NOT_JPEG},
        {"empty", {}, EXIF_ERR_READ},
        {"dqt first", jpeg({}), EXIF_NO_EXIF},
        {"other APPn only",
         jpeg({jfifSegment(), segment(0xFFE1, Bytes {'h', 't', 't', 'p', ':'}), segment(0xFFED, Bytes(20, 7))}),
         EXIF_NO_EXIF},
        {"APPn length below 2", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xDB}, EXIF_ERR_HEADER},
        {"bad byte order", jpeg({exifSegment(badOrder)}), EXIF_ERR_HEADER},
        {"bad magic", jpeg({exifSegment(badMagic)}), EXIF_ERR_HEADER},
        {"short header", shortApp1, EXIF_ERR_HEADER},
        {"segment shorter than header", jpeg({tinyLength}), EXIF_ERR_HEADER},
        {"0th IFD past the end", jpeg({exifSegment(pastEnd.build())}), EXIF_ERR_IFD},
        {"camera file", jpeg({exifSegment(cameraTiff(false))}), 2},
    };
    // Each file goes through three entry points, and all of them must agree on the same result
    // code.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.file);
        EXPECT_EQ(parseResult(path), c.result);
        ExifSummary s;
        // The record is first filled with 0x55 bytes, so a failed readExif that left it untouched
        // would be caught by the zero check below.
        memset(&s, 0x55, sizeof s);
        ExifSummary* got = readExif(path.c_str(), &s);
        // readExif must return the record exactly when the code is positive, where the code is the
        // number of IFDs found (2 for the camera file: the 0th and Exif IFDs).
        EXPECT_EQ(got != nullptr, c.result > 0);
        if (!got) {
            const ExifSummary zero {};
            EXPECT_EQ(memcmp(&s, &zero, sizeof s), 0) << "record not zeroed";
        }
        char dump[10240];
        const int dumped = dumpExif(path.c_str(), dump, sizeof dump);
        EXPECT_EQ(dumped, c.result);
        // On zero or a negative code the buffer must still hold an empty string, not whatever
        // stack bytes were there.
        if (dumped <= 0) {
            EXPECT_STREQ(dump, "");
        }
    }
    // A missing file gives the same read error as an empty one.
    EXPECT_EQ(parseResult(dir_.file("missing.jpg")), EXIF_ERR_READ);
}

TEST_F(ExifReadTest, IfdsAtUnusualOffsetsAreAllFound)
{
    for (bool big : {false, true}) {
        TiffBuilder t(big, 301); // odd offset, after the value area
        Ifd& ifd0 = t.add(301);
        // Tag 34665 points to the Exif IFD at 40 and tag 34853 to the GPS IFD at 120; `next` makes
        // 160 the 1st IFD.
        ifd0.entries = {t.ascii(272, "Z"), t.longs(34665, {40}), t.longs(34853, {120})};
        ifd0.next = 160;
        Ifd& exif = t.add(40);
        // Tag 40965 links the Interoperability IFD at 90 from inside the Exif IFD.
        exif.entries = {t.shorts(34855, {100}), t.longs(40965, {90})};
        t.add(90).entries = {t.ascii(1, "R98")};
        t.add(120).entries = {t.bytes(0, {2, 3, 0, 0})};
        t.add(160).entries = {t.shorts(259, {6})};

        int result = 0;
        ExifIfdTable** array = createIfdTableArray(write(jpeg({exifSegment(t.build())})).c_str(), &result);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(result, 5);
        // The array comes back ordered by IFD type, not by file offset (301, 40, 90, 120, 160),
        // and is null-terminated after the fifth table.
        const int expected[] = {EXIF_IFD_0TH, EXIF_IFD_EXIF, EXIF_IFD_INTEROP, EXIF_IFD_GPS, EXIF_IFD_1ST};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(getIfdType(array[i]), expected[i]);
        EXPECT_EQ(array[5], nullptr);
        EXPECT_EQ(array[0]->nextIfdOffset, 160u);
        // The lookup is per IFD type: tag 1 exists in the interop IFD, but the GPS IFD holds only
        // tag 0.
        EXPECT_EQ(queryTagNodeIsExist(array, EXIF_IFD_INTEROP, 1), 1);
        EXPECT_EQ(queryTagNodeIsExist(array, EXIF_IFD_GPS, 1), 0);
        freeIfdTableArray(array);
    }
}

TEST_F(ExifReadTest, ValuesOfEveryType)
{
    TiffBuilder t(true);
    Ifd& ifd0 = t.add(8);
    ifd0.entries = {
        t.bytes(1, {7}),
        t.bytes(2, {1, 2, 3}),
        t.bytes(3, {0xFF, 0x80}, 6), // SBYTE
        t.shorts(4, {0xFFFF, 2, 3}), // three SHORTs, stored outside
        t.shorts(5, {0x8000}, 8), // SSHORT
        t.longs(6, {0xFFFFFFFF, 4}, 9), // SLONG
        t.rationals(7, {{1, 3}, {0xFFFFFFFE, 2}}, 10), // SRATIONAL
        t.ascii(8, "abcdef"),
        t.undefined(9, {'0', '2', '3', '0'}),
        {10, 11, 1, t.u32(0), true}, // FLOAT: skipped
    };
    int result = 0;
    ExifIfdTable** array = createIfdTableArray(write(jpeg({exifSegment(t.build())})).c_str(), &result);
    ASSERT_EQ(result, 1);
    // The FLOAT entry still counts toward tagCount even though no value is read for it.
    EXPECT_EQ(array[0]->tagCount, 10);
    const struct {
        uint16_t tag;
        const char* text;
    } expected[] = {{1, "7 "},    {2, "1 2 3 "},    {3, "-1 -128 "}, {4, "65535 2 3 "}, {5, "-32768 "},
                    {6, "-1 4 "}, {7, "1/3 -2/2 "}, {8, "abcdef"},   {9, "0 2 3 0 "}};
    for (const auto& e : expected) {
        ExifTagNode* node = getTagInfo(array, EXIF_IFD_0TH, e.tag);
        char text[64];
        printTag(node, text, sizeof text);
        EXPECT_STREQ(text, e.text) << "tag " << e.tag;
        // getTagInfo hands back a node the caller frees on its own, apart from the array.
        freeTagInfo(node);
    }
    EXPECT_EQ(getTagInfoFromIfd(array[0], 10), nullptr);
    freeIfdTableArray(array);
}

TEST_F(ExifReadTest, SummaryEdgeCases)
{
    TiffBuilder t(false);
    Ifd& ifd0 = t.add(8);
    // The summary tags sit in the 0th IFD here and there is no Exif IFD, yet the summary still
    // finds DateTimeOriginal and ISO.
    ifd0.entries = {
        t.ascii(271, "NoTerminator", false),
        t.ascii(272, std::string(200, 'M')), // longer than the field
        t.rawEntry(306, 2, 0, 0), // DateTime with count 0
        t.ascii(36867, "2001:02:03 04:05:06"),
        t.shorts(34855, {100, 200}), // two ISO values
        t.rawEntry(33434, 5, 1, 0xFFFFFFF0), // ExposureTime pointing past the end
    };
    ExifSummary s;
    ASSERT_NE(readExif(write(jpeg({exifSegment(t.build())})).c_str(), &s), nullptr);
    EXPECT_STREQ(s.make, "NoTerminator");
    // A 200-character model is cut to 127 characters, leaving room for the terminator.
    EXPECT_EQ(std::string(s.model), std::string(127, 'M'));
    // DateTime has a count of 0, so the summary falls back to DateTimeOriginal.
    EXPECT_STREQ(s.dateTime, "2001:02:03 04:05:06");
    EXPECT_STREQ(s.iso, "100 200 ");
    EXPECT_STREQ(s.exposureTime, "None"); // unreadable: treated as absent
    EXPECT_STREQ(s.focalLength, "None");
}

TEST_F(ExifReadTest, HostileCountsAndOffsetsGetTheErrorMark)
{
    TiffBuilder t(false);
    Ifd& ifd0 = t.add(8);
    // Tag 4 shows why the product is checked: 4 × 0x40000001 wraps to 4 in 32 bits and would look
    // like an inline value.
    ifd0.entries = {
        t.rawEntry(1, 2, 0xFFFFFFFF, 8), // ASCII, huge count
        t.rawEntry(2, 7, 100, 0xFFFFFFF0), // UNDEFINED, offset wraps in 32 bits
        t.rawEntry(3, 5, 0x20000000, 8), // RATIONAL, 8 x count overflows 32 bits
        t.rawEntry(4, 4, 0x40000001, 8), // LONG, 4 x count overflows 32 bits
        t.rawEntry(5, 3, 5000, 8), // SHORT, above the numeric limit
        t.rawEntry(6, 3, 3, 60000), // SHORT, offset past the end
        t.rawEntry(7, 4, 0, 0), // count 0
        t.rawEntry(8, 3, 2, 0x00020001), // inline: fine
    };
    int result = 0;
    ExifIfdTable** array = createIfdTableArray(write(jpeg({exifSegment(t.build())})).c_str(), &result);
    ASSERT_EQ(result, 1);
    // Every entry stays in the node list; bad ones carry error 1, have no value buffers, and are
    // invisible to getTagInfo even with EXIF_IFD_ANY.
    for (ExifTagNode* node = array[0]->tags; node; node = node->next) {
        SCOPED_TRACE(node->tag);
        // Tag 8's field 0x00020001 read little-endian gives the two inline shorts 1 and 2.
        const bool good = node->tag == 8;
        EXPECT_EQ(node->error, good ? 0 : 1);
        if (!good) {
            EXPECT_EQ(node->numbers, nullptr);
            EXPECT_EQ(node->bytes, nullptr);
            EXPECT_EQ(getTagInfo(array, EXIF_IFD_ANY, node->tag), nullptr);
        }
    }
    freeIfdTableArray(array);
}

TEST_F(ExifReadTest, TruncatedFileKeepsWhatItHolds)
{
    Bytes file = jpeg({exifSegment(cameraTiff(true))});
    // The file is cut partway through the 0th IFD's entry table, while the APP1 length still
    // claims the whole TIFF block.
    file.resize(4 + 18 + 8 + 2 + 12 * 2); // through the first two 0th entries
    const std::string path = write(file);
    int result = 0;
    ExifIfdTable** array = createIfdTableArray(path.c_str(), &result);
    // No partial array is returned; the whole parse fails with the IFD error.
    EXPECT_EQ(result, EXIF_ERR_IFD); // the entry table runs past what was read
    EXPECT_EQ(array, nullptr);
}

TEST_F(ExifReadTest, ThumbnailIsTakenOnlyInsideTheSegment)
{
    const Bytes thumb = jpeg({});
    int result = 0;
    // In cameraTiff the 1st IFD at 400 points the thumbnail to offset 600, so the result of 3
    // counts the 0th, Exif and 1st IFDs.
    ExifIfdTable** array = createIfdTableArray(write(jpeg({exifSegment(cameraTiff(false, thumb))})).c_str(), &result);
    ASSERT_EQ(result, 3);
    ASSERT_EQ(getIfdType(array[2]), EXIF_IFD_1ST);
    ASSERT_NE(array[2]->thumbnail, nullptr);
    EXPECT_EQ(Bytes(array[2]->thumbnail, array[2]->thumbnail + array[2]->thumbnailSize), thumb);
    freeIfdTableArray(array);

    Bytes tiff = cameraTiff(false, thumb);
    // The thumbnail offset plus its length now ends one byte past the segment.
    tiff.resize(tiff.size() - 1); // the thumbnail's last byte is missing
    array = createIfdTableArray(write(jpeg({exifSegment(tiff)})).c_str(), &result);
    ASSERT_EQ(result, 3);
    // The 1st IFD is still parsed, but the thumbnail is dropped rather than cut short.
    EXPECT_EQ(array[2]->thumbnail, nullptr);
    freeIfdTableArray(array);
}

} // namespace
