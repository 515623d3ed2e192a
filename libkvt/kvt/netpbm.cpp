/*
 * Decodes the PBM, PGM, PPM, PAM and PFM formats from memory into 8-bit BGR. kindOf classifies the
 * signature. readHeader parses the text header through KvtTextHeader, handing P7 to pamHeader, and
 * yields a KvtNetpbmHeader whose data offset marks the first sample. kvtDecodeNetpbm checks the
 * size limits and a minimum byte count, then allocates the picture, which decodeFloats or
 * decodeSamples fills. decodeSamples takes plain numbers through PlainReader and raw bytes through
 * a moving pointer, and both go through the Codes lookup table. kvtReadNetpbmHeader calls the same
 * readHeader, so the header reader and the decoder always agree on the size.
 */
#include "kvt/netpbm.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <opencv2/core.hpp>

#include "kvt/textheader.h"

namespace {

// P2/P3 and P5/P6 share a kind because the depth in the header tells them apart, and PF/Pf share
// one for the same reason.
enum class Kind { None, PlainBits, PlainSamples, RawBits, RawSamples, Pam, Floats };

Kind kindOf(const unsigned char* data, size_t size)
{
    // A blank must follow the two signature characters, so "P10" or "P6x" gives None.
    if (!data || size < 3 || data[0] != 'P' || !std::isspace(data[2]))
        return Kind::None;
    switch (data[1]) {
    case '1': return Kind::PlainBits;
    case '2':
    case '3': return Kind::PlainSamples;
    case '4': return Kind::RawBits;
    case '5':
    case '6': return Kind::RawSamples;
    case '7': return Kind::Pam;
    case 'F':
    case 'f': return Kind::Floats;
    default: return Kind::None;
    }
}

// Besides rejecting zero or negative sizes, this keeps each side within the int that cv::Mat
// dimensions take.
bool validSize(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX;
}

// A PFM scale: a decimal number, whose sign gives the byte order.
bool readScale(const std::string& word, bool& littleEndian)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    const double scale = std::strtod(word.c_str(), &end);
    // The whole word must parse, so "1.0x" fails because end stops short of the terminator;
    // infinity and NaN fail too.
    if (*end != '\0' || !std::isfinite(scale))
        return false;
    littleEndian = scale < 0;
    return true;
}

KvtNetpbmHeader pamHeader(KvtTextHeader& text)
{
    int64_t width = -1, height = -1, depth = -1, maxval = -1;
    // Keywords are read until ENDHDR. An unknown word is skipped on its own, a repeated key keeps
    // its last value, and running out of words first gives the empty header.
    for (std::string word = text.word(); !word.empty(); word = text.word()) {
        if (word == "ENDHDR") {
            // Validation waits for ENDHDR, so the keys may come in any order.
            if (!validSize(width, height) || depth < 1 || depth > 4 || maxval < 1 || maxval > 65535)
                return {};
            return {width, height, int(depth), maxval, text.position()};
        }
        if (word == "WIDTH")
            width = KvtTextHeader::number(text.word());
        else if (word == "HEIGHT")
            height = KvtTextHeader::number(text.word());
        else if (word == "DEPTH")
            depth = KvtTextHeader::number(text.word());
        else if (word == "MAXVAL")
            maxval = KvtTextHeader::number(text.word());
        else if (word == "TUPLTYPE")
            text.word(); // the tuple type follows from the depth
    }
    return {};
}

KvtNetpbmHeader readHeader(const unsigned char* data, size_t size, bool* littleEndian)
{
    const Kind kind = kindOf(data, size);
    if (kind == Kind::None)
        return {};
    // Words are read from offset 2, just past the signature.
    KvtTextHeader text(data, size, 2);
    if (kind == Kind::Pam)
        return pamHeader(text);
    const int64_t width = KvtTextHeader::number(text.word());
    const int64_t height = KvtTextHeader::number(text.word());
    if (!validSize(width, height))
        return {};
    // P3, P6 and PF are RGB. P1, P2, P4, P5 and Pf are grey.
    const bool colour = data[1] == '3' || data[1] == '6' || data[1] == 'F';
    // PBM keeps maxval 1 and reads no maxval word.
    KvtNetpbmHeader header {width, height, colour ? 3 : 1, 1, 0};
    bool little = false;
    if (kind == Kind::Floats) {
        // A maxval of 0 marks float samples. The third word is the scale instead.
        header.maxval = 0;
        if (!readScale(text.word(), little))
            return {};
    } else if (kind == Kind::PlainSamples || kind == Kind::RawSamples) {
        header.maxval = KvtTextHeader::number(text.word());
        if (header.maxval < 1 || header.maxval > 65535)
            return {};
    }
    // The first sample starts where the text reader stopped.
    header.data = text.position();
    if (littleEndian)
        *littleEndian = little;
    return header;
}

