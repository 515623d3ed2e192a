#pragma once

#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

// Reading and writing picture files with OpenCV's codecs, which live in the
// still-picture plug-in beside the program and load on the first call.
// Callers decide from a file's first bytes that it is a picture before they
// read it, so that opening a video or a raw dump never loads the codecs.

// The picture at path as cv::imread with flags gives it; empty when none
// was decoded or the plug-in is missing. When OpenCV raised, error (when
// given) receives its message.
cv::Mat kvtReadPicture(const char* path, int flags, std::string* error = nullptr);

// Writes picture to path as cv::imwrite with params; false when nothing was
// written, error receiving OpenCV's message when it raised.
bool kvtWritePicture(const char* path, const cv::Mat& picture, const std::vector<int>& params = {},
                     std::string* error = nullptr);

// The codecs have been loaded into this process.
bool kvtPictureCodecsLoaded();
