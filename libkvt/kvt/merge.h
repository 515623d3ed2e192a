#pragma once

#include <opencv2/core.hpp>

// Split-view composites of a source picture A and a reference B (8-bit
// samples). The split line passes through the anchor at an angle in degrees,
// counter-clockwise from the x axis with y growing downward; A is on the side
// of the rows above the anchor.

// Empty on failure (reported on stderr). Pictures of different sizes give a
// canvas 6 pixels larger than A with B's part offset by 3 pixels. lineWidth
// is the sloped line's: a composite drawn at a smaller scale draws it
// thinner, as it would look scaled down.
cv::Mat kvtMergeMats(const cv::Mat& a, const cv::Mat& b, cv::Point anchor, float angle, int lineWidth = 2);

// A above, B below a white two-row separator at rows y0 - 1 and y0.
cv::Mat kvtMergeMatsTopBottom(const cv::Mat& a, const cv::Mat& b, cv::Point anchor);

// A and B on the two sides of a sloped white line, for pictures of one size.
cv::Mat kvtMergeMats3(const cv::Mat& a, const cv::Mat& b, cv::Point anchor, float angle, int lineWidth = 2);
