// The caption summary of a picture's Exif data.

#include <cstring>

#include "exif/exif_internal.h"

using namespace exif_internal;

// A null node writes "None" and a node with the error mark writes "Error"; an unknown type leaves
// the buffer untouched. Pieces are appended until one no longer fits, and snprintf keeps the
// buffer NUL-terminated. With size 8, "1/100 " fills 6 bytes, then "2 " gets room for only "2",
// giving "1/100 2".
void printTag(const ExifTagNode* node, char* buffer, int size)
{
    if (!buffer || size < 1)
        return;
    if (!node || node->error) {
        snprintf(buffer, size_t(size), "%s", node ? "Error" : "None");
        return;
    }
    if (typeSize(node->type) == 0)
        return;
    buffer[0] = 0;
    size_t used = 0;
    formatValues(node, ValueStyle::Caption, [&](const std::string& piece) {
        const size_t room = size_t(size) - used;
        const int written = snprintf(buffer + used, room, "%s", piece.c_str());
        if (written < 0 || size_t(written) >= room) {
            used = size_t(size) - 1;
            return false;
        }
        used += size_t(written);
        return true;
    });
}

namespace {

// getTagInfo returns a heap copy, so it is freed once printed.
void fillField(ExifIfdTable** array, uint16_t tag, char* field, int size)
{
    ExifTagNode* node = getTagInfo(array, EXIF_IFD_ANY, tag);
    printTag(node, field, size);
    freeTagInfo(node);
}

} // namespace

// The summary is zeroed first, so on failure `valid` stays 0 and every field is empty. A partial
// parse reports EXIF_ERR_IFD, which is not positive, so it also gives no summary.
ExifSummary* readExif(const char* path, ExifSummary* summary)
{
    if (!summary)
        return nullptr;
    memset(summary, 0, sizeof *summary);
    int result = 0;
    ExifIfdTable** array = createIfdTableArray(path, &result);
    if (!array || result <= 0) {
        freeIfdTableArray(array);
        return nullptr;
    }

    // DateTimeOriginal is used only when DateTime is absent or has no usable value, since
    // getTagInfo returns null for both.
    ExifTagNode* date = getTagInfo(array, EXIF_IFD_ANY, EXIF_TAG_DATE_TIME);
    if (!date)
        date = getTagInfo(array, EXIF_IFD_ANY, EXIF_TAG_DATE_TIME_ORIGINAL);
    printTag(date, summary->dateTime, sizeof summary->dateTime);
    freeTagInfo(date);
    fillField(array, EXIF_TAG_EXPOSURE_TIME, summary->exposureTime, sizeof summary->exposureTime);
    fillField(array, EXIF_TAG_MAKE, summary->make, sizeof summary->make);
    fillField(array, EXIF_TAG_MODEL, summary->model, sizeof summary->model);
    fillField(array, EXIF_TAG_ISO, summary->iso, sizeof summary->iso);
    fillField(array, EXIF_TAG_FOCAL_LENGTH, summary->focalLength, sizeof summary->focalLength);

    freeIfdTableArray(array);
    summary->valid = 1;
    return summary;
}
