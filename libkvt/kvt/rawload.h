#pragma once

#include <cstdint>
#include <cstdio>

#include "kvt/frame.h"
#include "kvt/picturefile.h"
#include "plugins/video/vidlet_abi.h"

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

// Loads the still picture at path as 8-bit BGR into a frame reset to the
// defaults, reading the file once as kvtReadPictureFile does: one of more
// than maxPixels pixels is refused from its header alone, before any pixel
// is decoded, and no reader decodes more. header, when given, receives what
// that header says. The frame is untouched unless the result is Loaded.
KvtImageLoad kvtLoadImage(const char* path, KvtFrame& frame, int64_t maxPixels, KvtPictureHeader* header = nullptr);
// The same at the default limit of VIDLET_DEFAULT_MAX_PIXELS; true when loaded.
bool kvtLoadImage(const char* path, KvtFrame& frame);
