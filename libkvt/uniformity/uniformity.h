#pragma once

#include <opencv2/core.hpp>

#include <cstdint>

// Flat-field evenness: the picture is cut into a grid of equal blocks, each
// block is averaged, and every block is compared with a reference block.
// Colour pictures are compared on the CIE a*b* plane only, so brightness
// fall-off does not count; a single channel compares plain block means.

// What the blocks are compared with.
enum KvtUniformityReference {
    KVT_REF_CENTER = 0, // the block at grid row rows/2, column cols/2; any value but KVT_REF_MEAN means this
    KVT_REF_MEAN = 1, // the mean of all blocks
};

// The most blocks across and the most down: the distances are drawn as a
// surface at twice the grid, and a 640-pixel chart shows no finer mesh than
// 256 lines. It also bounds what a grid taken from outside costs.
constexpr int kKvtMaxUniformityGrid = 128;

struct KvtColorUniformity {
    int16_t cols = 0; // block columns used
    int16_t rows = 0; // block rows used
    float maxD = 0; // largest block distance from the reference
    float meanD = 0; // mean block distance
    cv::Mat distance; // rows x cols CV_32F, each block's distance, in grid order
    int32_t refMode = KVT_REF_CENTER; // the mode asked for, as given
    float ref[3] = {}; // the reference: L*, a*, b* for colour; value, 0, 0 for a single channel
};

// Measures an 8-bit picture with one channel, or three or four in BGR order
// (the first three are used), and fills every field of *out. Distances are
// code values (0..255) for one channel and a*b* units for colour.
//
// cols x rows is the grid. When either count is 0 or less the grid follows
// the picture's aspect ratio: 4:3 gives 20 x 15, 3:2 gives 24 x 16, 16:9
// gives 32 x 18 and any other ratio 20 x 15. Blocks are img.cols / cols by
// img.rows / rows pixels; what lies right of or below the last whole block
// is ignored.
//
// A grid with more columns than the picture has pixels across, or more rows
// than it has down (an empty picture included), has empty blocks and is
// refused with a cv::Exception, as is a grid of more than
// kKvtMaxUniformityGrid columns or rows and any other OpenCV error (a
// picture of more than four channels); the record is then left as it was.
// Returns out. Re-entrant.
KvtColorUniformity* kvtCheckColorUniformity(const cv::Mat& img, KvtColorUniformity* out, int refMode, int cols,
                                            int rows);
