#pragma once

// CIE L*a*b* (D50) of the 24 ColorChecker patches in chart order, row by row:
// 0-5 first row, 6-11 second, 12-17 third, 18-23 the neutral row from white
// (18) to black (23).
constexpr int kColorCheckerPatches = 24;
extern const float lab_GretagMacbeth[kColorCheckerPatches][3];
