#pragma once

#include <opencv2/core.hpp>

// The average of every whole side x side block of the pixels, the last rows
// and columns that fill no block left out: what cv::resize's area average
// gives at that whole factor, to the level. For 8-bit pixels of up to four
// channels and sides from 3 to 16 it sums each block's rows once, in 16 bits,
// and then the columns of each block, on every core: OpenCV's own road there
// adds up every block pixel by pixel, nearly twice as slow for a 4K picture
// shown at a third. Other pixels and sides go through cv::resize (at a side
// of 2 its vector code is the fast one). Empty when no block is whole.
void kvtAverageBlocks(const cv::Mat& pixels, int side, cv::Mat& blocks);
