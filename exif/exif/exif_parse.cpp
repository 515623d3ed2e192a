// Parsing the TIFF structure of the Exif segment into IFD tables.
//
// The whole segment is read into memory first; every value is taken only
// when its offset and size lie inside it, checked in 64-bit arithmetic, so
// no count or offset from the file can reach past the data or ask for a
// huge allocation.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "exif/exif_internal.h"
#include "kvt/regularfile.h"

using namespace exif_internal;

namespace {

// The TIFF data read from the file, with its size taken from what was actually read. Every offset
// stored in an entry counts from `data`.
struct Segment {
    const uint8_t* data; // starts at the TIFF header
    int64_t size;
    bool bigEndian;

    // The range [offset, offset + length) must lie inside the data. The sum is taken in 64 bits,
    // so a 32-bit offset from the file plus a length cannot wrap. With size 100, holds(96, 4) is
    // true and holds(97, 4) is false.
    bool holds(int64_t offset, int64_t length) const { return offset >= 0 && length >= 0 && offset + length <= size; }
};

// The node starts zeroed, with prev and next null, and carries the error mark. Only a value reader
// that succeeds clears it. So a value that is out of range, too large or without memory leaves the
// node in the list marked as unusable.
ExifTagNode* newNode(uint16_t tag, uint16_t type, uint32_t count)
{
    auto* node = static_cast<ExifTagNode*>(calloc(1, sizeof(ExifTagNode)));
    if (!node)
        return nullptr;
    node->tag = tag;
    node->type = type;
    node->count = count;
    node->error = 1; // cleared once a value has been read
    return node;
}

// Up to 4 bytes sit in the entry's own value field; longer data lies at the offset stored there.
// One extra byte is allocated and set to NUL, so ASCII data can be read as a C string. For
// example, count 3 holding "ab\0" is copied from the field itself.
void readBytesValue(const Segment& seg, const uint8_t* field, ExifTagNode* node)
{
    const uint32_t count = node->count;
    const uint8_t* src = field;
    if (count > 4) {
        const uint32_t offset = readU32(field, seg.bigEndian);
        if (!seg.holds(offset, count))
            return;
        src = seg.data + offset;
    }
    node->bytes = static_cast<uint8_t*>(malloc(size_t(count) + 1));
    if (!node->bytes)
        return;
    memcpy(node->bytes, src, count);
    node->bytes[count] = 0;
    node->error = 0;
}

// Each rational is two 32-bit words (8 bytes), which never fits the 4-byte field, so the value is
// always read at the offset. Count 3 means 6 words, and 24 bytes are checked against the segment.
// No size cap applies here beyond that check.
void readRationalValue(const Segment& seg, const uint8_t* field, ExifTagNode* node)
{
    const int64_t words = int64_t(node->count) * 2;
    const uint32_t offset = readU32(field, seg.bigEndian);
    if (!seg.holds(offset, words * 4))
        return;
    node->numbers = static_cast<uint32_t*>(malloc(size_t(words) * sizeof(uint32_t)));
    if (!node->numbers)
        return;
    for (int64_t i = 0; i < words; ++i)
        node->numbers[i] = readU32(seg.data + offset + 4 * i, seg.bigEndian);
    node->error = 0;
}

// The total is count × typeSize, so a SHORT with count 2 (4 bytes) is read from the field, and
// count 3 (6 bytes) from the offset. Above kMaxNumericBytes the node keeps its error mark. Every
// value is widened into a uint32 slot whatever its width. Signed types are kept as raw bits and
// are reinterpreted only when printed.
void readIntegerValue(const Segment& seg, const uint8_t* field, ExifTagNode* node)
{
    const uint32_t size = typeSize(node->type);
    const int64_t total = int64_t(node->count) * size;
    if (total > kMaxNumericBytes)
        return;
    const uint8_t* src = field;
    if (total > 4) {
        const uint32_t offset = readU32(field, seg.bigEndian);
        if (!seg.holds(offset, total))
            return;
        src = seg.data + offset;
    }
    node->numbers = static_cast<uint32_t*>(malloc(size_t(node->count) * sizeof(uint32_t)));
    if (!node->numbers)
        return;
    for (uint32_t i = 0; i < node->count; ++i) {
        const uint8_t* p = src + size_t(i) * size;
        node->numbers[i] = size == 1 ? *p : size == 2 ? readU16(p, seg.bigEndian) : readU32(p, seg.bigEndian);
    }
    node->error = 0;
}

// One 12-byte entry; null for a type that is skipped or without memory.
ExifTagNode* parseEntry(const Segment& seg, const uint8_t* entry, bool* outOfMemory)
{
    // An entry of unknown type is left out of the table entirely rather than kept with the error
    // mark.
    const uint16_t type = readU16(entry + 2, seg.bigEndian);
    if (typeSize(type) == 0)
        return nullptr;
    ExifTagNode* node = newNode(readU16(entry, seg.bigEndian), type, readU32(entry + 4, seg.bigEndian));
    if (!node) {
        *outOfMemory = true;
        return nullptr;
    }
    // A zero-count entry keeps the error mark set by newNode, so lookups treat it as having no
    // value.
    if (node->count == 0)
        return node;
    const uint8_t* field = entry + 8;
    if (isByteType(type))
        readBytesValue(seg, field, node);
    else if (isRationalType(type))
        readRationalValue(seg, field, node);
    else
        readIntegerValue(seg, field, node);
    return node;
}

// Both the offset and the length tags must carry a value, and a zero for either means there is no
// thumbnail. The bytes are copied because the segment buffer belongs to parseSegment and is
// released when it returns. thumbnailSize is set only after the copy succeeds.
void readThumbnail(const Segment& seg, ExifIfdTable* table)
{
    uint32_t offset = 0, length = 0;
    if (!firstNumber(getTagInfoFromIfd(table, EXIF_TAG_THUMBNAIL_OFFSET), &offset)
        || !firstNumber(getTagInfoFromIfd(table, EXIF_TAG_THUMBNAIL_LENGTH), &length))
        return;
    if (offset == 0 || length == 0 || !seg.holds(offset, length))
        return;
    table->thumbnail = static_cast<uint8_t*>(malloc(length));
    if (!table->thumbnail)
        return;
    memcpy(table->thumbnail, seg.data + offset, length);
    table->thumbnailSize = length;
}

// An IFD is a 16-bit entry count followed by 12 bytes per entry. Only the 0th IFD's 4-byte
// next-IFD offset is read, so only that kind requires those bytes. For example, offset 8 with 3
// entries gives entriesEnd 46, and the 0th IFD needs bytes up to 50.
ExifIfdTable* parseIfd(const Segment& seg, uint32_t offset, ExifIfdKind kind)
{
    if (!seg.holds(offset, 2))
        return nullptr;
    const uint16_t entries = readU16(seg.data + offset, seg.bigEndian);
    const int64_t entriesEnd = int64_t(offset) + 2 + 12 * int64_t(entries);
    if (!seg.holds(entriesEnd, kind == EXIF_IFD_0TH ? 4 : 0))
        return nullptr;

    auto* table = static_cast<ExifIfdTable*>(calloc(1, sizeof(ExifIfdTable)));
    if (!table)
        return nullptr;
    table->kind = kind;
    // This keeps the count stored in the file, even though entries of unknown type are skipped
    // below.
    table->tagCount = entries;
    if (kind == EXIF_IFD_0TH)
        table->nextIfdOffset = readU32(seg.data + entriesEnd, seg.bigEndian);

    ExifTagNode* last = nullptr;
    for (uint16_t i = 0; i < entries; ++i) {
        bool outOfMemory = false;
        ExifTagNode* node = parseEntry(seg, seg.data + offset + 2 + 12 * size_t(i), &outOfMemory);
        // A failed allocation discards the whole table, and the caller sees it the same way as a
        // malformed IFD.
        if (outOfMemory)
            return freeTable(table), nullptr;
        if (!node)
            continue;
        node->prev = last;
        (last ? last->next : table->tags) = node;
        last = node;
    }
    if (kind == EXIF_IFD_1ST)
        readThumbnail(seg, table);
    return table;
}

// Used only to name the IFD in verbose error messages.
const char* ifdLabel(ExifIfdKind kind)
{
    switch (kind) {
    case EXIF_IFD_0TH: return "0th";
    case EXIF_IFD_1ST: return "1st";
    case EXIF_IFD_EXIF: return "Exif";
    case EXIF_IFD_GPS: return "GPS";
    case EXIF_IFD_INTEROP: return "Interoperability";
    default: return "";
    }
}

// Parses the IFD that `pointerTag` of `from` leads to, when it has one.
// Returns false only when an IFD was there and failed to parse.
bool followPointer(const Segment& seg, ExifIfdTable* from, uint16_t pointerTag, ExifIfdKind kind,
                   std::vector<ExifIfdTable*>* tables)
{
    // A missing pointer tag, a pointer without a usable value, or offset 0 all count as "no such
    // IFD", not as a failure.
    uint32_t offset = 0;
    if (!firstNumber(getTagInfoFromIfd(from, pointerTag), &offset) || offset == 0)
        return true;
    ExifIfdTable* table = parseIfd(seg, offset, kind);
    if (!table) {
        if (state.verbose)
            printf("critical error in %s IFD\n", ifdLabel(kind));
        return false;
    }
    tables->push_back(table);
    return true;
}

ExifIfdTable** parseSegment(FILE* fp, int* result)
{
    // header.length covers the 2 length bytes and "Exif\0\0" before the TIFF header, so length
    // 1000 leaves 992 bytes. init already rejected lengths below 16, so this is at least 8.
    const int64_t tiffSize = int64_t(state.header.length) - (kTiffStartInSegment - 2);
    std::vector<uint8_t> bytes(static_cast<size_t>(tiffSize));
    if (fseek(fp, long(state.app1StartOffset + kTiffStartInSegment), SEEK_SET) != 0) {
        *result = EXIF_ERR_READ;
        return nullptr;
    }
    // A file cut short keeps what it holds; the entries beyond get the error mark.
    const Segment seg {bytes.data(), int64_t(fread(bytes.data(), 1, bytes.size(), fp)), state.header.bigEndian};

    if (state.verbose) {
        const uint16_t probe = 1;
        // The host is little-endian when the first byte of the 16-bit value 1 in memory is 1.
        const bool hostLittle = *reinterpret_cast<const uint8_t*>(&probe) == 1;
        printf("system: %s-endian\n  data: %s-endian\n", hostLittle ? "little" : "big",
               seg.bigEndian ? "big" : "little");
    }

    // Only a failed 0th IFD is fatal. A later IFD that fails sets ok to false, while the tables
    // already parsed are kept.
    ExifIfdTable* ifd0 = parseIfd(seg, state.header.ifd0Offset, EXIF_IFD_0TH);
    if (!ifd0) {
        if (state.verbose)
            printf("critical error in %s IFD\n", ifdLabel(EXIF_IFD_0TH));
        *result = EXIF_ERR_IFD;
        return nullptr;
    }
    std::vector<ExifIfdTable*> tables {ifd0};
    bool ok = true;
    // The Interoperability pointer is followed only when the Exif IFD was just added, which makes
    // tables.back() that table.
    const size_t before = tables.size();
    if (!followPointer(seg, ifd0, EXIF_TAG_EXIF_IFD_POINTER, EXIF_IFD_EXIF, &tables))
        ok = false;
    if (tables.size() > before
        && !followPointer(seg, tables.back(), EXIF_TAG_INTEROP_IFD_POINTER, EXIF_IFD_INTEROP, &tables))
        ok = false;
    if (!followPointer(seg, ifd0, EXIF_TAG_GPS_IFD_POINTER, EXIF_IFD_GPS, &tables))
        ok = false;
    if (ifd0->nextIfdOffset != 0) {
        ExifIfdTable* ifd1 = parseIfd(seg, ifd0->nextIfdOffset, EXIF_IFD_1ST);
        if (ifd1) {
            tables.push_back(ifd1);
        } else {
            if (state.verbose)
                printf("critical error in %s IFD\n", ifdLabel(EXIF_IFD_1ST));
            ok = false;
        }
    }

    // The array ends with a null slot, which is why one extra slot is allocated. The tables appear
    // in the order 0th, Exif, Interoperability, GPS, 1st, for those present.
    auto** array = static_cast<ExifIfdTable**>(calloc(tables.size() + 1, sizeof(ExifIfdTable*)));
    if (!array) {
        for (ExifIfdTable* t : tables)
            freeTable(t);
        *result = EXIF_ERR_MEMORY;
        return nullptr;
    }
    for (size_t i = 0; i < tables.size(); ++i)
        array[i] = tables[i];
    *result = ok ? int(tables.size()) : EXIF_ERR_IFD;
    return array;
}

} // namespace

// `result` may be null. When the file has no Exif segment, init gives 0, so `result` is 0 and the
// return is null. A non-null array is freed with freeIfdTableArray.
ExifIfdTable** createIfdTableArray(const char* path, int* result)
{
    int ignored = 0;
    if (!result)
        result = &ignored;
    if (!path) {
        *result = EXIF_ERR_ARGUMENT;
        return nullptr;
    }
    FILE* fp = kvtOpenRegularFile(path);
    if (!fp) {
        *result = EXIF_ERR_READ;
        return nullptr;
    }
    ExifIfdTable** array = nullptr;
    *result = init(fp);
    if (*result > 0)
        array = parseSegment(fp, result);
    fclose(fp);
    return array;
}
