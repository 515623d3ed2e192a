#pragma once

// Shared between the reader, the dumper, the editor and the writers; not
// part of the public interface.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "exif/exif.h"

namespace exif_internal {

// The TIFF header starts this many bytes after the APP1 marker:
// marker (2), segment length (2), "Exif\0\0" (6).
constexpr int64_t kTiffStartInSegment = 10;
constexpr size_t kApp1HeaderSize = 18;
constexpr uint16_t kMarkerSoi = 0xFFD8;
constexpr uint16_t kMarkerApp1 = 0xFFE1;
constexpr uint16_t kMarkerDqt = 0xFFDB;
// Values of numeric types are read only up to this many bytes an entry.
constexpr uint32_t kMaxNumericBytes = 8192;
// The largest value a 16-bit segment length can carry.
constexpr int64_t kMaxSegmentLength = 0xFFFF;

struct App1Header {
    uint16_t marker;
    uint16_t length; // segment length, big-endian in the file
    char identifier[6];
    bool bigEndian; // TIFF byte order "MM"
    uint16_t magic; // 42
    uint32_t ifd0Offset;
};

// State of the file parsed last; the writers reuse it for their input file.
struct ModuleState {
    int32_t app1StartOffset = 0;
    int32_t jpegDQTOffset = -1;
    App1Header header {};
    int verbose = 0;
    char tagName[128] = {};
};
extern ModuleState state;

// Resets the header, finds the Exif segment and checks its header: 1, 0 when
// there is no Exif segment, or a negative code.
int init(FILE* fp);
// File offset of the APP1 marker whose identifier is `id`, 0 when the search
// reaches the image data first, or a negative code.
int64_t getApp1StartOffset(FILE* fp, const char* id, size_t idLength);

uint16_t readU16(const uint8_t* p, bool bigEndian);
uint32_t readU32(const uint8_t* p, bool bigEndian);
void writeU16(uint8_t* p, uint16_t v, bool bigEndian);
void writeU32(uint8_t* p, uint32_t v, bool bigEndian);

// Bytes one value of `type` takes in a file; 0 for types outside 1..10.
uint32_t typeSize(uint16_t type);
bool isByteType(uint16_t type); // ASCII and UNDEFINED: kept as bytes
bool isRationalType(uint16_t type); // two words a value

// A heap copy of `node` with its values, unlinked; null without memory.
ExifTagNode* copyNode(const ExifTagNode* node);
void freeTable(ExifIfdTable* table);
// The first value of a numeric node that carries one.
bool firstNumber(const ExifTagNode* node, uint32_t* value);
size_t arrayLength(ExifIfdTable** array);

// The text with its control characters written as C escapes ("\n", "\t",
// "\x1b"): a dump shows one entry a line, and a line feed in a value read
// from the file would start what looks like another entry.
std::string visibleControls(const std::string& text);

// How a value reads: in the caption (ASCII bare, long UNDEFINED data end
// with "Skipped") or in the dump (ASCII in brackets, its control
// characters escaped, "(omitted)").
enum class ValueStyle { Caption, Dump };
// Hands the value text of `node` to `emit` piece by piece, in order, until
// `emit` returns false. Nothing for a node without a usable value.
void formatValues(const ExifTagNode* node, ValueStyle style, const std::function<bool(const std::string&)>& emit);
ExifIfdTable* findTable(ExifIfdTable** array, int kind);

} // namespace exif_internal
