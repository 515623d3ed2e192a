/*
 * Averages every whole side x side block of a picture into one pixel of a smaller one. 8-bit
 * pictures of one to four channels with sides from 3 to 16 take a hand-written path. Block rows
 * are shared among threads, and each thread sums the side pixel rows of a block row, column by
 * column, into its own 16-bit buffer. averageColumns then adds each block's columns and scales by
 * 1/(side*side). Every other picture or side goes to cv::resize with INTER_AREA.
 */
#include "kvt/blockaverage.h"

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <vector>

namespace {

// 16 x 16 samples of 255 still fit in 16 bits.
constexpr int kLargestSummedSide = 16;

// One row of blocks: `sums` holds the sums of each column over the block's
// rows; each block's columns are added and scaled, rounded as OpenCV rounds
// a block's sum times the same scale.
template <int Cn>
void averageColumns(const uint16_t* sums, int side, int blockCount, float scale, uchar* out)
{
    const int step = side * Cn;
    for (int bx = 0; bx < blockCount; ++bx, sums += step, out += Cn) {
        int total[Cn] = {};
        for (int i = 0; i < step; i += Cn)
            for (int c = 0; c < Cn; ++c)
                total[c] += sums[i + c];
        // saturate_cast rounds the product to nearest: side 3 and a sum of 1000 give 111.1, stored
        // as 111.
        for (int c = 0; c < Cn; ++c)
            out[c] = cv::saturate_cast<uchar>(total[c] * scale);
    }
}

} // namespace

void kvtAverageBlocks(const cv::Mat& pixels, int side, cv::Mat& blocks)
{
    CV_Assert(side >= 1);
    // The counts truncate: a 100 x 50 picture with side 3 gives 33 x 16 blocks, dropping one
    // column and two rows.
    const cv::Size count(pixels.cols / side, pixels.rows / side);
    if (count.empty()) {
        blocks.release();
        return;
    }
    const cv::Mat whole = pixels(cv::Rect(0, 0, count.width * side, count.height * side));
    const int cn = pixels.channels();
    if (side < 3 || side > kLargestSummedSide || pixels.depth() != CV_8U || cn > 4) {
        cv::resize(whole, blocks, count, 0, 0, cv::INTER_AREA);
        return;
    }
    blocks.create(count, pixels.type());
    const int rowValues = whole.cols * cn;
    const float scale = 1.f / float(side * side);
    // Each range gets its own sum buffer and writes only its own output rows.
    cv::parallel_for_(cv::Range(0, count.height), [&](const cv::Range& blockRows) {
        std::vector<uint16_t> columnSums(size_t(rowValues), 0);
        uint16_t* __restrict sums = columnSums.data();
        for (int by = blockRows.start; by < blockRows.end; ++by) {
            const uchar* __restrict row = whole.ptr<uchar>(by * side);
            for (int i = 0; i < rowValues; ++i)
                sums[i] = row[i];
            for (int r = 1; r < side; ++r) {
                const uchar* __restrict next = whole.ptr<uchar>(by * side + r);
                for (int i = 0; i < rowValues; ++i)
                    sums[i] = uint16_t(sums[i] + next[i]);
            }
            uchar* out = blocks.ptr<uchar>(by);
            switch (cn) {
            case 1: averageColumns<1>(sums, side, count.width, scale, out); break;
            case 2: averageColumns<2>(sums, side, count.width, scale, out); break;
            case 3: averageColumns<3>(sums, side, count.width, scale, out); break;
            default: averageColumns<4>(sums, side, count.width, scale, out); break;
            }
        }
    });
}
