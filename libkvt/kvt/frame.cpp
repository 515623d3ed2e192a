/*
 * Holds the stored bits per sample of each storage type, with a bounds-checked lookup.
 */
#include "kvt/frame.h"

const int32_t raw_bits[9] = {8, 16, 32, 32, 64, 64, 1, 4, -1};

int kvtStorageBits(KvtStorageType storage)
{
    if (storage < 0 || storage >= int(sizeof(raw_bits) / sizeof(raw_bits[0])))
        return -1;
    return raw_bits[storage];
}

KvtFrame::~KvtFrame() = default;
