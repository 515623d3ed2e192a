// Text dump of IFD tables, for the "Exif View" dock and standard output.

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "exif/exif_internal.h"

using namespace exif_internal;

namespace {

// Each piece is cut at this many characters, like one formatted print.
constexpr size_t kMaxPiece = 4094;

// Appends to `out`, or prints to standard output when there is no string.
void exifPrint(std::string* out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Formats into a stack buffer, so any text of one call past kMaxPiece characters is dropped rather
// than appended.
void exifPrint(std::string* out, const char* fmt, ...)
{
    char buffer[kMaxPiece + 1];
    va_list args;
    va_start(args, fmt);
    vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (out)
        out->append(buffer);
    else
        fputs(buffer, stdout);
}

// Unknown kinds, EXIF_IFD_ANY included, give an empty title, so the header then reads "@  IFD".
const char* ifdTitle(int kind)
{
    switch (kind) {
    case EXIF_IFD_0TH: return "0TH";
    case EXIF_IFD_1ST: return "1ST";
    case EXIF_IFD_EXIF: return "EXIF";
    case EXIF_IFD_GPS: return "GPS";
    case EXIF_IFD_INTEROP: return "Interoperability";
    default: return "";
    }
}

void dumpTable(const ExifIfdTable* table, std::string* out)
{
    exifPrint(out, "\n@ %s IFD", ifdTitle(table->kind));
    // tagCount counts entries as stored, so in verbose mode it can exceed the number of nodes
    // listed below.
    if (state.verbose)
        exifPrint(out, " tags=%u\n", unsigned(table->tagCount));
    else
        exifPrint(out, "\n");
    int index = 0;
    for (const ExifTagNode* node = table->tags; node; node = node->next, ++index) {
        // getTagName's text lives in a shared buffer only until its next call, so it is printed
        // within this iteration, before the next node's lookup.
        const char* name = getTagName(table->kind, node->tag);
        if (state.verbose) {
            exifPrint(out, "tag[%02d] 0x%04X %s\n", index, unsigned(node->tag), name);
            exifPrint(out, "\ttype=%u count=%u ", unsigned(node->type), unsigned(node->count));
            exifPrint(out, "val=");
        } else {
            exifPrint(out, " - %s: ", name[0] ? name : "(unknown)");
        }
        // A node flagged as having no usable value prints "(error)" instead of being formatted.
        if (node->error)
            exifPrint(out, "(error)");
        else
            formatValues(node, ValueStyle::Dump, [out](const std::string& piece) {
                exifPrint(out, "%s", piece.c_str());
                return true;
            });
        exifPrint(out, "\n");
    }
}

} // namespace

void dumpIfdTable(const ExifIfdTable* table)
{
    if (table)
        dumpTable(table, nullptr);
}

void dumpIfdTableArray(ExifIfdTable** array)
{
    for (size_t i = 0; array && array[i]; ++i)
        dumpTable(array[i], nullptr);
}

int getIfdTableDump(const ExifIfdTable* table, char** text)
{
    // A non-null *text is refused, so the caller's existing string is neither overwritten nor
    // lost.
    if (!table || !text || *text)
        return EXIF_ERR_ARGUMENT;
    std::string dump;
    dumpTable(table, &dump);
    *text = strdup(dump.c_str());
    return *text ? int(dump.size()) : EXIF_ERR_MEMORY;
}

int dumpExif(const char* path, char* dst, int size)
{
    if (!path || !dst || size < 1)
        return EXIF_ERR_ARGUMENT;
    // Cleared first, so the caller sees an empty string on every failure after the argument check.
    dst[0] = 0;
    int result = 0;
    ExifIfdTable** array = createIfdTableArray(path, &result);
    // A positive result is the number of IFDs. Zero or a negative code is returned as is, so any
    // IFDs parsed before a -5 failure are discarded here.
    if (result <= 0 || !array) {
        freeIfdTableArray(array);
        return result <= 0 ? result : EXIF_ERR_FAILED;
    }
    size_t used = 0;
    for (size_t i = 0; array[i]; ++i) {
        std::string dump;
        dumpTable(array[i], &dump);
        // The whole IFD or nothing of it, with room left for the final NUL.
        if (dump.size() >= size_t(size) - used) {
            // Example: size 100 with 60 used leaves 40 bytes, so a 40-character dump is refused
            // because it also needs its NUL. Since used stays below size, the subtraction cannot
            // wrap.
            result = EXIF_ERR_TOO_LONG;
            break;
        }
        // Copying the NUL along with each IFD keeps dst terminated after every step, so an early
        // break still leaves a valid string.
        memcpy(dst + used, dump.c_str(), dump.size() + 1);
        used += dump.size();
    }
    freeIfdTableArray(array);
    return result;
}
