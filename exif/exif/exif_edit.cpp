// Editing IFD tables in memory: tags, whole IFDs and the thumbnail.

#include <cstdlib>
#include <cstring>

#include "exif/exif_internal.h"

using namespace exif_internal;

namespace {

// EXIF_IFD_ANY (0) is a lookup wildcard, not a kind a table can have, so it is rejected here.
bool validKind(int kind)
{
    return kind >= EXIF_IFD_0TH && kind <= EXIF_IFD_INTEROP;
}

// Walks to the tail on every call, so appending n tags costs O(n²). The ternary makes the new node
// the head when the list is empty.
void appendNode(ExifIfdTable* table, ExifTagNode* node)
{
    ExifTagNode* last = table->tags;
    while (last && last->next)
        last = last->next;
    node->prev = last;
    node->next = nullptr;
    (last ? last->next : table->tags) = node;
    ++table->tagCount;
}

// Leaves the node's own prev and next untouched; callers free the node right after.
void unlinkNode(ExifIfdTable* table, ExifTagNode* node)
{
    (node->prev ? node->prev->next : table->tags) = node->next;
    if (node->next)
        node->next->prev = node->prev;
    // tagCount also counts stored entries that have no node, so it can exceed the list length. The
    // guard keeps it from wrapping below zero.
    if (table->tagCount > 0)
        --table->tagCount;
}

// Sets a LONG tag of `table` to `value`, creating it when missing.
int setLongTag(ExifIfdTable* table, uint16_t tag, uint32_t value)
{
    ExifTagNode* node = getTagInfoFromIfd(table, tag);
    if (node) {
        // The type becomes LONG before the call because setSingleNumDataToTag refuses byte and
        // rational types. The old byte data is freed, since a LONG keeps its value in numbers.
        node->type = EXIF_TYPE_LONG;
        free(node->bytes);
        node->bytes = nullptr;
        return setSingleNumDataToTag(node, value) ? 0 : EXIF_ERR_MEMORY;
    }
    int result = 0;
    node = createTagInfo(tag, EXIF_TYPE_LONG, 1, &result);
    if (!node)
        return result;
    node->numbers[0] = value;
    appendNode(table, node);
    return 0;
}

} // namespace

ExifTagNode* createTagInfo(unsigned short tag, unsigned short type, unsigned int count, int* result)
{
    int ignored = 0;
    if (!result)
        result = &ignored;
    // Types outside 1..10 have no size and are refused.
    if (typeSize(type) == 0) {
        *result = EXIF_ERR_TYPE;
        return nullptr;
    }
    if (count == 0) {
        *result = EXIF_ERR_COUNT;
        return nullptr;
    }
    // A value that cannot fit any APP1 segment could never be written.
    if (int64_t(count) * typeSize(type) > kMaxSegmentLength) {
        *result = EXIF_ERR_MEMORY;
        return nullptr;
    }
    // Byte types get count + 1 zeroed bytes, so their data always ends in a NUL. Rationals get two
    // words per value and other numeric types one, all starting at zero.
    auto* node = static_cast<ExifTagNode*>(calloc(1, sizeof(ExifTagNode)));
    if (node) {
        node->tag = tag;
        node->type = type;
        node->count = count;
        if (isByteType(type))
            node->bytes = static_cast<uint8_t*>(calloc(size_t(count) + 1, 1));
        else
            node->numbers
                = static_cast<uint32_t*>(calloc(size_t(count) * (isRationalType(type) ? 2 : 1), sizeof(uint32_t)));
    }
    // Covers both a failed node allocation and a failed data allocation, and reports either as
    // EXIF_ERR_MEMORY.
    if (!node || (!node->bytes && !node->numbers)) {
        freeTagInfo(node);
        *result = EXIF_ERR_MEMORY;
        return nullptr;
    }
    *result = 0;
    return node;
}

// Returns 1 or 0, not a result code. Only one-word numeric types are accepted, because the value
// fills exactly one word.
int setSingleNumDataToTag(ExifTagNode* node, unsigned int value)
{
    if (!node || isByteType(node->type) || isRationalType(node->type) || typeSize(node->type) == 0)
        return 0;
    // An existing buffer is reused even if it held more values. Count drops to 1, so only the
    // first word is read afterwards.
    if (!node->numbers || node->count == 0) {
        auto* numbers = static_cast<uint32_t*>(malloc(sizeof(uint32_t)));
        if (!numbers)
            return 0;
        free(node->numbers);
        node->numbers = numbers;
    }
    node->count = 1;
    node->numbers[0] = value;
    // Clearing error marks the node as having a usable value again.
    node->error = 0;
    return 1;
}

