#pragma once

#include <opencv2/core.hpp>

// Per-channel noise of a picture. Both functions are re-entrant and only
// read their inputs.

struct KvtNoise {
    cv::Mat mean; // channels x 1 CV_64F, each channel's mean
    cv::Mat stddev; // channels x 1 CV_64F, each channel's standard deviation
};

// Mean and standard deviation of every channel of roi, as they are: on a flat
// patch the deviation is the noise. OpenCV errors reach the caller.
KvtNoise* kvtCheckNoise(const cv::Mat& roi, KvtNoise* noise);

// Noise of an 8-bit picture of one to four channels that need not be flat:
// mean is each channel's mean over rect within the picture (the whole
// picture when they do not meet); stddev is each channel's noise deviation,
// estimated so that patches, steps and shading do not count as noise: the
// median absolute response of a fine-scale high-pass that ignores anything
// changing along one axis only, scaled to the deviation of Gaussian noise.
// It reads the noise of the 8-bit samples, rounding included (a variance of
// 1/12 on top of the noise before rounding), and 0 when more than half the
// responses are 0. The high-pass of a pixel on the region's border reaches
// one pixel beyond it, within the picture; a region of more than about two
// million pixels is read on a regular grid of that many. OpenCV errors (a
// picture that is not 8-bit or smaller than 3 x 3) reach the caller and
// leave *noise as it was. Returns noise.
KvtNoise* kvtCheckNoise2(const cv::Mat& img, const cv::Rect& rect, KvtNoise* noise);
