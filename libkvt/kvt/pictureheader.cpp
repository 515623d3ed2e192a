#include "kvt/pictureheader.h"

#include "kvt/netpbm.h"
#include "kvt/textheader.h"

#include <sys/types.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Random and sequential reads of a file whose size is known.
class FileBytes {
public:
    explicit FileBytes(FILE* fp)
        : mFile(fp)
    {
        if (fp && fseeko(fp, 0, SEEK_END) == 0)
            mSize = ftello(fp);
    }

    int64_t size() const { return mSize; }

    // The n bytes at `at`; false when they are not all in the file.
    bool read(int64_t at, void* out, int64_t n)
    {
        return at >= 0 && n >= 0 && n <= mSize - at && seek(at) && std::fread(out, 1, size_t(n), mFile) == size_t(n);
    }
    // Unsigned integers at `at`, in either byte order; 0 past the end.
    uint64_t number(int64_t at, int bytes, bool bigEndian)
    {
        unsigned char b[8] = {};
        if (bytes > 8 || !read(at, b, bytes))
            return 0;
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= uint64_t(b[i]) << 8 * (bigEndian ? bytes - 1 - i : i);
        return value;
    }
    uint64_t be(int64_t at, int bytes) { return number(at, bytes, true); }
    uint64_t le(int64_t at, int bytes) { return number(at, bytes, false); }

    bool seek(int64_t at) { return at >= 0 && at <= mSize && fseeko(mFile, at, SEEK_SET) == 0; }
    // The next byte of a sequential read, -1 at the end.
    int next() { return std::fgetc(mFile); }
    int64_t tell() { return ftello(mFile); }

private:
    FILE* mFile;
    int64_t mSize = -1;
};

KvtPictureHeader damaged()
{
    KvtPictureHeader header;
    header.known = true;
    return header;
}

KvtPictureHeader sizedAs(int64_t width, int64_t height)
{
    KvtPictureHeader header = damaged();
    if (width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX) {
        header.width = width;
        header.height = height;
    }
    return header;
}