// Turns the file's samples of one pixel into BGR codes.
class Codes {
public:
    explicit Codes(const KvtNetpbmHeader& header)
        : mDepth(header.depth)
        , mScaled(size_t(header.maxval) + 1)
    {
        // Rounds half up. For example, with maxval 1000, v = 500 gives (127500 + 500) / 1000 =
        // 128, and v = maxval always gives 255.
        for (int64_t v = 0; v <= header.maxval; ++v)
            mScaled[size_t(v)] = uchar((v * 255 + header.maxval / 2) / header.maxval);
    }

    cv::Vec3b pixel(const uint32_t* samples) const
    {
        // Grey, or grey and alpha: one code thrice. Alpha is never shown.
        if (mDepth < 3)
            return cv::Vec3b::all(scaled(samples[0]));
        return cv::Vec3b(scaled(samples[2]), scaled(samples[1]), scaled(samples[0]));
    }

private:
    // A sample above maxval maps to the last entry, which is also where saturated plain numbers
    // land.
    uchar scaled(uint32_t sample) const { return mScaled[std::min<size_t>(sample, mScaled.size() - 1)]; }

    int mDepth;
    std::vector<uchar> mScaled;
};

uchar floatCode(float value)
{
    // The comparison is false for NaN as well as for values of zero or below.
    if (!(value > 0.0f)) // NaN too
        return 0;
    // For example, 0.5 gives lround(127.5) = 128.
    return value >= 1.0f ? 255 : uchar(std::lround(double(value) * 255.0));
}

float floatAt(const unsigned char* p, bool littleEndian)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t(p[littleEndian ? i : 3 - i]) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Plain samples: decimal numbers between blanks (and, leniently, comments).
class PlainReader {
public:
    PlainReader(const unsigned char* data, size_t size, size_t at)
        : mData(data)
        , mSize(size)
        , mAt(at)
    {
    }

    void skipBlanks()
    {
        while (mAt < mSize && (std::isspace(mData[mAt]) || mData[mAt] == '#')) {
            if (mData[mAt] == '#')
                while (mAt < mSize && mData[mAt] != '\n' && mData[mAt] != '\r')
                    ++mAt;
            else
                ++mAt;
        }
    }
    // A PBM pixel, '0' or '1' with or without blanks between; false at the
    // end or on anything else.
    bool bit(uint32_t& value)
    {
        skipBlanks();
        if (mAt >= mSize || (mData[mAt] != '0' && mData[mAt] != '1'))
            return false;
        // Only one character is taken, so "0110" without blanks gives four pixels.
        value = mData[mAt++] - '0';
        return true;
    }
    bool number(uint32_t& value)
    {
        skipBlanks();
        size_t digits = 0;
        uint64_t read = 0;
        for (; mAt < mSize && std::isdigit(mData[mAt]); ++mAt, ++digits)
            read = std::min<uint64_t>(read * 10 + (mData[mAt] - '0'), UINT32_MAX);
        value = uint32_t(read);
        // A number followed directly by a letter, as in "12a", is rejected. A number ending at the
        // end of the data is accepted.
        return digits > 0 && (mAt >= mSize || !std::isalnum(mData[mAt]));
    }

private:
    const unsigned char* mData;
    size_t mSize;
    size_t mAt;
};

// The least number of bytes the samples of the picture can take.
uint64_t leastSampleBytes(Kind kind, const KvtNetpbmHeader& h)
{
    // No overflow can occur, because kvtDecodeNetpbm calls this only after bounding the pixels to
    // 2^30, and the depth is at most 4.
    const uint64_t pixels = uint64_t(h.width) * uint64_t(h.height);
    const uint64_t samples = pixels * uint64_t(h.depth);
    switch (kind) {
    case Kind::PlainBits: return pixels;
    // For example, a 2 x 2 grey picture needs at least "0 0 0 0", which is 7 bytes.
    case Kind::PlainSamples: return 2 * samples - 1; // one digit each, blanks between
    // Each row is padded to a whole byte, so a width of 10 takes 2 bytes per row.
    case Kind::RawBits: return (uint64_t(h.width) + 7) / 8 * uint64_t(h.height);
    case Kind::RawSamples:
    // Samples take two bytes when maxval is 256 or more.
    case Kind::Pam: return samples * (h.maxval < 256 ? 1 : 2);
    case Kind::Floats: return samples * 4;
    default: return UINT64_MAX;
    }
}

