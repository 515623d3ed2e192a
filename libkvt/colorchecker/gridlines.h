#pragma once

// The line steps of the ColorChecker patch finder, from the segments that
// the Hough transform found to the patch boxes. Internal to the finder;
// separate so that each step can be checked on hand-made segments.
//
// A line is (x1, y1, x2, y2) in the pixels of the searched picture.

#include <vector>

#include <opencv2/core.hpp>

using KvtLines = std::vector<cv::Vec4i>;

// True when a lies above b (orders horizontal lines top to bottom).
bool hcompare(cv::Vec4i a, cv::Vec4i b);
// True when a lies left of b (orders vertical lines left to right).
bool vcompare(cv::Vec4i a, cv::Vec4i b);

// Taken from the last segment to the first: a segment longer in x than in y
// is horizontal, any other vertical.
void kvtSplitSegments(const KvtLines& segments, KvtLines& horizontal, KvtLines& vertical);

// Keeps a line only when it runs more than 45 times as far along its
// direction as across it (within about 1.3 degrees).
void kvtKeepStraightLines(KvtLines& horizontal, KvtLines& vertical);

// Fuses lines whose two ends lie within 9 pixels of each other across their
// direction: the fused line spans both and sits halfway between them.
void kvtFuseDuplicateLines(KvtLines& horizontal, KvtLines& vertical);

// Sorts both lists and keeps one line per grid boundary: a line closer than
// 0.8 of the mean spacing to its neighbour in the sorted list is fused into
// the line kept before it. An empty list leaves both unchanged.
void removeInvalidLines(KvtLines& horizontal, KvtLines& vertical);

// One box per cell of the sorted lines, inset by a third of the cell height
// and by 1/3.5 of its width on each side, mapped back into the picture from a
// working picture scaled by scale whose origin lies at origin.
cv::Mat kvtPatchBoxes(const KvtLines& horizontal, const KvtLines& vertical, float scale, cv::Point origin);
