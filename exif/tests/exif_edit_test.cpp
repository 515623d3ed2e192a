// Editing IFD tables and writing JPEG files with a rebuilt, removed or
// added Exif segment.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exif/exif.h"
#include "jpeg_builder.h"
#include "temp_dir.h"

using namespace exiftest;

namespace {

// A minimal JPEG with one comment segment, used as the thumbnail and compared byte for byte after
// the round trip.
const Bytes kThumbnail = jpeg({segment(0xFFFE, Bytes {'t', 'h', 'u', 'm', 'b'})});
// sizeof includes the terminator, so the XMP payload built below holds the id, its terminating
// zero and then the packet.
const char kXmpId[] = "http://ns.adobe.com/xap/1.0/";

// The dump without the lines whose values are offsets, which a rewrite moves.
std::string withoutOffsets(const std::string& dump)
{
    // Builds the output line by line and keeps a line only when it names neither a pointer nor the
    // thumbnail offset. A last line with no line feed is kept as it is, so "a\n - ExifIFDPointer:
    // 200 \nb" gives "a\nb".
    std::string kept, line;
    for (char c : dump) {
        line += c;
        if (c != '\n')
            continue;
        if (line.find("Pointer:") == std::string::npos && line.find("JPEGInterchangeFormat:") == std::string::npos)
            kept += line;
        line.clear();
    }
    return kept + line;
}

class ExifEditTest : public ::testing::Test {
protected:
    std::string write(const Bytes& bytes, const std::string& name = "in.jpg")
    {
        const std::string path = dir_.file(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    ExifIfdTable** parse(const std::string& path, int expected)
    {
        // `result` reports how many IFDs were read: 3 for cameraTiff with a thumbnail, 2 without
        // one.
        int result = 0;
        ExifIfdTable** array = createIfdTableArray(path.c_str(), &result);
        EXPECT_EQ(result, expected) << path;
        return array;
    }
    std::string dump(const std::string& path)
    {
        // Returns an empty string when dumpExif does not return a positive result.
        char text[10240];
        return dumpExif(path.c_str(), text, sizeof text) > 0 ? text : "";
    }
    TempDir dir_;
};

// The count includes the terminating zero, which is copied along with the text. When createTagInfo
// fails, null is returned and nothing is copied.
ExifTagNode* asciiNode(uint16_t tag, const char* text)
{
    int result = 0;
    ExifTagNode* node = createTagInfo(tag, EXIF_TYPE_ASCII, unsigned(strlen(text) + 1), &result);
    if (node)
        memcpy(node->bytes, text, strlen(text) + 1);
    return node;
}

// Appends an IFD of `kind` that holds one ASCII entry.
ExifIfdTable** withAsciiIfd(ExifIfdTable** array, int kind, uint16_t tag, const char* text)
{
    // Insertion may return a new array, so the result replaces `array`. The node is freed right
    // after it is inserted; the array keeps its own copy, as TagsAndIfds shows when it removes tag
    // 274 after freeing that node.
    int result = 0;
    array = insertIfdTableToIfdTableArray(array, kind, &result);
    EXPECT_EQ(result, 0);
    ExifTagNode* node = asciiNode(tag, text);
    EXPECT_EQ(insertTagNodeToIfdTableArray(array, kind, node), 0);
    freeTagInfo(node);
    return array;
}

TEST_F(ExifEditTest, RoundTripThroughUpdate)
{
    // Each round trip runs in both byte orders.
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "MM" : "II");
        const std::string in = write(jpeg({jfifSegment(), exifSegment(cameraTiff(big, kThumbnail))}));
        const Bytes original = readFile(in);
        ExifIfdTable** array = parse(in, 3);
        ASSERT_NE(array, nullptr);

        // Unchanged tables give the same dump and the same thumbnail.
        const std::string same = dir_.file("same.jpg");
        ASSERT_EQ(updateExifSegmentInJPEGFile(in.c_str(), same.c_str(), array), 1);
        // Offsets change when the segment is rebuilt, so only the lines without them are compared.
        EXPECT_EQ(withoutOffsets(dump(same)), withoutOffsets(dump(in)));
        // The rewritten file still points to a thumbnail.
        EXPECT_NE(dump(same).find("JPEGInterchangeFormat: "), std::string::npos);

        // Edited: a new model, another ISO, a GPS IFD.
        EXPECT_EQ(removeTagNodeFromIfdTableArray(array, EXIF_IFD_0TH, EXIF_TAG_MODEL), 1);
        ExifTagNode* model = asciiNode(EXIF_TAG_MODEL, "Z 9 (edited)");
        EXPECT_EQ(insertTagNodeToIfdTableArray(array, EXIF_IFD_0TH, model), 0);
        freeTagInfo(model);
        // The ISO tag lives in array[1], the Exif IFD in the parsed order.
        EXPECT_EQ(setSingleNumDataToTag(getTagInfoFromIfd(array[1], EXIF_TAG_ISO), 12800), 1);
        // The GPS IFD is new, so the array is reassigned.
        array = withAsciiIfd(array, EXIF_IFD_GPS, 1, "N");

        // Written over its own input.
        ASSERT_EQ(updateExifSegmentInJPEGFile(in.c_str(), in.c_str(), array), 1);
        freeIfdTableArray(array);

        ExifSummary s;
        ASSERT_NE(readExif(in.c_str(), &s), nullptr);
        EXPECT_STREQ(s.make, "Canon");
        EXPECT_STREQ(s.model, "Z 9 (edited)");
        // Numeric values carry a trailing space, as in the dump.
        EXPECT_STREQ(s.iso, "12800 ");
        EXPECT_STREQ(s.exposureTime, "1/125 ");
        // Four IFDs now, and the GPS IFD is read back at index 2.
        array = parse(in, 4);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(getIfdType(array[2]), EXIF_IFD_GPS);
        unsigned size = 0;
        int result = 0;
        uint8_t* thumb = getThumbnailDataOnIfdTableArray(array, &size, &result);
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(Bytes(thumb, thumb + size), kThumbnail);
        free(thumb);
        freeIfdTableArray(array);

        // Everything outside the segment is kept byte for byte.
        const Bytes updated = readFile(in);
        // The marker's 2 bytes plus the JFIF segment form the prefix that must be unchanged. The
        // segment-less JPEG without its first 2 bytes must match the end of the file.
        const size_t head = 2 + jfifSegment().size();
        EXPECT_TRUE(std::equal(original.begin(), original.begin() + head, updated.begin()));
        const Bytes tail = jpeg({});
        EXPECT_TRUE(std::equal(tail.begin() + 2, tail.end(), updated.end() - (tail.size() - 2)));
    }
}

// camera.jpg has no thumbnail, so it yields 2 IFDs. Their tables are written into a file that held
// only JFIF.
TEST_F(ExifEditTest, UpdateAddsExifToAFileWithoutIt)
{
    const std::string withExif = write(jpeg({exifSegment(cameraTiff(true))}), "camera.jpg");
    const std::string plain = write(jpeg({jfifSegment()}), "plain.jpg");
    ExifIfdTable** array = parse(withExif, 2);
    const std::string out = dir_.file("out.jpg");
    ASSERT_EQ(updateExifSegmentInJPEGFile(plain.c_str(), out.c_str(), array), 1);
    freeIfdTableArray(array);
    EXPECT_EQ(withoutOffsets(dump(out)), withoutOffsets(dump(withExif)));
    ExifSummary s;
    ASSERT_NE(readExif(out.c_str(), &s), nullptr);
    EXPECT_STREQ(s.model, "EOS 5D");
}

TEST_F(ExifEditTest, WritersRefuseWhatWouldBeCorruptOrFail)
{
    const std::string in = write(jpeg({exifSegment(cameraTiff(false, kThumbnail))}));
    const Bytes before = readFile(in);
    ExifIfdTable** array = parse(in, 3);
    ASSERT_NE(array, nullptr);

    // A thumbnail that cannot fit the 16-bit segment length.
    const Bytes huge(70000, 0xAB);
    ASSERT_EQ(setThumbnailDataOnIfdTableArray(array, huge.data(), unsigned(huge.size())), 0);
    EXPECT_EQ(updateExifSegmentInJPEGFile(in.c_str(), in.c_str(), array), EXIF_ERR_FAILED);
    EXPECT_EQ(readFile(in), before);

    // Without a 0th IFD the writer refuses to build a segment.
    ExifIfdTable** noZeroth = parse(in, 3);
    EXPECT_EQ(removeIfdTableFromIfdTableArray(noZeroth, EXIF_IFD_0TH), 1);
    EXPECT_EQ(updateExifSegmentInJPEGFile(in.c_str(), dir_.file("x.jpg").c_str(), noZeroth), EXIF_ERR_FAILED);
    freeIfdTableArray(noZeroth);

    // An Interoperability IFD with no Exif IFD to point to it.
    ExifIfdTable** noExif = parse(in, 3);
    EXPECT_EQ(removeIfdTableFromIfdTableArray(noExif, EXIF_IFD_EXIF), 1);
    noExif = withAsciiIfd(noExif, EXIF_IFD_INTEROP, 1, "R98");
    EXPECT_EQ(updateExifSegmentInJPEGFile(in.c_str(), in.c_str(), noExif), EXIF_ERR_FAILED);
    freeIfdTableArray(noExif);

    // A missing input reports EXIF_ERR_READ and an output in a directory that does not exist
    // reports EXIF_ERR_WRITE. After all these failures the input is still byte for byte as before.
    const std::string missing = dir_.file("missing.jpg");
    const std::string noDir = dir_.file("no/such/dir.jpg");
    EXPECT_EQ(updateExifSegmentInJPEGFile(missing.c_str(), in.c_str(), array), EXIF_ERR_READ);
    EXPECT_EQ(updateExifSegmentInJPEGFile(in.c_str(), in.c_str(), nullptr), EXIF_ERR_ARGUMENT);
    EXPECT_EQ(removeExifSegmentFromJPEGFile(in.c_str(), noDir.c_str()), EXIF_ERR_WRITE);
    EXPECT_EQ(removeExifSegmentFromJPEGFile(missing.c_str(), in.c_str()), EXIF_ERR_READ);
    EXPECT_EQ(readFile(in), before);
    freeIfdTableArray(array);
}

TEST_F(ExifEditTest, RemovingSegments)
{
    const Bytes exif = exifSegment(cameraTiff(false));
    Bytes xmpPayload(kXmpId, kXmpId + sizeof kXmpId);
    const std::string packet = "<x:xmpmeta/>";
    xmpPayload.insert(xmpPayload.end(), packet.begin(), packet.end());
    const Bytes xmp = segment(0xFFE1, xmpPayload);
    const std::string in = write(jpeg({jfifSegment(), xmp, exif}));
    const std::string out = dir_.file("out.jpg");

    // Only the Exif segment goes; the XMP segment, which also uses marker 0xFFE1, stays.
    EXPECT_EQ(removeExifSegmentFromJPEGFile(in.c_str(), out.c_str()), 1);
    EXPECT_EQ(readFile(out), jpeg({jfifSegment(), xmp}));
    // A second removal finds nothing and returns EXIF_NO_EXIF.
    EXPECT_EQ(removeExifSegmentFromJPEGFile(out.c_str(), out.c_str()), EXIF_NO_EXIF);

    EXPECT_EQ(removeAdobeMetadataSegmentFromJPEGFile(in.c_str(), out.c_str()), 1);
    EXPECT_EQ(readFile(out), jpeg({jfifSegment(), exif}));
    // The XMP remover returns 0 when there is nothing to remove, not EXIF_NO_EXIF.
    EXPECT_EQ(removeAdobeMetadataSegmentFromJPEGFile(out.c_str(), out.c_str()), 0);
}

TEST(ExifEditing, TagsAndIfds)
{
    int result = 0;
    // Type 11 is refused with EXIF_ERR_TYPE and a count of 0 with EXIF_ERR_COUNT. 0xFFFFFFFF
    // rationals of 8 bytes each would need about 32 GB, so they give EXIF_ERR_MEMORY.
    EXPECT_EQ(createTagInfo(1, 11, 1, &result), nullptr);
    EXPECT_EQ(result, EXIF_ERR_TYPE);
    EXPECT_EQ(createTagInfo(1, EXIF_TYPE_SHORT, 0, &result), nullptr);
    EXPECT_EQ(result, EXIF_ERR_COUNT);
    EXPECT_EQ(createTagInfo(1, EXIF_TYPE_RATIONAL, 0xFFFFFFFF, &result), nullptr);
    EXPECT_EQ(result, EXIF_ERR_MEMORY);

    // Inserting into a null array creates one. A kind already present gives EXIF_ERR_EXISTS and
    // returns the same array.
    ExifIfdTable** array = insertIfdTableToIfdTableArray(nullptr, EXIF_IFD_0TH, &result);
    ASSERT_EQ(result, 0);
    ExifIfdTable** same = insertIfdTableToIfdTableArray(array, EXIF_IFD_0TH, &result);
    EXPECT_EQ(result, EXIF_ERR_EXISTS);
    EXPECT_EQ(same, array);

    ExifTagNode* orientation = createTagInfo(274, EXIF_TYPE_SHORT, 3, &result);
    ASSERT_NE(orientation, nullptr);
    // Setting a single number on a SHORT tag of count 3 succeeds and cuts its count to 1. An ASCII
    // tag refuses it and returns 0.
    EXPECT_EQ(setSingleNumDataToTag(orientation, 6), 1);
    EXPECT_EQ(orientation->count, 1u);
    ExifTagNode* text = asciiNode(270, "x");
    EXPECT_EQ(setSingleNumDataToTag(text, 6), 0);

    EXPECT_EQ(insertTagNodeToIfdTableArray(array, EXIF_IFD_0TH, nullptr), EXIF_ERR_ARGUMENT);
    // The array holds no GPS IFD, so this gives EXIF_ERR_NO_IFD. Inserting the same tag twice
    // gives EXIF_ERR_EXISTS.
    EXPECT_EQ(insertTagNodeToIfdTableArray(array, EXIF_IFD_GPS, orientation), EXIF_ERR_NO_IFD);
    EXPECT_EQ(insertTagNodeToIfdTableArray(array, EXIF_IFD_0TH, orientation), 0);
    EXPECT_EQ(insertTagNodeToIfdTableArray(array, EXIF_IFD_0TH, orientation), EXIF_ERR_EXISTS);
    EXPECT_EQ(insertTagNodeToIfdTableArray(array, EXIF_IFD_0TH, text), 0);
    EXPECT_EQ(array[0]->tagCount, 2);
    EXPECT_EQ(queryTagNodeIsExist(array, EXIF_IFD_0TH, 274), 1);
    // getTagInfo returns a copy distinct from the stored node, which the caller frees.
    ExifTagNode* copy = getTagInfo(array, EXIF_IFD_ANY, 274);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, getTagInfoFromIfd(array[0], 274));
    EXPECT_EQ(copy->numbers[0], 6u);
    freeTagInfo(copy);
    freeTagInfo(orientation);
    freeTagInfo(text);

