#pragma once

#include <opencv2/core.hpp>

#include <cstdint>

// Slanted-edge MTF of a region holding one straight dark-to-bright (or
// bright-to-dark) edge a few degrees off vertical or horizontal.

enum KvtMtfStatus {
    KVT_MTF_OK = 1, // an edge was measured; every field was written
    KVT_MTF_NO_EDGE = -1, // no usable edge; what a caller keeps before its first measurement
    KVT_MTF_TWO_EDGES = -2, // the profile rises in two steps
    KVT_MTF_TOO_LITTLE_SLANT = -3, // the edge does not drift across a whole pixel over the rows
};

// An edge is measured only when it drifts sideways by at least this many
// pixels over the rows of the region (in the working orientation): a
// profile of four bins per pixel needs samples at every quarter-pixel
// phase, and an edge closer to vertical or horizontal reads its MTF50 up to
// 18 % low. The slant this takes is atan(1 / (rows - 1)): 0.6 degrees for
// 100 rows, 2 degrees for 30.
constexpr double kMtfMinEdgeDrift = 1.0;

struct KvtMTF {
    cv::Mat mtf; // 1 x n CV_32F, n = 0.75 w: sample 0 (frequency 0) is 1
    cv::Mat freq; // 1 x n CV_32F, cycles per pixel across the edge
    float edgeSlope = 0; // fitted edge, columns per row in the working orientation
    float edgeOffset = 0; // 1-based column of the edge at row 0
    float mtf50 = -1; // cycles per pixel where the MTF falls to 0.5; -1 when it stays above
    cv::Mat esf; // 1 x 4w CV_32F edge profile (linear light, 0..255), four bins per pixel
    int32_t status = KVT_MTF_NO_EDGE;
};

// Measures an 8-bit region of one to four channels: the luma of a colour
// region (three or four channels in BGR order, weighted as the grey
// conversion weighs them), the first channel of any other. gamma turns the
// codes into linear light (2.2 for sRGB-like data).
//
// The edge is expected to cross every row; a region whose samples change
// more down its columns than along its rows holds a horizontal edge and is
// measured transposed; w is the width in that working orientation.
// The edge's position in every row (the centroid of the windowed row
// derivative) is fitted with a line, and again with each row's window
// centred on that line; all samples are projected along it
// into four bins per pixel (the ESF), and the MTF is the magnitude of the
// transform of its derivative, corrected for the difference kernel and
// normalised at frequency 0. MTF50 is interpolated linearly between the
// samples that enclose 0.5.
//
// Returns mtf with status KVT_MTF_OK when an edge was measured. Otherwise
// returns null, writes only the status and leaves the rest of *mtf as it
// was:
// - KVT_MTF_NO_EDGE: a region below 5 x 5, a row without contrast, a fitted
//   edge that travels farther across the rows than the region is wide, or
//   ends whose step is lost in their noise (kvtProfileEdges);
// - KVT_MTF_TWO_EDGES: a profile of two steps side by side (kvtProfileEdges);
// - KVT_MTF_TOO_LITTLE_SLANT: an edge that drifts less than
//   kMtfMinEdgeDrift pixels over the rows.
// OpenCV errors (a region that is not 8-bit) reach the caller as
// cv::Exception with *mtf unchanged. Re-entrant.
KvtMTF* kvtCheckMTF(const cv::Mat& roi, KvtMTF* mtf, double gamma);

// Why a measurement gave no result, for read-outs and reports: one line
// without a full stop, naming what the user can change. Empty for
// KVT_MTF_OK.
const char* kvtMtfRefusal(int32_t status);
