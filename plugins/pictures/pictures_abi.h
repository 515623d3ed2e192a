#pragma once

// The interface between the image library and the still-picture plug-in
// libpictures.so. The plug-in holds OpenCV's image codecs, which bring in
// about a hundred libraries (GDAL, GDCM, OpenEXR and theirs): a process that
// never reads or writes a picture file never loads them. Pictures cross as
// cv::Mat of the one OpenCV core that both sides link; no exception crosses.

#include <cstddef>

#include <opencv2/core/mat.hpp>

extern "C" {

// Results of both calls.
#define PICTURES_DONE 1 // decoded, or encoded
#define PICTURES_FAILED 0 // no picture decoded (damaged, cut short, no reader), or nothing encoded
#define PICTURES_RAISED (-1) // encoding: OpenCV raised, its reason in the error text
#define PICTURES_TOO_LARGE (-2) // decoding: the reader found more pixels than it was allowed
#define PICTURES_NO_MEMORY (-3) // decoding: memory ran out for the picture

// Decodes the size bytes at data as cv::imdecode does with flags into
// *picture, which is emptied unless the result is PICTURES_DONE. No matrix
// of more than maxPixels elements is allocated while the readers work, nor
// a picture past the readers' own limits: a reader that finds more gives
// PICTURES_TOO_LARGE, with the size it found in *width and *height when it
// said one (else 0). Memory that runs out within the limit gives
// PICTURES_NO_MEMORY. The readers' complaints are kept off standard error.
typedef int (*PicturesDecodeFn)(const unsigned char* data, size_t size, int flags, long long maxPixels,
                                cv::Mat* picture, int* width, int* height);

// Encodes *picture as cv::imencode does for extension (".jpg") with the
// paramCount values of params (pairs of an IMWRITE_ id and its value) into
// *encoded, one byte per element. PICTURES_FAILED, without a message, when
// no writer takes the extension. The error text gets at most errorCapacity
// bytes, terminator included: OpenCV's reason, without its source file.
typedef int (*PicturesEncodeFn)(const char* extension, const cv::Mat* picture, const int* params, int paramCount,
                                cv::Mat* encoded, char* error, int errorCapacity);

#define PICTURES_EXPORT __attribute__((visibility("default")))

PICTURES_EXPORT int picturesDecode(const unsigned char* data, size_t size, int flags, long long maxPixels,
                                   cv::Mat* picture, int* width, int* height);
PICTURES_EXPORT int picturesEncode(const char* extension, const cv::Mat* picture, const int* params, int paramCount,
                                   cv::Mat* encoded, char* error, int errorCapacity);
}
