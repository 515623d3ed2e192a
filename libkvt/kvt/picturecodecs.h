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

// The file that the writer of extension (".jpg", ".png") makes of picture,
// with params as cv::imencode takes them, into bytes. False when nothing was
// encoded: no writer takes the extension, the plug-in is missing (nothing
// loaded), or OpenCV raised, error (when given) receiving its message. The
// caller writes the bytes, and so knows why a write fails.
bool kvtEncodePicture(const std::string& extension, const cv::Mat& picture, std::vector<unsigned char>& bytes,
                      const std::vector<int>& params = {}, std::string* error = nullptr);

// The codecs have been loaded into this process.
bool kvtPictureCodecsLoaded();
