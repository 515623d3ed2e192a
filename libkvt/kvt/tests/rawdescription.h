#pragma once

#include "kvt/frame.h"

// The settings of a raw file of w x h pixels, laid out and stored as given.
inline KvtFrame describe(KvtRawType type, KvtStorageType storage, int w, int h)
{
    KvtFrame f;
    f.rawType = type;
    f.storageType = storage;
    f.width = w;
    f.height = h;
    return f;
}
