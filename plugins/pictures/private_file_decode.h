#pragma once

// OpenCV's Radiance HDR and Sun raster readers cannot read from memory:
// cv::imdecode writes the bytes to a file in the shared temporary folder,
// readable by every user, and leaves it there whenever the picture's
// allocation fails (a picture past the pixel limit, memory run out). Those
// pictures are decoded here from a file of our own instead, in a folder
// only this user can enter, and both are removed however the decode ends.

#include <cstddef>

#include <opencv2/core/mat.hpp>

// True for bytes that start as a picture whose reader reads only files.
bool readsOnlyFromFiles(const unsigned char* data, size_t size);

// Decodes the size bytes at data as cv::imread does with flags, from a
// private copy under the temporary folder (TMPDIR, else /tmp). Gives an
// empty picture when the copy cannot be written; OpenCV's exceptions, the
// allocation limit's among them, pass on to the caller once the copy is gone.
cv::Mat decodeFromPrivateFile(const unsigned char* data, size_t size, int flags);
