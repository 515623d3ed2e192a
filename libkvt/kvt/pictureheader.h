#pragma once

#include <cstdint>
#include <cstdio>

// The size of a still picture read from its header alone, nothing decoded,
// for every format the still-picture loader decodes (OpenCV's readers as
// Debian builds them, recognised by the same signatures): JPEG, PNG, BMP,
// TIFF and BigTIFF, WebP, JPEG 2000 (JP2 boxes or a bare codestream), the
// PBM/PGM/PPM family with PAM and PFM, Sun raster and Radiance HDR.
//
// Hostile input: every offset and length taken from the file is checked
// against the file's size in 64-bit arithmetic before it is followed; each
// step through segments, boxes or directory entries moves forward, text
// headers are read to at most kvtMaxTextHeaderBytes (textheader.h), and
// sizes beyond INT32_MAX count as damage. Any file is read in time bounded
// by its size.
//
// Where a format allows a header to say its size twice, it is read as the
// decoder reads it (TIFF: the first of repeated tags), so that the size
// checked is the size decoded; the decoders are held to the limit too.
struct KvtPictureHeader {
    // A format the loader decodes: its signature was found.
    bool known = false;
    // Its name for a message ("JPEG", "PNG", "PAM", ...); null when unknown.
    const char* format = nullptr;
    // The size the header gives; 0 x 0 when the header is damaged.
    int64_t width = 0;
    int64_t height = 0;

    bool sized() const { return width > 0 && height > 0; }
    int64_t pixels() const { return width * height; }
};

// Reads the header of the picture in fp, from its start; the position of
// the stream is left anywhere.
KvtPictureHeader kvtReadPictureHeader(FILE* fp);
