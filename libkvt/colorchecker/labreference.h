#pragma once

#include <cstdint>

// Reference colours of the 24-patch ColorChecker, in chart order row by row:
// 0-5 first row, 6-11 second, 12-17 third, 18-23 the neutral row from white
// (18) to black (23).
//
// The L*a*b* values are for illuminant D50. The measurements compare them with
// OpenCV's sRGB L*a*b* of the picture, whose white is D65, and the stored
// results rely on that pairing: a chart rendered with a Bradford D50 -> D65
// adaptation reads about 2.5 mean Delta E*ab.
constexpr int kColorCheckerPatches = 24;
constexpr int kNeutralRowFirstPatch = 18;

extern const float lab_GretagMacbeth[kColorCheckerPatches][3];

// 8-bit sRGB codes (blue, green, red) of the neutral row; the colour patches
// are left at zero, nothing reads them.
extern const uint8_t rgb_GretagMacbeth[kColorCheckerPatches][3];

// Single-patch types: 0 "Dark Skin", 1 "Light Skin", 2 "Sky", 3 "Foliage(Green)"
// measured against their own patch, and from 4 up "Gray(White)", a search
// over the neutral row.
constexpr int kSfsNeutralType = 4;
extern const char* const sfsname[kSfsNeutralType + 1];
// Reference patch of each of the types 0 to 3.
extern const int sfs_offset[kSfsNeutralType];

// The reference L*, a*, b* of patch index; 0 for an index outside 0 to 23,
// with the outputs untouched.
int kvtGetCabValues(int index, float& L, float& a, float& b);

// Chroma sqrt(a*^2 + b*^2) of an L*a*b* triple.
float COLOR_CF(const float* lab);
