#pragma once

// Grading of one user region against one reference patch of the
// ColorChecker, chosen by a single-patch type (labreference.h).

#include <opencv2/core.hpp>

#include "colorchecker/colorcheck.h"

// Grades the region roi of the 8-bit BGR picture img against the reference
// of type: types 0 to 3 their own patch, types from 4 up the neutral patch
// 19 to 23 nearest in Delta E*ab (the lower index on a tie). Fills
// patchIndex, lab, distance and the six Delta fields, whose minimum, mean and
// maximum are the region's values; types 0 to 3 also fill saturation.
// Returns null and changes nothing for an empty region or a negative type;
// a region outside img throws cv::Exception. Writes the call through kvtLog.
KvtColorChecker* kvtCheckSFS(const cv::Mat& img, const cv::Rect& roi, int type, KvtColorChecker* cc);

// The name of a single-patch type; "Gray(White)" from 4 up, empty below 0.
const char* kvtGetSFSName(int type);