    // The second removal finds nothing and returns 0. The tag that remains heads the list with no
    // `prev`.
    EXPECT_EQ(removeTagNodeFromIfdTableArray(array, EXIF_IFD_0TH, 274), 1);
    EXPECT_EQ(removeTagNodeFromIfdTableArray(array, EXIF_IFD_0TH, 274), 0);
    EXPECT_EQ(array[0]->tagCount, 1);
    EXPECT_EQ(array[0]->tags->tag, 270);
    EXPECT_EQ(array[0]->tags->prev, nullptr);

    unsigned size = 0;
    const uint8_t data[3] = {1, 2, 3};
    // Getting and setting a thumbnail both need a 1st IFD.
    EXPECT_EQ(getThumbnailDataOnIfdTableArray(array, &size, &result), nullptr);
    EXPECT_EQ(result, EXIF_ERR_NO_IFD);
    EXPECT_EQ(setThumbnailDataOnIfdTableArray(array, data, 3), EXIF_ERR_NO_IFD);
    array = insertIfdTableToIfdTableArray(array, EXIF_IFD_1ST, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(setThumbnailDataOnIfdTableArray(array, data, 3), 0);
    uint8_t* thumb = getThumbnailDataOnIfdTableArray(array, &size, &result);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(Bytes(thumb, thumb + size), Bytes(data, data + 3));
    free(thumb);
    // Setting the thumbnail also stores its length as a LONG, here 3.
    ExifTagNode* length = getTagInfo(array, EXIF_IFD_1ST, EXIF_TAG_THUMBNAIL_LENGTH);
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->type, EXIF_TYPE_LONG);
    EXPECT_EQ(length->numbers[0], 3u);
    freeTagInfo(length);

    // Removing the 0th IFD moves the 1st IFD to index 0, and the array stays null-terminated.
    EXPECT_EQ(removeIfdTableFromIfdTableArray(array, EXIF_IFD_0TH), 1);
    EXPECT_EQ(getIfdType(array[0]), EXIF_IFD_1ST);
    EXPECT_EQ(array[1], nullptr);
    freeIfdTableArray(array);
}

} // namespace