// JPEG: markers from after SOI up to the first start of frame, which holds
// height and width. As libjpeg does, bytes before a marker's FF are skipped.
bool isStartOfFrame(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

KvtPictureHeader jpegSize(FileBytes& file)
{
    if (!file.seek(2))
        return damaged();
    for (;;) {
        int marker = file.next();
        if (marker < 0)
            return damaged();
        if (marker != 0xFF)
            continue;
        do
            marker = file.next();
        while (marker == 0xFF);
        // A stuffed zero, TEM, RSTn and SOI stand alone without a length.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        // EOI, the first scan or the end of the file before any frame.
        if (marker < 0 || marker == 0xD9 || marker == 0xDA)
            return damaged();
        const int64_t segment = file.tell();
        const int64_t length = int64_t(file.be(segment, 2));
        if (length < 2)
            return damaged();
        if (isStartOfFrame(marker))
            return length < 8 ? damaged() : sizedAs(file.be(segment + 5, 2), file.be(segment + 3, 2));
        if (!file.seek(segment + length))
            return damaged();
    }
}

// PNG: IHDR comes first, after the signature.
KvtPictureHeader pngSize(FileBytes& file)
{
    char type[4];
    if (!file.read(12, type, 4) || std::memcmp(type, "IHDR", 4) != 0)
        return damaged();
    return sizedAs(file.be(16, 4), file.be(20, 4));
}

// BMP: the info header after the 14-byte file header; the OS/2 one of 12
// bytes has 16-bit sizes, the others 32-bit ones, a negative height meaning
// rows stored top down.
KvtPictureHeader bmpSize(FileBytes& file)
{
    const uint64_t infoBytes = file.le(14, 4);
    if (infoBytes == 12)
        return sizedAs(file.le(18, 2), file.le(20, 2));
    if (infoBytes < 36)
        return damaged();
    const auto width = int32_t(uint32_t(file.le(18, 4)));
    const auto height = int32_t(uint32_t(file.le(22, 4)));
    return sizedAs(width, height < 0 ? -int64_t(height) : height);
}

// TIFF and BigTIFF: ImageWidth (256) and ImageLength (257) of the first
// directory, read as libtiff reads them: the first entry of each tag counts
// and later ones are ignored, whatever their order; one value of an
// unsigned or signed integer type (LONG8 and SLONG8 in BigTIFF alone), not
// negative. libtiff takes no directory of more than 4096 entries for a real
// one.
constexpr uint64_t kMaxTiffEntries = 4096;

// The value of a one-value TIFF entry of an integer type; -1 for any other
// entry.
int64_t tiffInteger(FileBytes& file, int64_t entry, bool big, bool bigEndian)
{
    const uint64_t type = file.number(entry + 2, 2, bigEndian);
    const uint64_t count = file.number(entry + 4, big ? 8 : 4, bigEndian);
    const int64_t value = entry + (big ? 12 : 8);
    if (count != 1)
        return -1;
    switch (type) {
    case 1: return int64_t(file.number(value, 1, bigEndian)); // BYTE
    case 6: return int8_t(file.number(value, 1, bigEndian)); // SBYTE
    case 3: return int64_t(file.number(value, 2, bigEndian)); // SHORT
    case 8: return int16_t(file.number(value, 2, bigEndian)); // SSHORT
    case 4: return int64_t(file.number(value, 4, bigEndian)); // LONG
    case 9: return int32_t(file.number(value, 4, bigEndian)); // SLONG
    case 16: // LONG8
    case 17: { // SLONG8
        if (!big)
            return -1;
        const uint64_t read = file.number(value, 8, bigEndian);
        return read > uint64_t(INT64_MAX) ? -1 : int64_t(read);
    }
    default: return -1;
    }
}

KvtPictureHeader tiffSize(FileBytes& file, bool bigEndian)
{
    const bool big = file.number(2, 2, bigEndian) == 43;
    if (big && (file.number(4, 2, bigEndian) != 8 || file.number(6, 2, bigEndian) != 0))
        return damaged();
    const int countBytes = big ? 8 : 2;
    const int entryBytes = big ? 20 : 12;
    const int64_t directory = int64_t(big ? file.number(8, 8, bigEndian) : file.number(4, 4, bigEndian));
    if (directory < 8 || directory > file.size() - countBytes)
        return damaged();
    const uint64_t entries = file.number(directory, countBytes, bigEndian);
    const int64_t first = directory + countBytes;
    if (entries > kMaxTiffEntries || entries > uint64_t(file.size() - first) / entryBytes)
        return damaged();
    int64_t size[2] = {0, 0};
    for (uint64_t i = 0; i < entries && !(size[0] && size[1]); ++i) {
        const int64_t entry = first + int64_t(i) * entryBytes;
        const uint64_t tag = file.number(entry, 2, bigEndian);
        if ((tag != 256 && tag != 257) || size[tag - 256])
            continue;
        const int64_t value = tiffInteger(file, entry, big, bigEndian);
        if (value <= 0 || value > INT32_MAX)
            return damaged();
        size[tag - 256] = value;
    }
    return sizedAs(size[0], size[1]);
}

// WebP: the first chunk after "RIFF" size "WEBP": a lossy frame (14-bit
// sizes after its start code), a lossless one (14-bit sizes less one) or
// the extended header (24-bit canvas sizes less one).
KvtPictureHeader webpSize(FileBytes& file)
{
    char chunk[4];
    if (file.size() < 30 || !file.read(12, chunk, 4))
        return damaged();
    if (std::memcmp(chunk, "VP8 ", 4) == 0) {
        const unsigned char startCode[3] = {0x9D, 0x01, 0x2A};
        unsigned char code[3];
        if (!file.read(23, code, 3) || std::memcmp(code, startCode, 3) != 0)
            return damaged();
        return sizedAs(file.le(26, 2) & 0x3FFF, file.le(28, 2) & 0x3FFF);
    }
    if (std::memcmp(chunk, "VP8L", 4) == 0) {
        if (file.le(20, 1) != 0x2F)
            return damaged();
        const uint64_t sizes = file.le(21, 4);
        return sizedAs((sizes & 0x3FFF) + 1, (sizes >> 14 & 0x3FFF) + 1);
    }
    if (std::memcmp(chunk, "VP8X", 4) == 0)
        return sizedAs(int64_t(file.le(24, 3)) + 1, int64_t(file.le(27, 3)) + 1);
    return damaged();
}

// JPEG 2000 codestream: SIZ follows SOC and holds the reference grid's
// extent and the picture's offset on it.
KvtPictureHeader codestreamSize(FileBytes& file, int64_t at)
{
    const unsigned char socSiz[4] = {0xFF, 0x4F, 0xFF, 0x51};
    unsigned char markers[4];
    if (!file.read(at, markers, 4) || std::memcmp(markers, socSiz, 4) != 0 || file.size() - at < 24)
        return damaged();
    const auto width = int64_t(file.be(at + 8, 4)) - int64_t(file.be(at + 16, 4));
    const auto height = int64_t(file.be(at + 12, 4)) - int64_t(file.be(at + 20, 4));
    return sizedAs(width, height);
}

// JP2: top-level boxes up to the codestream box "jp2c"; a box length of 1
// is followed by a 64-bit length, 0 runs to the end of the file.
KvtPictureHeader jp2Size(FileBytes& file)
{
    for (int64_t at = 0; at <= file.size() - 8;) {
        int64_t length = int64_t(file.be(at, 4));
        int64_t header = 8;
        if (length == 1) {
            const uint64_t longLength = file.be(at + 8, 8);
            length = longLength > uint64_t(INT64_MAX) ? -1 : int64_t(longLength);
            header = 16;
        } else if (length == 0) {
            length = file.size() - at;
        }
        if (length < header || length > file.size() - at)
            return damaged();
        char type[4];
        if (!file.read(at + 4, type, 4))
            return damaged();
        if (std::memcmp(type, "jp2c", 4) == 0)
            return codestreamSize(file, at + header);
        at += length;
    }
    return damaged();
}

// The start of a text header: no reader of one looks further.
std::vector<unsigned char> textStart(FileBytes& file)
{
    std::vector<unsigned char> bytes(size_t(std::min<int64_t>(file.size(), kvtMaxTextHeaderBytes)));
    if (!file.read(0, bytes.data(), int64_t(bytes.size())))
        bytes.clear();
    return bytes;
}

// The PBM family, PAM and PFM, read by the code that decodes them.
KvtPictureHeader netpbmSize(FileBytes& file)
{
    const std::vector<unsigned char> bytes = textStart(file);
    const KvtNetpbmHeader header = kvtReadNetpbmHeader(bytes.data(), bytes.size());
    return sizedAs(header.width, header.height);
}

// Radiance HDR: lines of settings up to a blank one, then "-Y height +X width".
KvtPictureHeader hdrSize(FileBytes& file)
{
    const std::vector<unsigned char> bytes = textStart(file);
    KvtTextHeader text(bytes.data(), bytes.size(), 0);
    while (!text.atEnd() && !text.line().empty()) { }
    if (text.atEnd() || text.word(false) != "-Y")
        return damaged();
    const int64_t height = KvtTextHeader::number(text.word(false));
    if (text.word(false) != "+X")
        return damaged();
    return sizedAs(KvtTextHeader::number(text.word(false)), height);
}

bool startsWith(const unsigned char* bytes, size_t count, const char* signature, size_t length)
{
    return count >= length && std::memcmp(bytes, signature, length) == 0;
}

} // namespace

