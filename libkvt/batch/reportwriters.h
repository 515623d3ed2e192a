#pragma once

#include "batch/report.h"
#include "plot/plotter.h"

#include <cstdio>
#include <string>

#include <opencv2/core.hpp>

struct KvtColorChecker;
struct KvtHist;
struct KvtNoise;

// HTML fragments of the batch reports. name is the picture's path: the
// charts and pictures a fragment links are written beside it.

// Mean and standard deviation of the first three channels (blue, green,
// red); a record of fewer channels writes nothing.
void printNoise(FILE* out, const char* name, const KvtNoise& noise);

// Over- and under-exposure shares (grey 245 and up, below 10) and the red,
// green, blue and grey histograms, each stretched to 0..100, as one chart.
void plotHistogram(Report& report, const char* name, const KvtHist& hist);

// The ColorChecker grading: summary, the a*b* error picture, accuracy, white
// balance, exposure, the tone-curve chart and saturation.
void plotColorChecker(Report& report, const char* name, const KvtColorChecker& cc);

// The charts of the batch reports: 640 x 480, line width 1, one series of m
// in line style 1 against xAxis (empty: the element index), titled title.
Plotter::SvgInfo plotReportSeries(const std::string& title, const cv::Mat& m, const char* seriesTitle,
                                  const cv::Mat& xAxis);

// The a*b* plane at lightness L with the measured colours of cc marked, for
// reference patches from offset on, at scale 3.
cv::Mat colorErrorPicture(const KvtColorChecker& cc, int offset, float L, bool withCctCurve);
