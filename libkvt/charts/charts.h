#pragma once

// Chart functions: turn matrices, value lists and a ColorChecker grading into
// SVG graphs through the plotting bridge (plot/plotter.h). The analysis docks
// and the batch reports make every graph but the sharpness curve here.
//
// Contract
// - plotMat adds one plot command and its data to a Plotter the caller owns.
//   The others make their own Plotter, run it once and return its result;
//   an all-zero Plotter::SvgInfo with empty text means no graph (the
//   plotting plug-in is missing, or there is nothing to draw).
// - One graph at a time, on one thread: the bridge's run state is
//   process-wide (the GUI thread in the program, the batch driver's thread in
//   batch runs).
// - width, height: size of the SVG document in pixels. title: chart title,
//   null for none. style: line style 1 to 9 (red, green, blue, white, cyan,
//   yellow, magenta, brown, light grey); lineWidth: the width of those styles.
// - Titles are escaped before they reach a command line (a quote doubled,
//   control characters dropped). extraCommand is one command line, sent as
//   written: it is never read as a format.
// - Matrices may have any depth and any number of channels; only the first
//   channel is plotted. A matrix with at most one row or at most one column
//   is a series of one point per element, values in single precision; one
//   with two or more rows and columns is a surface.
// - The x axis of a series supplies the x values when it has the series'
//   column count and an element for every point (as many rows as a column
//   series, at least one row for a row series); otherwise the x value of each
//   point is its index. A matrix without elements (0 x 0, 0 x N, N x 0) is
//   an empty series: the plot command and an empty data block.

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "colorchecker/colorcheck.h"
#include "plot/plotter.h"

// The luma series of the histogram charts: the plot's own default style,
// black. Style 4 is white, which vanishes on the chart's white page.
constexpr int kLumaSeriesStyle = -1;

// Adds m to plotter: a series as "plot '-' ... with lines ls style", a
// surface as "splot '-' ... with lines ls style", both titled seriesTitle
// (null: no key entry). A surface is drawn at twice its size, bilinearly
// interpolated, as one line through its rows, back up its first column and
// through its columns, with x and y in m's columns and rows; xAxis is not
// used for it. cv::resize errors pass to the caller.
void plotMat(Plotter& plotter, const cv::Mat& m, const char* seriesTitle, int style, const cv::Mat& xAxis);

// One matrix as a chart. extraCommand (null: none) is sent before the plot;
// ymax > 0 fixes the y range to 0..ymax for the plot.
Plotter::SvgInfo plotCvMat(int width, int height, const cv::Mat& m, const char* title, const char* seriesTitle,
                           int style, const cv::Mat& xAxis, const char* extraCommand, float lineWidth, float ymax);

// Several matrices overlaid on one chart, all against xAxis. Matrix i is drawn
// with styles[i] and titled seriesTitles[i]; a missing style is i + 1, a
// missing title empty. ymax > 0.01 fixes the y range to 0..ymax. normalise
// stretches each matrix to 0..ymax first (cv::normalize, min-max), whatever
// ymax is; its errors pass to the caller.
Plotter::SvgInfo plotCvMats(int width, int height, const std::vector<cv::Mat>& mats, const char* title,
                            const std::vector<std::string>& seriesTitles, const std::vector<int>& styles,
                            const cv::Mat& xAxis, float ymax, bool normalise, float lineWidth);

// One filled box per value, at x = index, in the colour of the index's line
// style (value 0 in style 1, and so on). ymax > 0 fixes the y range to
// ymin..ymax. No values: no graph, and the plug-in is not run.
Plotter::SvgInfo plotBars(int width, int height, const std::vector<float>& values, const char* title, int ymin,
                          int ymax, float boxWidth, const char* seriesTitle);

// The tone curve of a ColorChecker grading: the measured log greys of the
// neutral row against their references, and the fitted line when the grading
// has one (toneCurveValid), on x -1..0, y -2..0. A grading whose logs hold
// fewer than six entries gives no graph.
Plotter::SvgInfo plotGamma(int width, int height, const char* title, const KvtColorChecker& checker, float lineWidth);
