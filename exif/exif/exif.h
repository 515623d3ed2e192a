#pragma once

// EXIF reader and editor for the APP1 "Exif" segment of JPEG files.
//
// A module of free functions over heap records that are freed by their own
// free functions. It keeps the header of the file parsed last in module-wide
// state, so it is not re-entrant: call it from one thread at a time. Files
// are opened only when they are regular files, without waiting: a FIFO or a
// device cannot be read (EXIF_ERR_READ).

#include <cstdint>

// TIFF field types of an IFD entry.
enum ExifTagType : uint16_t {
    EXIF_TYPE_BYTE = 1,
    EXIF_TYPE_ASCII = 2,
    EXIF_TYPE_SHORT = 3,
    EXIF_TYPE_LONG = 4,
    EXIF_TYPE_RATIONAL = 5,
    EXIF_TYPE_SBYTE = 6,
    EXIF_TYPE_UNDEFINED = 7,
    EXIF_TYPE_SSHORT = 8,
    EXIF_TYPE_SLONG = 9,
    EXIF_TYPE_SRATIONAL = 10,
};

enum ExifIfdKind : int32_t {
    EXIF_IFD_ANY = 0, // in lookups: any IFD
    EXIF_IFD_0TH = 1,
    EXIF_IFD_1ST = 2,
    EXIF_IFD_EXIF = 3,
    EXIF_IFD_GPS = 4,
    EXIF_IFD_INTEROP = 5,
};

// Result codes. Positive values mean success (for the parser: the number of
// IFDs found).
enum ExifResult : int {
    EXIF_NO_EXIF = 0, // the file has no Exif APP1 segment
    EXIF_ERR_READ = -1, // the file cannot be opened or read
    EXIF_ERR_WRITE = -2, // the output file cannot be opened or written
    EXIF_ERR_NOT_JPEG = -3, // no SOI marker, or a seek failed
    EXIF_ERR_HEADER = -4, // the APP1 or TIFF header is invalid
    EXIF_ERR_IFD = -5, // an IFD could not be parsed
    EXIF_ERR_TYPE = -7, // a tag type outside 1..10
    EXIF_ERR_COUNT = -8, // a tag count of 0
    EXIF_ERR_ARGUMENT = -9, // a missing argument
    EXIF_ERR_NO_IFD = -10, // no IFD of the asked kind in the array
    EXIF_ERR_EXISTS = -11, // the IFD or tag exists already
    EXIF_ERR_FAILED = -12, // the entry could not be added, or no table
    EXIF_ERR_MEMORY = -13, // out of memory
    EXIF_ERR_TOO_LONG = -14, // the dump does not fit the caller's buffer
};

// Well-known tag numbers the module itself acts on.
enum ExifTag : uint16_t {
    EXIF_TAG_MAKE = 271,
    EXIF_TAG_MODEL = 272,
    EXIF_TAG_DATE_TIME = 306,
    EXIF_TAG_THUMBNAIL_OFFSET = 513, // JPEGInterchangeFormat
    EXIF_TAG_THUMBNAIL_LENGTH = 514, // JPEGInterchangeFormatLength
    EXIF_TAG_EXPOSURE_TIME = 33434,
    EXIF_TAG_EXIF_IFD_POINTER = 34665,
    EXIF_TAG_GPS_IFD_POINTER = 34853,
    EXIF_TAG_ISO = 34855, // PhotographicSensitivity
    EXIF_TAG_DATE_TIME_ORIGINAL = 36867,
    EXIF_TAG_FOCAL_LENGTH = 37386,
    EXIF_TAG_INTEROP_IFD_POINTER = 40965,
};

// One entry of an IFD, in a doubly linked list in file order.
struct ExifTagNode {
    uint16_t tag;
    uint16_t type;
    uint32_t count; // number of values (bytes for ASCII and UNDEFINED)
    uint32_t* numbers; // numeric types, one word a value (two for RATIONALs)
    uint8_t* bytes; // ASCII and UNDEFINED data, followed by one NUL
    uint16_t error; // 1: the entry has no usable value and no data
    ExifTagNode* prev;
    ExifTagNode* next;
};

