/*
 * Loads a still picture from an open file in stages. The header is read first, its pixel count
 * bounds how many bytes are read, and those bytes are decoded from memory by the Netpbm decoder or
 * the plug-in, both held to one pixel limit. Each stage's failure maps to its own KvtImageLoad.
 */
#include "kvt/picturefile.h"

#include <algorithm>
#include <new>
#include <vector>

#include "kvt/jpegend.h"
#include "kvt/netpbm.h"
#include "kvt/picturecodecs.h"
#include "kvt/pngtext.h"
#include "kvt/regularfile.h"

int64_t kvtPictureFileBytes(int64_t pixels)
{
    const int64_t bounded = std::clamp<int64_t>(pixels, 0, kvtPictureReadersMaxPixels);
    // For example, 1000 x 1000 pixels allow 24,000,000 + 16,777,216 = 40,777,216 bytes. At the
    // 2^30 clamp the sum passes INT32_MAX and is capped there, and the clamp keeps the product far
    // from overflow.
    return std::min(bounded * kvtPictureBytesPerPixel + kvtPictureMetadataBytes, kvtPictureMaxFileBytes);
}

KvtImageLoad kvtReadPictureFile(FILE* fp, int flags, int64_t maxPixels, cv::Mat& picture, KvtPictureHeader* header)
{
    picture = cv::Mat();
    const KvtPictureHeader read = kvtReadPictureHeader(fp);
    if (header)
        *header = read;
    // The header is still handed out for NotAPicture and for Failed.
    if (!read.known)
        return KvtImageLoad::NotAPicture;
    if (!read.sized())
        return KvtImageLoad::Failed;
    const int64_t limit = std::min(maxPixels, kvtPictureReadersMaxPixels);
    // The same limit is passed to the decoders below, so a reader cannot exceed it either.
    if (read.pixels() > limit || read.width > kvtPictureReadersMaxSide || read.height > kvtPictureReadersMaxSide)
        return KvtImageLoad::TooLarge;

    std::vector<unsigned char> bytes;
    try {
        // The read is bounded by the header's pixel count; allocation failure becomes NoMemory.
        if (!kvtReadFileStart(fp, kvtPictureFileBytes(read.pixels()), bytes))
            return KvtImageLoad::Failed;
    } catch (const std::bad_alloc&) {
        return KvtImageLoad::NoMemory;
    }
    if (kvtJpegIsCutShort(bytes.data(), bytes.size()))
        return KvtImageLoad::Failed;
    // Alters bytes in place before any decoder sees them.
    kvtDropPngText(bytes);
    cv::Size found;
    // Netpbm files go to their own decoder whatever the flags.
    const KvtDecode decoded = kvtIsNetpbm(bytes.data(), bytes.size())
        ? kvtDecodeNetpbm(bytes, limit, picture, &found)
        : kvtDecodePicture(bytes, flags, limit, picture, &found);
    switch (decoded) {
    case KvtDecode::Decoded: return KvtImageLoad::Loaded;
    case KvtDecode::NoCodecs: return KvtImageLoad::NoCodecs;
    case KvtDecode::NoMemory: return KvtImageLoad::NoMemory;
    case KvtDecode::TooLarge:
        // The header said less: a reader that stopped without saying what it
        // found leaves a picture that cannot be decoded.
        if (found.width <= 0 || found.height <= 0)
            return KvtImageLoad::Failed;
        // The header receives the size the decoder found, replacing the smaller declared one.
        if (header) {
            header->width = found.width;
            header->height = found.height;
        }
        return KvtImageLoad::LargerThanItsHeader;
    case KvtDecode::Damaged: break;
    }
    return KvtImageLoad::Failed;
}
