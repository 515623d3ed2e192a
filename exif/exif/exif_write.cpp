// Writing JPEG files with their Exif segment rebuilt or removed.
//
// The input is read whole, the new file is written beside the output under
// a temporary name and renamed into place only when complete: input and
// output may be the same file, and a failure never leaves a half-written
// picture behind.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exif/exif_internal.h"
#include "kvt/regularfile.h"

using namespace exif_internal;

namespace {

using Bytes = std::vector<uint8_t>;

// The XMP packet's APP1 identifier starts with this namespace.
const char kXmpNamespace[] = "http://ns.adobe.com/xap/1.0/";
constexpr size_t kXmpComparedBytes = 24;

bool readWhole(FILE* fp, Bytes* bytes)
{
    if (fseek(fp, 0, SEEK_SET) != 0)
        return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, fp)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + n);
    return !ferror(fp);
}

int writeAtomically(const char* out, const Bytes& head, const Bytes& middle, const Bytes& tail)
{
    std::string temp = std::string(out) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return EXIF_ERR_WRITE;
    struct stat existing { };
    mode_t mode;
    if (stat(out, &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(fd, mode) == 0;
    for (const Bytes* part : {&head, &middle, &tail}) {
        size_t done = 0;
        while (ok && done < part->size()) {
            const ssize_t n = write(fd, part->data() + done, part->size() - done);
            ok = n > 0;
            if (ok)
                done += size_t(n);
        }
    }
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), out) == 0)
        return 1;
    unlink(temp.c_str());
    return EXIF_ERR_WRITE;
}

// Writes `file` with `length` bytes at `at` replaced by `insertion`.
int writeSpliced(const char* out, const Bytes& file, size_t at, size_t length, const Bytes& insertion)
{
    at = std::min(at, file.size());
    const size_t resume = std::min(file.size(), at + length);
    return writeAtomically(out, Bytes(file.begin(), file.begin() + long(at)), insertion,
                           Bytes(file.begin() + long(resume), file.end()));
}

// Opens `in`, finds the APP1 segment with identifier `id` and reads the
// whole file. Returns 1 with the segment's offset and full length, 0 when
// there is none, or a negative code.
int locateSegment(const char* in, const char* id, size_t idLength, Bytes* file, size_t* offset, size_t* length)
{
    FILE* fp = kvtOpenRegularFile(in);
    if (!fp)
        return EXIF_ERR_READ;
    int result = 1;
    const int64_t start = getApp1StartOffset(fp, id, idLength);
    uint8_t lengthBytes[2];
    if (start <= 0) {
        result = int(start);
    } else if (fseek(fp, long(start + 2), SEEK_SET) != 0 || fread(lengthBytes, 1, 2, fp) != 2 || !readWhole(fp, file)) {
        result = EXIF_ERR_READ;
    } else {
        *offset = size_t(start);
        *length = 2 + size_t(readU16(lengthBytes, true));
    }
    fclose(fp);
    return result;
}

// --- Rebuilding the segment ---

struct OutEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    Bytes data; // the value in the output's byte order
    ExifIfdTable* target; // a pointer entry: the IFD it leads to
    bool thumbnailOffset; // the 1st IFD's JPEGInterchangeFormat
};

struct OutIfd {
    ExifIfdTable* table;
    std::vector<OutEntry> entries;
    uint32_t offset;
    uint32_t size;
};

size_t padded(size_t n)
{
    return n + (n & 1);
}

Bytes valueBytes(const ExifTagNode* node, bool big)
{
    const uint32_t size = typeSize(node->type);
    Bytes data(size_t(node->count) * size);
    if (isByteType(node->type)) {
        memcpy(data.data(), node->bytes, node->count);
        return data;
    }
    const uint32_t words = isRationalType(node->type) ? node->count * 2 : node->count;
    const uint32_t wordSize = isRationalType(node->type) ? 4 : size;
    for (uint32_t i = 0; i < words; ++i) {
        uint8_t* p = data.data() + size_t(i) * wordSize;
        if (wordSize == 1)
            *p = uint8_t(node->numbers[i]);
        else if (wordSize == 2)
            writeU16(p, uint16_t(node->numbers[i]), big);
        else
            writeU32(p, node->numbers[i], big);
    }
    return data;
}

bool isWritable(const ExifTagNode* node)
{
    return !node->error && node->count > 0 && typeSize(node->type) != 0
        && (isByteType(node->type) ? node->bytes != nullptr : node->numbers != nullptr);
}

