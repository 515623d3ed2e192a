// IFD tables and tag nodes: lookup, copying and freeing.

#include <cstdlib>
#include <cstring>

#include "exif/exif_internal.h"

namespace exif_internal {

// Bytes per value in the file. A rational is two 32-bit words, hence 8.
uint32_t typeSize(uint16_t type)
{
    switch (type) {
    case EXIF_TYPE_BYTE:
    case EXIF_TYPE_ASCII:
    case EXIF_TYPE_SBYTE:
    case EXIF_TYPE_UNDEFINED: return 1;
    case EXIF_TYPE_SHORT:
    case EXIF_TYPE_SSHORT: return 2;
    case EXIF_TYPE_LONG:
    case EXIF_TYPE_SLONG: return 4;
    case EXIF_TYPE_RATIONAL:
    case EXIF_TYPE_SRATIONAL: return 8;
    default: return 0;
    }
}

bool isByteType(uint16_t type)
{
    return type == EXIF_TYPE_ASCII || type == EXIF_TYPE_UNDEFINED;
}

bool isRationalType(uint16_t type)
{
    return type == EXIF_TYPE_RATIONAL || type == EXIF_TYPE_SRATIONAL;
}

// `numbers` holds count words, or 2 × count for rationals, matching what the parser allocated;
// `bytes` gets a trailing NUL. When an allocation fails partway, freeTagInfo releases the parts
// already copied.
ExifTagNode* copyNode(const ExifTagNode* node)
{
    auto* copy = static_cast<ExifTagNode*>(calloc(1, sizeof(ExifTagNode)));
    if (!copy)
        return nullptr;
    copy->tag = node->tag;
    copy->type = node->type;
    copy->count = node->count;
    copy->error = node->error;
    if (node->numbers) {
        const size_t words = size_t(node->count) * (isRationalType(node->type) ? 2 : 1);
        copy->numbers = static_cast<uint32_t*>(malloc(words * sizeof(uint32_t)));
        if (!copy->numbers)
            return freeTagInfo(copy), nullptr;
        memcpy(copy->numbers, node->numbers, words * sizeof(uint32_t));
    }
    if (node->bytes) {
        copy->bytes = static_cast<uint8_t*>(malloc(size_t(node->count) + 1));
        if (!copy->bytes)
            return freeTagInfo(copy), nullptr;
        memcpy(copy->bytes, node->bytes, node->count);
        copy->bytes[node->count] = 0;
    }
    return copy;
}

void freeTable(ExifIfdTable* table)
{
    if (!table)
        return;
    // `next` is read before the node is freed.
    for (ExifTagNode* node = table->tags; node;) {
        ExifTagNode* next = node->next;
        freeTagInfo(node);
        node = next;
    }
    free(table->thumbnail);
    free(table);
}

bool firstNumber(const ExifTagNode* node, uint32_t* value)
{
    if (!node || node->error || !node->numbers || node->count == 0)
        return false;
    *value = node->numbers[0];
    return true;
}

size_t arrayLength(ExifIfdTable** array)
{
    size_t n = 0;
    while (array && array[n])
        ++n;
    return n;
}

ExifIfdTable* findTable(ExifIfdTable** array, int kind)
{
    for (size_t i = 0; array && array[i]; ++i)
        if (array[i]->kind == kind)
            return array[i];
    return nullptr;
}

} // namespace exif_internal

using namespace exif_internal;

void freeIfdTableArray(ExifIfdTable** array)
{
    for (size_t i = 0; array && array[i]; ++i)
        freeTable(array[i]);
    free(array);
}

// Returns the node inside the table itself, not a copy: the caller must not free it.
ExifTagNode* getTagInfoFromIfd(ExifIfdTable* table, unsigned short tag)
{
    for (ExifTagNode* node = table ? table->tags : nullptr; node; node = node->next)
        if (node->tag == tag)
            return node;
    return nullptr;
}

// Searches tables in array order, all of them when `kind` is EXIF_IFD_ANY. The first table holding
// the tag decides the result: if that node is unusable, later tables are not tried. A found node
// is returned as a copy that the caller frees with freeTagInfo.
ExifTagNode* getTagInfo(ExifIfdTable** array, int kind, unsigned short tag)
{
    for (size_t i = 0; array && array[i]; ++i) {
        if (kind != EXIF_IFD_ANY && array[i]->kind != kind)
            continue;
        const ExifTagNode* node = getTagInfoFromIfd(array[i], tag);
        if (!node)
            continue;
        // A node without a usable value has no data to copy: it counts as absent.
        if (node->count == 0 || node->error)
            return nullptr;
        return copyNode(node);
    }
    return nullptr;
}

void freeTagInfo(ExifTagNode* node)
{
    if (!node)
        return;
    free(node->numbers);
    free(node->bytes);
    free(node);
}

// Unlike getTagInfo, this looks only in the first table whose kind equals `kind`. It also counts a
// node that has no usable value.
int queryTagNodeIsExist(ExifIfdTable** array, int kind, unsigned short tag)
{
    return getTagInfoFromIfd(findTable(array, kind), tag) ? 1 : 0;
}

int getIfdType(const ExifIfdTable* table)
{
    return table ? table->kind : 0;
}

void setVerbose(int verbose)
{
    state.verbose = verbose;
}
