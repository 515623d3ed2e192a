#pragma once

#include <opencv2/core.hpp>

// Chroma count histograms of an 8-bit BGR picture, as the chart markers take
// them: 256 x 256 CV_32S matrices holding one count per cell.
//   U/V: row U, column V of COLOR_BGR2YUV.
//   H/S: row H (0..179), column S of COLOR_BGR2HSV.
//   a/b: row b, column a of COLOR_BGR2Lab (8-bit encoding, 128 neutral).
// A saturation histogram is 256 ints: the pixels per S of COLOR_BGR2HSV.

constexpr int kKvtChromaBins = 256;

// A chroma histogram with every count 0.
cv::Mat kvtNewChromaHist();

// Sets each histogram given to zero, then counts every pixel of bgr (8-bit,
// three or four channels, alpha ignored) into it; null ones are skipped.
// OpenCV exceptions reach the caller.
void kvtCountChroma(const cv::Mat& bgr, cv::Mat* uvHist, cv::Mat* hsHist, int* satHist, cv::Mat* abHist = nullptr);

// Percentages of total: high counts S from highThreshold to 255, low counts
// S from 0 to lowThreshold - 1. Thresholds are taken as typed; bins that do
// not exist count nothing. No pixels give 0.
struct KvtSaturationShares {
    double high = 0;
    double low = 0;
};
KvtSaturationShares kvtSaturationShares(const int* satHist, double total, int highThreshold, int lowThreshold);