KvtPictureHeader kvtReadPictureHeader(FILE* fp)
{
    if (!fp)
        return KvtPictureHeader();
    FileBytes file(fp);
    unsigned char sig[12] = {};
    const size_t count = size_t(std::min<int64_t>(file.size(), 12));
    if (file.size() < 0 || !file.read(0, sig, int64_t(count)))
        return KvtPictureHeader();
    const auto named = [](KvtPictureHeader header, const char* format) {
        header.format = format;
        return header;
    };

    if (startsWith(sig, count, "\xFF\xD8\xFF", 3))
        return named(jpegSize(file), "JPEG");
    if (startsWith(sig, count, "\x89PNG\r\n\x1A\n", 8))
        return named(pngSize(file), "PNG");
    if (startsWith(sig, count, "BM", 2))
        return named(bmpSize(file), "BMP");
    if (startsWith(sig, count, "II*\0", 4) || startsWith(sig, count, "II+\0", 4))
        return named(tiffSize(file, false), "TIFF");
    if (startsWith(sig, count, "MM\0*", 4) || startsWith(sig, count, "MM\0+", 4))
        return named(tiffSize(file, true), "TIFF");
    if (startsWith(sig, count, "RIFF", 4) && count >= 12 && std::memcmp(sig + 8, "WEBP", 4) == 0)
        return named(webpSize(file), "WebP");
    if (startsWith(sig, count, "\0\0\0\x0CjP  \r\n\x87\n", 12))
        return named(jp2Size(file), "JPEG 2000");
    if (startsWith(sig, count, "\xFF\x4F\xFF\x51", 4))
        return named(codestreamSize(file, 0), "JPEG 2000");
    if (kvtIsNetpbm(sig, count)) {
        static const char* const kNames[] = {"PBM", "PGM", "PPM", "PBM", "PGM", "PPM", "PAM"};
        return named(netpbmSize(file), sig[1] == 'F' || sig[1] == 'f' ? "PFM" : kNames[sig[1] - '1']);
    }
    if (startsWith(sig, count, "\x59\xA6\x6A\x95", 4))
        return named(sizedAs(file.be(4, 4), file.be(8, 4)), "Sun raster");
    if (startsWith(sig, count, "#?RGBE", 6) || startsWith(sig, count, "#?RADIANCE", 10))
        return named(hdrSize(file), "Radiance HDR");
    return KvtPictureHeader();
}
