#pragma once

// The interface between the image library and the still-picture plug-in
// libpictures.so. The plug-in holds OpenCV's image codecs, which bring in
// about a hundred libraries (GDAL, GDCM, OpenEXR and theirs): a process that
// never reads or writes a picture file never loads them. Pictures cross as
// cv::Mat of the one OpenCV core that both sides link; no exception crosses.

#include <opencv2/core/mat.hpp>

extern "C" {

// Results of both calls.
#define PICTURES_DONE 1 // decoded, or encoded
#define PICTURES_FAILED 0 // no picture decoded, or nothing encoded
#define PICTURES_RAISED (-1) // OpenCV raised: its message is in the error text

// Decodes the file at path as cv::imread does with flags into *picture,
// which is emptied unless the result is PICTURES_DONE. The error text gets
// at most errorCapacity bytes, terminator included.
typedef int (*PicturesReadFn)(const char* path, int flags, cv::Mat* picture, char* error, int errorCapacity);

// Encodes *picture as cv::imencode does for extension (".jpg") with the
// paramCount values of params (pairs of an IMWRITE_ id and its value) into
// *encoded, one byte per element. PICTURES_FAILED, without a message, when
// no writer takes the extension.
typedef int (*PicturesEncodeFn)(const char* extension, const cv::Mat* picture, const int* params, int paramCount,
                                cv::Mat* encoded, char* error, int errorCapacity);

#define PICTURES_EXPORT __attribute__((visibility("default")))

PICTURES_EXPORT int picturesRead(const char* path, int flags, cv::Mat* picture, char* error, int errorCapacity);
PICTURES_EXPORT int picturesEncode(const char* extension, const cv::Mat* picture, const int* params, int paramCount,
                                   cv::Mat* encoded, char* error, int errorCapacity);
}
