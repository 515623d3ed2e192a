#pragma once

// A ColorChecker drawn from its reference values, for the tests and the
// benchmark, with the textbook colour formulas written out independently of
// the code under test.
//
// Colours: each reference L*a*b* is read as sRGB L*a*b* with OpenCV's D65
// white and inverted: L*a*b* -> XYZ -> linear sRGB -> sRGB curve -> 8 bits.
// Patches 12 and 17 lie outside sRGB and come out clipped.
// Layout: 4 x 6 square patches with gaps of a fifth of a patch between them
// and round them, on a black frame, on a mid-grey surround.

#include <array>

#include <opencv2/core.hpp>

namespace renderedchart {

constexpr int kPatches = 24;
using Codes = std::array<cv::Vec3b, kPatches>; // blue, green, red

// Linear sRGB (red, green, blue) of reference patch k, not clipped.
cv::Vec3d linearRgb(int k);
// sRGB L*a*b* (OpenCV's D65 white) of a linear colour, clipped to 0..1 first.
cv::Vec3d labOfLinear(cv::Vec3d rgb);
// 8-bit blue, green, red of a linear colour, clipped to 0..1 first.
cv::Vec3b encode(cv::Vec3d rgb);
// The reference colours with linear-light gains on red and blue.
Codes referenceCodes(double redGain = 1.0, double blueGain = 1.0);

struct Layout {
    cv::Rect frame; // the black frame
    std::array<cv::Rect, kPatches> patches; // chart order, row by row
};
// The largest chart centred in area.
Layout layoutIn(cv::Rect area);

// A mid-grey picture of the given size with the chart drawn in.
cv::Mat draw(cv::Size size, const Layout& layout, const Codes& codes);

} // namespace renderedchart
