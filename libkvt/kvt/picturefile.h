#pragma once

#include <cstdint>
#include <cstdio>

#include <opencv2/core/mat.hpp>

#include "kvt/pictureheader.h"

// Reading a still picture from a file opened once: its header through the
// descriptor that passed the regular-file check, then its bytes through the
// same descriptor, decoded from memory. Memory is bounded before it is
// taken: the pixels by the header, the bytes by the pixels, the readers by
// the same limit as the header, and a PNG's text, which its reader would
// inflate whole, is not read at all (pngtext.h).

// What loading a still picture gave.
enum class KvtImageLoad {
    Loaded,
    NotAPicture, // not a regular file, or no format the loader decodes
    TooLarge, // the header declares more pixels than allowed, or more than the readers read: nothing decoded
    LargerThanItsHeader, // a reader found more pixels than allowed, and than the header declared: nothing decoded
    Failed, // a picture that cannot be decoded: damaged or cut short (a JPEG without its end, jpegend.h)
    NoMemory, // a picture within the limits, but memory ran out decoding it
    NoCodecs, // a picture, but the still-picture plug-in cannot be loaded (kvtPictureCodecsProblem says why)
};

// Bytes allowed per pixel a header declares, and beside them, for what a
// file holds besides its pixels (Exif, colour profiles): room for every
// layout the readers take uncompressed, up to three 64-bit samples a pixel.
constexpr int64_t kvtPictureBytesPerPixel = 24;
constexpr int64_t kvtPictureMetadataBytes = 16 << 20;
// The most bytes OpenCV's readers take from memory.
constexpr int64_t kvtPictureMaxFileBytes = INT32_MAX;

// The most bytes of a file read to decode a picture of that many pixels:
// kvtPictureBytesPerPixel a pixel and kvtPictureMetadataBytes, at most
// kvtPictureMaxFileBytes. A longer file is read only that far: a picture
// whose data lie past it reads as cut short.
int64_t kvtPictureFileBytes(int64_t pixels);

// Reads the still picture in the file open on fp, from its start: refused
// from its header alone when it declares more than maxPixels pixels (or is
// past the readers' limits, kvtPictureReadersMaxPixels and
// kvtPictureReadersMaxSide); otherwise its first kvtPictureFileBytes bytes
// are decoded as cv::imdecode with flags does, every reader held to
// maxPixels itself. The PBM family, PAM and PFM come as 8-bit BGR whatever
// the flags (netpbm.h). header, when given, receives what the header says,
// or for LargerThanItsHeader the size the reader found. picture is empty
// unless the result is Loaded.
KvtImageLoad kvtReadPictureFile(FILE* fp, int flags, int64_t maxPixels, cv::Mat& picture,
                                KvtPictureHeader* header = nullptr);
