#pragma once

// Builds TIFF/EXIF structures and the JPEG files around them byte by byte,
// so tests can place IFDs at any offset, in either byte order, and write
// entries that no well-behaved camera would.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace exiftest {

using Bytes = std::vector<uint8_t>;

struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    Bytes data; // value bytes in file order; placed inline when <= 4
    bool raw = false; // `data` is the literal 4-byte value field
};

struct Ifd {
    uint32_t offset; // from the TIFF header
    std::vector<Entry> entries;
    uint32_t next = 0;
};

class TiffBuilder {
public:
    explicit TiffBuilder(bool bigEndian, uint32_t ifd0Offset = 8)
        : big_(bigEndian)
        , ifd0_(ifd0Offset)
    {
    }

    bool bigEndian() const { return big_; }

    Bytes u16(uint16_t v) const
    {
        return big_ ? Bytes {uint8_t(v >> 8), uint8_t(v)} : Bytes {uint8_t(v), uint8_t(v >> 8)};
    }
    Bytes u32(uint32_t v) const
    {
        Bytes b(4);
        for (int i = 0; i < 4; ++i)
            b[i] = uint8_t(v >> (big_ ? 24 - 8 * i : 8 * i));
        return b;
    }

    Entry ascii(uint16_t tag, const std::string& text, bool terminate = true) const
    {
        Bytes data(text.begin(), text.end());
        if (terminate)
            data.push_back(0);
        return {tag, 2, uint32_t(data.size()), data};
    }
    Entry undefined(uint16_t tag, const Bytes& data) const { return {tag, 7, uint32_t(data.size()), data}; }
    Entry shorts(uint16_t tag, std::initializer_list<uint16_t> values, uint16_t type = 3) const
    {
        Bytes data;
        for (uint16_t v : values)
            append(data, u16(v));
        return {tag, type, uint32_t(values.size()), data};
    }
    Entry longs(uint16_t tag, std::initializer_list<uint32_t> values, uint16_t type = 4) const
    {
        Bytes data;
        for (uint32_t v : values)
            append(data, u32(v));
        return {tag, type, uint32_t(values.size()), data};
    }
    Entry bytes(uint16_t tag, const Bytes& values, uint16_t type = 1) const
    {
        return {tag, type, uint32_t(values.size()), values};
    }
    Entry rationals(uint16_t tag, std::initializer_list<std::pair<uint32_t, uint32_t>> values, uint16_t type = 5) const
    {
        Bytes data;
        for (auto [n, d] : values) {
            append(data, u32(n));
            append(data, u32(d));
        }
        return {tag, type, uint32_t(values.size()), data};
    }
    // An entry whose count and value field are given as they stand.
    Entry rawEntry(uint16_t tag, uint16_t type, uint32_t count, uint32_t field) const
    {
        return {tag, type, count, u32(field), true};
    }

    Ifd& add(uint32_t offset)
    {
        ifds_.push_back({offset, {}, 0});
        return ifds_.back();
    }

    // Lays out the header, the IFDs at their offsets and the values that do
    // not fit their field after the last IFD, in the order they come.
    Bytes build() const
    {
        Bytes out;
        append(out, big_ ? Bytes {'M', 'M'} : Bytes {'I', 'I'});
        append(out, u16(42));
        append(out, u32(ifd0_));
        size_t dataStart = out.size();
        for (const Ifd& ifd : ifds_)
            dataStart = std::max(dataStart, size_t(ifd.offset) + 2 + 12 * ifd.entries.size() + 4);
        out.resize(dataStart, 0);
        for (const Ifd& ifd : ifds_) {
            Bytes block = u16(uint16_t(ifd.entries.size()));
            for (const Entry& e : ifd.entries) {
                append(block, u16(e.tag));
                append(block, u16(e.type));
                append(block, u32(e.count));
                if (e.raw) {
                    append(block, e.data);
                } else if (e.data.size() <= 4) {
                    Bytes field = e.data;
                    field.resize(4, 0);
                    append(block, field);
                } else {
                    if (out.size() % 2)
                        out.push_back(0);
                    append(block, u32(uint32_t(out.size())));
                    append(out, e.data);
                }
            }
            append(block, u32(ifd.next));
            std::copy(block.begin(), block.end(), out.begin() + ifd.offset);
        }
        return out;
    }

    static void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

private:
    bool big_;
    uint32_t ifd0_;
    std::vector<Ifd> ifds_;
};

inline Bytes segment(uint16_t marker, const Bytes& payload)
{
    const size_t length = payload.size() + 2;
    Bytes out {uint8_t(marker >> 8), uint8_t(marker), uint8_t(length >> 8), uint8_t(length)};
    TiffBuilder::append(out, payload);
    return out;
}

inline Bytes exifSegment(const Bytes& tiff)
{
    Bytes payload {'E', 'x', 'i', 'f', 0, 0};
    TiffBuilder::append(payload, tiff);
    return segment(0xFFE1, payload);
}

// A structurally valid JPEG: SOI, the given segments, a quantisation table,
// and EOI. Enough for every reader that walks markers.
inline Bytes jpeg(std::initializer_list<Bytes> segments)
{
    Bytes out {0xFF, 0xD8};
    for (const Bytes& s : segments)
        TiffBuilder::append(out, s);
    Bytes dqt(65, 1);
    dqt[0] = 0;
    TiffBuilder::append(out, segment(0xFFDB, dqt));
    TiffBuilder::append(out, Bytes {0xFF, 0xD9});
    return out;
}

inline Bytes jfifSegment()
{
    return segment(0xFFE0, Bytes {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
}

inline bool writeFile(const std::string& path, const Bytes& bytes)
{
    FILE* fp = fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    return fclose(fp) == 0 && ok;
}

inline Bytes readFile(const std::string& path)
{
    Bytes bytes;
    FILE* fp = fopen(path.c_str(), "rb");
    if (!fp)
        return bytes;
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, fp)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(fp);
    return bytes;
}

// A typical camera file: 0th IFD with make, model and date, an Exif IFD with
// exposure, ISO and focal length, and a 1st IFD carrying `thumbnail`.
inline Bytes cameraTiff(bool bigEndian, const Bytes& thumbnail = {})
{
    TiffBuilder t(bigEndian);
    Ifd& ifd0 = t.add(8);
    ifd0.entries
        = {t.ascii(271, "Canon"), t.ascii(272, "EOS 5D"), t.ascii(306, "2024:05:01 10:20:30"), t.longs(34665, {200})};
    ifd0.next = thumbnail.empty() ? 0 : 400;
    Ifd& exif = t.add(200);
    exif.entries = {t.rationals(33434, {{1, 125}}), t.shorts(34855, {400}), t.ascii(36867, "2024:05:01 10:20:29"),
                    t.rationals(37386, {{50, 1}})};
    if (!thumbnail.empty()) {
        Ifd& ifd1 = t.add(400);
        ifd1.entries = {t.shorts(259, {6}), t.longs(513, {600}), t.longs(514, {uint32_t(thumbnail.size())})};
    }
    Bytes tiff = t.build();
    if (!thumbnail.empty()) {
        tiff.resize(std::max(tiff.size(), size_t(600)), 0);
        tiff.resize(600);
        TiffBuilder::append(tiff, thumbnail);
    }
    return tiff;
}

} // namespace exiftest
