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

// Noise of an 8-bit three- or four-channel picture that need not be flat:
// mean is each channel's mean over rect within the picture (the whole
// picture when they do not meet); stddev is each channel's deviation from a
// non-local-means denoised version of the same pixels, so that shading and
// detail do not count as noise. Only rect and a 10-pixel margin around it
// are denoised. OpenCV errors (a one-channel picture) reach the caller and
// leave *noise as it was. Returns noise.
KvtNoise* kvtCheckNoise2(const cv::Mat& img, const cv::Rect& rect, KvtNoise* noise);
