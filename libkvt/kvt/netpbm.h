#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <opencv2/core/mat.hpp>

#include "kvt/picturecodecs.h"

// The PBM, PGM and PPM family (P1 to P6), PAM (P7) and PFM (PF, Pf), read
// here as their formats define them rather than by OpenCV's readers, which
// leave pixels of PAM with alpha uninitialised, read PAM BLACKANDWHITE as
// packed bits, and neither scale a maxval other than 255 and 65535 nor clip
// PFM floats. Header and decoder are one code, so they read one size.
//
// Every picture comes as 8-bit BGR: samples scaled from 0..maxval to 0..255
// (rounded; a sample above maxval counts as maxval), alpha dropped, PBM's
// 1 black; PFM values clipped to 0..1 (NaN as 0) and then scaled, rows
// stored bottom first, little-endian when the scale is negative.

struct KvtNetpbmHeader {
    // The size; 0 x 0 when the header is damaged or its picture cannot be
    // decoded (maxval outside 1..65535, PAM depth outside 1..4, a PFM scale
    // that is no number).
    int64_t width = 0;
    int64_t height = 0;
    int depth = 0; // samples per pixel in the file: 1 grey, 2 grey and alpha, 3 RGB, 4 RGB and alpha
    int64_t maxval = 0; // 1 for PBM; 0 for PFM
    size_t data = 0; // offset of the first sample
};

// The first bytes are a signature of the family ("P1" to "P7", "PF", "Pf"
// and a blank).
bool kvtIsNetpbm(const unsigned char* data, size_t size);

// The header of the picture in the size bytes at data; only the first
// kvtMaxTextHeaderBytes of them are read.
KvtNetpbmHeader kvtReadNetpbmHeader(const unsigned char* data, size_t size);

// Decodes the picture in bytes into picture (emptied unless Decoded):
// Damaged when its header is or its samples are cut short, TooLarge (with
// its size in found) when it has more than maxPixels pixels or is past the
// limits of OpenCV's readers, which hold here too; both are checked before
// anything is allocated.
KvtDecode kvtDecodeNetpbm(const std::vector<unsigned char>& bytes, int64_t maxPixels, cv::Mat& picture,
                          cv::Size* found = nullptr);
