#pragma once

#include <opencv2/core.hpp>

#include <vector>

// Laplacian sharpness of a grey picture: the responses of the 3 x 3 kernel
// (0 1 0 / 1 -4 1 / 0 1 0), reflected at the borders, reduced to their
// largest magnitude and the mean of their squares. All functions here are
// re-entrant and only read their inputs, so a worker thread may measure
// frame after frame while other threads do the same.

struct KvtSharpness {
    float maxLaplacian = 0; // largest absolute response, a whole number
    float meanSquare = 0; // mean of the squared responses
};

// Measures one single-channel picture: 8-bit through signed 16-bit responses,
// deeper pictures (the 16-bit grey of Bayer frames) through float ones. The
// squares are summed exactly. Returns s, or null without writing it when the
// picture has more than one channel. OpenCV errors (an empty picture) reach
// the caller.
KvtSharpness* checkLaplacian(const cv::Mat& grey, KvtSharpness* s);

// Method 0 is the Laplacian (checkLaplacian); any other method measures
// nothing and returns null, leaving *s as it was.
KvtSharpness* kvtCheckSharpness(const cv::Mat& grey, KvtSharpness* s, int method);

// Area-weighted combination over regions of grey: meanSquare is the mean of
// the regions' mean squares weighted by their areas, maxLaplacian the largest
// of theirs. Regions that are not measured (another method, a picture of more
// than one channel) do not count; with none measured maxLaplacian is 0 and
// meanSquare is NaN. A region that does not lie inside the picture throws
// cv::Exception and leaves *s as it was. Returns s.
KvtSharpness* kvtCheckSharpness(const cv::Mat& grey, KvtSharpness* s, const std::vector<cv::Rect>& regions, int method);
