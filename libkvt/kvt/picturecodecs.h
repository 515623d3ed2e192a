#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core/mat.hpp>

// Reading and writing picture files with OpenCV's codecs, which live in the
// still-picture plug-in beside the program and load on the first call.
// Callers decide from a file's first bytes that it is a picture before they
// read it, so that opening a video or a raw dump never loads the codecs.

// The largest pictures OpenCV's readers decode, by its own settings
// (OPENCV_IO_MAX_IMAGE_PIXELS, _WIDTH, _HEIGHT) left as Debian builds it:
// more pixels or a longer side and they refuse. No pixel limit of the
// program reaches past these.
constexpr int64_t kvtPictureReadersMaxPixels = int64_t(1) << 30;
constexpr int64_t kvtPictureReadersMaxSide = int64_t(1) << 20;

// What decoding gave.
enum class KvtDecode {
    Decoded,
    Damaged, // no picture came out: damaged, cut short, or no reader for it
    TooLarge, // the reader found more pixels than allowed: nothing was allocated for them
    NoMemory, // memory ran out for a picture within the limit
    NoCodecs, // the still-picture plug-in cannot be loaded
};

// Decodes the picture held in bytes, as cv::imdecode with flags does, into
// picture (emptied unless Decoded). The readers are held to maxPixels
// themselves: whatever size a reader finds, it allocates no matrix of more
// pixels, and gives TooLarge with that size in found (when it said one;
// else 0 x 0).
KvtDecode kvtDecodePicture(const std::vector<unsigned char>& bytes, int flags, int64_t maxPixels, cv::Mat& picture,
                           cv::Size* found = nullptr);

// The file that the writer of extension (".jpg", ".png") makes of picture,
// with params as cv::imencode takes them, into bytes. False when nothing was
// encoded: no writer takes the extension, the plug-in is missing (nothing
// loaded), or OpenCV raised, error (when given) receiving its message. The
// caller writes the bytes, and so knows why a write fails.
bool kvtEncodePicture(const std::string& extension, const cv::Mat& picture, std::vector<unsigned char>& bytes,
                      const std::vector<int>& params = {}, std::string* error = nullptr);

// The codecs have been loaded into this process.
bool kvtPictureCodecsLoaded();

// Why the codecs cannot be loaded, for a message that names the file
// missing beside the program; empty when they are loaded. Loads them when
// they were not yet.
std::string kvtPictureCodecsProblem();
