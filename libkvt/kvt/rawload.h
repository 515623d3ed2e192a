#pragma once

#include <cstdint>
#include <cstdio>

#include "kvt/frame.h"

// Loads frame n of a headerless raw stream into frame.mat, laid out as the
// frame's rawType, storageType, width and height say, and applies its
// multiplier. frame.frameIndex becomes n even on failure. Frame n starts at
// n whole frames from the start of the file, so the stream must be seekable;
// the caller keeps owning it.
bool kvtLoadRaw(FILE* fp, int n, KvtFrame& frame);

// As above on a file opened for the call; false, with the frame untouched,
// when the file cannot be opened.
bool kvtLoadRaw(const char* path, int n, KvtFrame& frame);

// Bytes one frame takes in a raw file laid out as the frame describes; -1
// when no frame can be read that way (a size not positive, or a storage the
// layout does not support).
int64_t kvtRawFrameBytes(const KvtFrame& frame);

// Loads a still picture as 8-bit BGR into a frame reset to the defaults;
// false, with the frame untouched, when it cannot be read.
bool kvtLoadImage(const char* path, KvtFrame& frame);
