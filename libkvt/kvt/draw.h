#pragma once

#include <vector>

#include <opencv2/core.hpp>

// Markers and labels drawn into a picture to annotate measurement results.
// Colours are (blue, green, red, alpha); alpha only matters for four-channel
// pictures.

// Segments (x1, y1, x2, y2) in white with the given alpha, anti-aliased.
void drawLines(cv::Mat& picture, const std::vector<cv::Vec4i>& segments, int thickness, int alpha);

// Entries (x, y, radius, index): a dot and a circle at the rounded centre,
// labelled index + 1 when asked.
void drawCircles(cv::Mat& picture, const std::vector<cv::Vec4f>& circles, bool labels, int blue, int green, int red);

// As drawCircles, with squares of half-size radius in place of the circles.
void drawSquares(cv::Mat& picture, const std::vector<cv::Vec4f>& squares, bool labels, int blue, int green, int red);

// One red rectangle per element (x1, y1, x2, y2) of a four-channel matrix.
void drawPatches(cv::Mat& picture, const cv::Mat& rectangles);

// Text whose baseline starts at (x, y), both truncated.
void drawText(cv::Mat& picture, const char* text, float x, float y, int fontFace, float scale,
              const cv::Scalar& colour);