ExifIfdTable** insertIfdTableToIfdTableArray(ExifIfdTable** array, int kind, int* result)
{
    int ignored = 0;
    if (!result)
        result = &ignored;
    if (!validKind(kind)) {
        *result = EXIF_ERR_ARGUMENT;
        return array;
    }
    if (findTable(array, kind)) {
        *result = EXIF_ERR_EXISTS;
        return array;
    }
    const size_t n = arrayLength(array);
    // n + 2 slots: the n existing tables, the new one, and the null terminator that calloc already
    // supplies. Example: an array holding 0th and Exif gives four slots, with the new table third
    // whatever its kind.
    auto** grown = static_cast<ExifIfdTable**>(calloc(n + 2, sizeof(ExifIfdTable*)));
    auto* table = static_cast<ExifIfdTable*>(calloc(1, sizeof(ExifIfdTable)));
    if (!grown || !table) {
        free(grown);
        free(table);
        *result = EXIF_ERR_MEMORY;
        return array;
    }
    // Everything else stays zeroed: no tags, no next IFD offset, no thumbnail.
    table->kind = kind;
    for (size_t i = 0; i < n; ++i)
        grown[i] = array[i];
    grown[n] = table;
    // Only the old pointer array is freed; its tables now belong to the new array.
    free(array);
    *result = 0;
    return grown;
}

int removeIfdTableFromIfdTableArray(ExifIfdTable** array, int kind)
{
    int removed = 0;
    size_t kept = 0;
    for (size_t i = 0; array && array[i]; ++i) {
        // Matching tables are freed and the others shifted down in place. The array keeps its
        // allocation, and the terminator is written at the new end.
        if (array[i]->kind == kind) {
            freeTable(array[i]);
            ++removed;
        } else {
            array[kept++] = array[i];
        }
    }
    if (array)
        array[kept] = nullptr;
    return removed;
}

int insertTagNodeToIfdTableArray(ExifIfdTable** array, int kind, const ExifTagNode* node)
{
    if (!array || !node)
        return EXIF_ERR_ARGUMENT;
    ExifIfdTable* table = findTable(array, kind);
    if (!table)
        return EXIF_ERR_NO_IFD;
    if (getTagInfoFromIfd(table, node->tag))
        return EXIF_ERR_EXISTS;
    // tagCount is 16 bits wide, like an IFD's stored entry count, so a full table takes no more
    // entries.
    if (table->tagCount == UINT16_MAX)
        return EXIF_ERR_FAILED;
    // The caller keeps its node; the table owns a copy.
    ExifTagNode* copy = copyNode(node);
    if (!copy)
        return EXIF_ERR_FAILED;
    appendNode(table, copy);
    return 0;
}

int removeTagNodeFromIfdTableArray(ExifIfdTable** array, int kind, unsigned short tag)
{
    ExifIfdTable* table = findTable(array, kind);
    int removed = 0;
    for (ExifTagNode* node = table ? table->tags : nullptr; node;) {
        // The next pointer is read before the node is unlinked and freed. Every node with the tag
        // is removed, and the return value says how many.
        ExifTagNode* next = node->next;
        if (node->tag == tag) {
            unlinkNode(table, node);
            freeTagInfo(node);
            ++removed;
        }
        node = next;
    }
    return removed;
}

uint8_t* getThumbnailDataOnIfdTableArray(ExifIfdTable** array, unsigned int* size, int* result)
{
    int ignored = 0;
    if (!result)
        result = &ignored;
    if (!array || !size) {
        *result = EXIF_ERR_ARGUMENT;
        return nullptr;
    }
    *size = 0;
    // A missing 1st IFD, thumbnail or length tag all report EXIF_ERR_NO_IFD.
    ExifIfdTable* table = findTable(array, EXIF_IFD_1ST);
    uint32_t length = 0;
    // The stored length says how much of the data the file meant; never more
    // than what was actually kept.
    if (!table || !table->thumbnail || !firstNumber(getTagInfoFromIfd(table, EXIF_TAG_THUMBNAIL_LENGTH), &length)
        || length == 0 || length > table->thumbnailSize) {
        *result = EXIF_ERR_NO_IFD;
        return nullptr;
    }
    // Example: a length tag of 5000 with 4000 bytes kept was refused above; with 3000, only the
    // first 3000 bytes are copied. The copy is the caller's to free.
    auto* copy = static_cast<uint8_t*>(malloc(length));
    if (!copy) {
        *result = EXIF_ERR_MEMORY;
        return nullptr;
    }
    memcpy(copy, table->thumbnail, length);
    *size = length;
    *result = 0;
    return copy;
}

int setThumbnailDataOnIfdTableArray(ExifIfdTable** array, const uint8_t* data, unsigned int size)
{
    if (!array || !data || size == 0)
        return EXIF_ERR_ARGUMENT;
    ExifIfdTable* table = findTable(array, EXIF_IFD_1ST);
    if (!table)
        return EXIF_ERR_NO_IFD;
    // The copy is made before the tags change, and the old thumbnail is freed only once both tags
    // are set, so a failure keeps the old image in place.
    auto* copy = static_cast<uint8_t*>(malloc(size));
    if (!copy)
        return EXIF_ERR_MEMORY;
    memcpy(copy, data, size);
    // Both tags become single LONGs, created if the 1st IFD lacked them. The length tag gets the
    // full size, so getThumbnailDataOnIfdTableArray later returns the whole new image.
    if (setLongTag(table, EXIF_TAG_THUMBNAIL_LENGTH, size) != 0
        || setLongTag(table, EXIF_TAG_THUMBNAIL_OFFSET, 0) != 0) {
        free(copy);
        return EXIF_ERR_FAILED;
    }
    free(table->thumbnail);
    table->thumbnail = copy;
    table->thumbnailSize = size;
    return 0;
}