OutEntry pointerEntry(uint16_t tag, ExifIfdTable* target)
{
    return {tag, EXIF_TYPE_LONG, 1, Bytes(4), target, false};
}

// The entries of `table` as they will be written, sorted by tag. Pointers
// and the thumbnail's place are set by the layout, so the stored ones are
// dropped and written anew for the IFDs and data actually present.
std::vector<OutEntry> entriesOf(ExifIfdTable* table, ExifIfdTable** array, bool big)
{
    std::vector<OutEntry> entries;
    for (const ExifTagNode* node = table->tags; node; node = node->next) {
        const bool isPointer = node->tag == EXIF_TAG_EXIF_IFD_POINTER || node->tag == EXIF_TAG_GPS_IFD_POINTER
            || node->tag == EXIF_TAG_INTEROP_IFD_POINTER;
        const bool isThumbnailTag = node->tag == EXIF_TAG_THUMBNAIL_OFFSET || node->tag == EXIF_TAG_THUMBNAIL_LENGTH;
        if ((table->kind != EXIF_IFD_GPS && table->kind != EXIF_IFD_INTEROP && isPointer)
            || (table->kind == EXIF_IFD_1ST && isThumbnailTag) || !isWritable(node))
            continue;
        entries.push_back({node->tag, node->type, node->count, valueBytes(node, big), nullptr, false});
    }
    if (table->kind == EXIF_IFD_0TH) {
        if (ExifIfdTable* exif = findTable(array, EXIF_IFD_EXIF))
            entries.push_back(pointerEntry(EXIF_TAG_EXIF_IFD_POINTER, exif));
        if (ExifIfdTable* gps = findTable(array, EXIF_IFD_GPS))
            entries.push_back(pointerEntry(EXIF_TAG_GPS_IFD_POINTER, gps));
    } else if (table->kind == EXIF_IFD_EXIF) {
        if (ExifIfdTable* interop = findTable(array, EXIF_IFD_INTEROP))
            entries.push_back(pointerEntry(EXIF_TAG_INTEROP_IFD_POINTER, interop));
    } else if (table->kind == EXIF_IFD_1ST && table->thumbnail && table->thumbnailSize > 0) {
        OutEntry offset = pointerEntry(EXIF_TAG_THUMBNAIL_OFFSET, nullptr);
        offset.thumbnailOffset = true;
        entries.push_back(offset);
        entries.push_back({EXIF_TAG_THUMBNAIL_LENGTH, EXIF_TYPE_LONG, 1, Bytes(4), nullptr, false});
        writeU32(entries.back().data.data(), table->thumbnailSize, big);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const OutEntry& a, const OutEntry& b) { return a.tag < b.tag; });
    return entries;
}