// One parsed IFD.
struct ExifIfdTable {
    int32_t kind; // ExifIfdKind
    uint16_t tagCount; // entries as stored, skipped types included
    ExifTagNode* tags;
    uint32_t nextIfdOffset; // 0th IFD: offset of the 1st IFD (0 = none)
    uint16_t offset; // writer's working value: offset in the segment
    uint16_t length; // writer's working value: length in the segment
    uint8_t* thumbnail; // 1st IFD only: the thumbnail JPEG
    uint32_t thumbnailSize; // bytes held by `thumbnail`
};

// The caption fields of a picture; caller-owned, every text NUL-terminated.
struct ExifSummary {
    int32_t valid; // 1 after a successful read
    char make[128];
    char model[128];
    char dateTime[64];
    char exposureTime[16];
    char iso[16];
    char focalLength[16];
};

// --- Used by the application ---

// Zeroes `summary`, reads the file's Exif data and fills the caption fields.
// Returns `summary`, or null (with the record zeroed) when the file has no
// usable Exif data.
ExifSummary* readExif(const char* path, ExifSummary* summary);

// Writes the text dump of every IFD into `dst` (capacity `size`). Returns the
// number of IFDs, or the parse result (0, -1, -3, -4, -5), -12 when no table
// was produced, -14 when an IFD does not fit (the IFDs before it stay).
int dumpExif(const char* path, char* dst, int size);

// --- Reading ---

// Parses the file into a null-terminated array of IFD tables in the order
// 0th, Exif, Interoperability, GPS, 1st. `*result` gets the parse result; the
// IFDs that were parsed are returned even when it is -5.
ExifIfdTable** createIfdTableArray(const char* path, int* result);
void freeIfdTableArray(ExifIfdTable** array);

// A heap copy of the first node with `tag` in the IFDs of `kind` (any IFD for
// EXIF_IFD_ANY), or null. A node without a usable value ends the search.
ExifTagNode* getTagInfo(ExifIfdTable** array, int kind, unsigned short tag);
void freeTagInfo(ExifTagNode* node);
ExifTagNode* getTagInfoFromIfd(ExifIfdTable* table, unsigned short tag);
int queryTagNodeIsExist(ExifIfdTable** array, int kind, unsigned short tag);
int getIfdType(const ExifIfdTable* table);

// The Exif 2.3 name of `tag` in an IFD of `kind`, "(unknown)" for others.
// The text lives in a module-wide buffer until the next call.
const char* getTagName(int kind, unsigned short tag);

// The value text of one node as the caption shows it: "None" for null,
// "Error" for a node without a usable value.
void printTag(const ExifTagNode* node, char* buffer, int size);

// --- Dumping ---

void setVerbose(int verbose);
void dumpIfdTable(const ExifIfdTable* table);
void dumpIfdTableArray(ExifIfdTable** array);
// The dump of one table as a new malloc'ed string in `*text`, which must be
// null on entry. Returns the text's length, -9 or -13.
int getIfdTableDump(const ExifIfdTable* table, char** text);

// --- Editing ---

ExifTagNode* createTagInfo(unsigned short tag, unsigned short type, unsigned int count, int* result);
int setSingleNumDataToTag(ExifTagNode* node, unsigned int value);
// These two return the new array and free the old one; on failure they return
// the old array unchanged and report the code in `*result`.
ExifIfdTable** insertIfdTableToIfdTableArray(ExifIfdTable** array, int kind, int* result);
int removeIfdTableFromIfdTableArray(ExifIfdTable** array, int kind);
int insertTagNodeToIfdTableArray(ExifIfdTable** array, int kind, const ExifTagNode* node);
int removeTagNodeFromIfdTableArray(ExifIfdTable** array, int kind, unsigned short tag);
uint8_t* getThumbnailDataOnIfdTableArray(ExifIfdTable** array, unsigned int* size, int* result);
int setThumbnailDataOnIfdTableArray(ExifIfdTable** array, const uint8_t* data, unsigned int size);

// --- Writing JPEG files ---
// Each writes a complete new file beside `out` and renames it into place, so
// `in` and `out` may name the same file and a failed write leaves `out` as it
// was.

int removeExifSegmentFromJPEGFile(const char* in, const char* out);
int removeAdobeMetadataSegmentFromJPEGFile(const char* in, const char* out);
int updateExifSegmentInJPEGFile(const char* in, const char* out, ExifIfdTable** array);