bool decodeSamples(Kind kind, const KvtNetpbmHeader& h, const unsigned char* data, size_t size, cv::Mat& picture)
{
    const Codes codes(h);
    PlainReader plain(data, size, h.data);
    const unsigned char* raw = data + h.data;
    const int bytesPerSample = h.maxval < 256 ? 1 : 2;
    const size_t bitRowBytes = (size_t(h.width) + 7) / 8;
    uint32_t samples[4] = {};
    for (int r = 0; r < picture.rows; ++r) {
        auto* row = picture.ptr<cv::Vec3b>(r);
        for (int c = 0; c < picture.cols; ++c) {
            switch (kind) {
            case Kind::PlainBits:
                if (!plain.bit(samples[0]))
                    return false;
                // In PBM, 1 is black. The continue skips the Codes conversion below.
                row[c] = cv::Vec3b::all(samples[0] ? 0 : 255);
                continue;
            case Kind::RawBits:
                // The most significant bit is the leftmost pixel. Indexing by row start leaves the
                // padding bits unread.
                row[c] = cv::Vec3b::all((raw[size_t(r) * bitRowBytes + size_t(c) / 8] >> (7 - c % 8) & 1) ? 0 : 255);
                continue;
            case Kind::PlainSamples:
                // A missing or malformed number aborts the decode, and the caller then empties the
                // picture.
                for (int s = 0; s < h.depth; ++s)
                    if (!plain.number(samples[s]))
                        return false;
                break;
            default:
                for (int s = 0; s < h.depth; ++s, raw += bytesPerSample)
                    samples[s] = bytesPerSample == 1 ? raw[0] : uint32_t(raw[0]) << 8 | raw[1];
                break;
            }
            row[c] = codes.pixel(samples);
        }
    }
    return true;
}

void decodeFloats(const KvtNetpbmHeader& h, const unsigned char* samples, bool littleEndian, cv::Mat& picture)
{
    for (int fileRow = 0; fileRow < picture.rows; ++fileRow) {
        // Rows are stored bottom first, so file row 0 fills the last picture row.
        auto* row = picture.ptr<cv::Vec3b>(picture.rows - 1 - fileRow);
        for (int c = 0; c < picture.cols; ++c, samples += 4 * h.depth) {
            if (h.depth == 1) {
                row[c] = cv::Vec3b::all(floatCode(floatAt(samples, littleEndian)));
            } else {
                // The file's RGB order is swapped into BGR.
                row[c] = cv::Vec3b(floatCode(floatAt(samples + 8, littleEndian)),
                                   floatCode(floatAt(samples + 4, littleEndian)),
                                   floatCode(floatAt(samples, littleEndian)));
            }
        }
    }
}

} // namespace

bool kvtIsNetpbm(const unsigned char* data, size_t size)
{
    return kindOf(data, size) != Kind::None;
}

KvtNetpbmHeader kvtReadNetpbmHeader(const unsigned char* data, size_t size)
{
    return readHeader(data, size, nullptr);
}

KvtDecode kvtDecodeNetpbm(const std::vector<unsigned char>& bytes, int64_t maxPixels, cv::Mat& picture, cv::Size* found)
{
    // Outputs are reset first so that every early return leaves them empty.
    picture = cv::Mat();
    if (found)
        *found = cv::Size();
    bool littleEndian = false;
    const KvtNetpbmHeader h = readHeader(bytes.data(), bytes.size(), &littleEndian);
    const Kind kind = kindOf(bytes.data(), bytes.size());
    // A width of 0 is how readHeader reports any header failure.
    if (h.width == 0)
        return KvtDecode::Damaged;
    // The product cannot overflow, since each side is at most INT32_MAX. found is set only on this
    // path, before anything is allocated.
    if (h.width * h.height > std::min(maxPixels, kvtPictureReadersMaxPixels) || h.width > kvtPictureReadersMaxSide
        || h.height > kvtPictureReadersMaxSide) {
        if (found)
            *found = cv::Size(int(h.width), int(h.height));
        return KvtDecode::TooLarge;
    }
    // Files too short for even the smallest encoding are refused before allocation, and the raw
    // decoders rely on this check for their bounds.
    if (leastSampleBytes(kind, h) > bytes.size() - h.data)
        return KvtDecode::Damaged;
    try {
        picture.create(int(h.height), int(h.width), CV_8UC3);
    } catch (const cv::Exception& e) {
        // Only out-of-memory becomes NoMemory; other OpenCV errors propagate.
        if (e.code != cv::Error::StsNoMem)
            throw;
        return KvtDecode::NoMemory;
    }
    if (kind == Kind::Floats) {
        decodeFloats(h, bytes.data() + h.data, littleEndian, picture);
        return KvtDecode::Decoded;
    }
    if (!decodeSamples(kind, h, bytes.data(), bytes.size(), picture)) {
        picture = cv::Mat();
        return KvtDecode::Damaged;
    }
    return KvtDecode::Decoded;
}