// The APP1 segment for `array`, or an empty result when it cannot be built,
// would leave an IFD unreachable or would not fit a segment's 16-bit length.
Bytes buildSegment(ExifIfdTable** array, bool big)
{
    std::vector<OutIfd> ifds;
    for (int kind : {EXIF_IFD_0TH, EXIF_IFD_EXIF, EXIF_IFD_INTEROP, EXIF_IFD_GPS, EXIF_IFD_1ST}) {
        ExifIfdTable* table = findTable(array, kind);
        if (table)
            ifds.push_back({table, entriesOf(table, array, big), 0, 0});
    }
    // The Interoperability IFD is reached only through the Exif IFD's pointer:
    // without an Exif IFD it would be dropped without a word.
    if (ifds.empty() || ifds[0].table->kind != EXIF_IFD_0TH
        || (findTable(array, EXIF_IFD_INTEROP) && !findTable(array, EXIF_IFD_EXIF)))
        return {};

    // Layout: TIFF header, then each IFD followed by its values, then the
    // thumbnail. Offsets count from the TIFF header and stay even.
    int64_t at = 8;
    for (OutIfd& ifd : ifds) {
        if (ifd.entries.size() > UINT16_MAX)
            return {};
        int64_t size = 2 + 12 * int64_t(ifd.entries.size()) + 4;
        for (const OutEntry& e : ifd.entries)
            if (e.data.size() > 4)
                size += int64_t(padded(e.data.size()));
        ifd.offset = uint32_t(at);
        ifd.size = uint32_t(size);
        at += size;
        if (at > kMaxSegmentLength)
            return {};
    }
    const ExifIfdTable* ifd1 = findTable(array, EXIF_IFD_1ST);
    const bool hasThumbnail = ifd1 && ifd1->thumbnail && ifd1->thumbnailSize > 0;
    const int64_t thumbnailOffset = at;
    if (hasThumbnail)
        at += ifd1->thumbnailSize;
    const int64_t segmentLength = 2 + 6 + at;
    if (segmentLength > kMaxSegmentLength)
        return {};

    Bytes tiff(size_t(at), 0);
    tiff[0] = tiff[1] = big ? 'M' : 'I';
    writeU16(&tiff[2], 42, big);
    writeU32(&tiff[4], 8, big);
    for (OutIfd& ifd : ifds) {
        ifd.table->offset = uint16_t(ifd.offset);
        ifd.table->length = uint16_t(ifd.size);
        uint8_t* p = &tiff[ifd.offset];
        size_t dataAt = ifd.offset + 2 + 12 * ifd.entries.size() + 4;
        writeU16(p, uint16_t(ifd.entries.size()), big);
        p += 2;
        for (OutEntry& e : ifd.entries) {
            for (const OutIfd& other : ifds)
                if (e.target && other.table == e.target)
                    writeU32(e.data.data(), other.offset, big);
            if (e.thumbnailOffset)
                writeU32(e.data.data(), uint32_t(thumbnailOffset), big);
            writeU16(p, e.tag, big);
            writeU16(p + 2, e.type, big);
            writeU32(p + 4, e.count, big);
            if (e.data.size() <= 4) {
                std::copy(e.data.begin(), e.data.end(), p + 8);
            } else {
                writeU32(p + 8, uint32_t(dataAt), big);
                std::copy(e.data.begin(), e.data.end(), tiff.begin() + long(dataAt));
                dataAt += padded(e.data.size());
            }
            p += 12;
        }
        const bool linksTo1st = ifd.table->kind == EXIF_IFD_0TH && ifd1;
        uint32_t next = 0;
        for (const OutIfd& other : ifds)
            if (linksTo1st && other.table == ifd1)
                next = other.offset;
        writeU32(p, next, big);
    }
    if (hasThumbnail)
        std::copy(ifd1->thumbnail, ifd1->thumbnail + ifd1->thumbnailSize, tiff.begin() + long(thumbnailOffset));

    Bytes segment {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    writeU16(&segment[2], uint16_t(segmentLength), true);
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    return segment;
}

} // namespace

int removeExifSegmentFromJPEGFile(const char* in, const char* out)
{
    if (!in || !out)
        return EXIF_ERR_ARGUMENT;
    FILE* fp = kvtOpenRegularFile(in);
    if (!fp)
        return EXIF_ERR_READ;
    Bytes file;
    const int result = init(fp);
    const bool read = result > 0 && readWhole(fp, &file);
    fclose(fp);
    if (result <= 0)
        return result;
    if (!read)
        return EXIF_ERR_READ;
    const int written = writeSpliced(out, file, size_t(state.app1StartOffset), 2 + size_t(state.header.length), {});
    return written < 0 ? written : result;
}

int removeAdobeMetadataSegmentFromJPEGFile(const char* in, const char* out)
{
    if (!in || !out)
        return EXIF_ERR_ARGUMENT;
    Bytes file;
    size_t offset = 0, length = 0;
    const int result = locateSegment(in, kXmpNamespace, kXmpComparedBytes, &file, &offset, &length);
    if (result <= 0)
        return result;
    return writeSpliced(out, file, offset, length, {});
}

int updateExifSegmentInJPEGFile(const char* in, const char* out, ExifIfdTable** array)
{
    if (!in || !out || !array)
        return EXIF_ERR_ARGUMENT;
    FILE* fp = kvtOpenRegularFile(in);
    if (!fp)
        return EXIF_ERR_READ;
    Bytes file;
    const int found = init(fp);
    const bool read = found >= 0 && readWhole(fp, &file);
    fclose(fp);
    if (found < 0)
        return found;
    if (!read)
        return EXIF_ERR_READ;

    size_t at = 0, replaced = 0;
    if (found > 0) {
        at = size_t(state.app1StartOffset);
        replaced = 2 + size_t(state.header.length);
    } else if (state.jpegDQTOffset > 0) {
        // A file without Exif gets its segment in front of the image data.
        at = size_t(state.jpegDQTOffset);
    } else {
        return EXIF_ERR_FAILED;
    }
    const Bytes segment = buildSegment(array, state.header.bigEndian);
    if (segment.empty())
        return EXIF_ERR_FAILED;
    return writeSpliced(out, file, at, replaced, segment);
}
