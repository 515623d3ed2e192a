#include "sharpness/noise.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// The noise is read from the product of two second differences, [1 -2 1]
// along the rows times [1 -2 1] down the columns. A picture that changes
// along one axis only gives 0 there (flat patches, steps along rows or
// columns, ramps in x or y and their sums), so what remains is mostly noise;
// on white noise of deviation s the response has deviation 6 s.
constexpr double kHighPassGain = 6;
// Median of |z| for a standard normal z: median |response| / 0.6745 is its
// deviation, and the median ignores the few corners and slanted edges that
// do respond.
constexpr double kNormalMedianAbs = 0.6744897501960817;
// Largest |response| of 8-bit samples: 255 times the positive weights, 8.
constexpr int kMaxResponse = 8 * 255;
constexpr int kMaxChannels = 4;
// Responses counted per channel at most, about: beyond them the median
// changes by less than 0.1 %, so a large region is read on a regular grid.
constexpr double kEnoughResponses = 2 * 1024 * 1024;
constexpr int kGridRowsPerBand = 32;
constexpr int kMeanRowsPerBand = 64;

using Histogram = std::array<int64_t, kMaxResponse + 1>;
using ChannelHistograms = std::vector<Histogram>;

// The pixels whose responses are counted: every stride-th row and column
// of centres, pixels of the region whose 3 x 3 neighbourhoods lie in the
// picture.
struct Grid {
    cv::Rect centres;
    int stride;
    int rows() const { return (centres.height + stride - 1) / stride; }
    int cols() const { return (centres.width + stride - 1) / stride; }
};

Grid gridOver(const cv::Rect& centres)
{
    const double pixels = double(centres.width) * centres.height;
    return {centres, std::max(1, int(std::ceil(std::sqrt(pixels / kEnoughResponses))))};
}

// Second difference along a row at flat index i, neighbours cn apart.
inline int across(const uchar* row, int i, int cn)
{
    return row[i - cn] - 2 * row[i] + row[i + cn];
}

// Counts |response| per channel over the grid rows [begin, end).
void countResponses(const cv::Mat& picture, const Grid& grid, int begin, int end, ChannelHistograms& counts)
{
    const int cn = picture.channels();
    const int step = grid.stride * cn;
    const int first = grid.centres.x * cn, last = (grid.centres.x + grid.centres.width) * cn;
    for (int j = begin; j < end; ++j) {
        const int y = grid.centres.y + j * grid.stride;
        const uchar* above = picture.ptr<uchar>(y - 1);
        const uchar* row = picture.ptr<uchar>(y);
        const uchar* below = picture.ptr<uchar>(y + 1);
        for (int c = 0; c < cn; ++c) {
            Histogram& channel = counts[c];
            for (int i = first + c; i < last; i += step)
                ++channel[std::abs(across(above, i, cn) - 2 * across(row, i, cn) + across(below, i, cn))];
        }
    }
}

// Mean of every channel over region, summed in bands of rows on every core.
cv::Mat regionMean(const cv::Mat& img, const cv::Rect& region)
{
    cv::Scalar sum;
    std::mutex merging;
    cv::parallel_for_(
        cv::Range(region.y, region.y + region.height),
        [&](const cv::Range& rows) {
            const cv::Scalar band = cv::sum(img(cv::Range(rows.start, rows.end), cv::Range(region.x, region.br().x)));
            const std::lock_guard<std::mutex> lock(merging);
            sum += band;
        },
        std::ceil(double(region.height) / kMeanRowsPerBand));
    const int cn = img.channels();
    cv::Mat mean(cn, 1, CV_64F);
    for (int c = 0; c < cn; ++c)
        mean.at<double>(c) = sum[c] / (double(region.width) * region.height);
    return mean;
}

// Median of |response|, reading each count k as spread evenly over
// [k - 0.5, k + 0.5): the responses are integers, and the median of a
// low-noise picture falls among a few of them. More than half zero
// responses mean a picture without measurable noise.
double medianAbsResponse(const Histogram& counts, int64_t total)
{
    const double half = total / 2.0;
    int64_t below = counts[0];
    if (below >= half)
        return 0;
    for (int k = 1; k <= kMaxResponse; ++k) {
        if (below + counts[k] >= half)
            return k - 0.5 + (half - below) / double(counts[k]);
        below += counts[k];
    }
    return kMaxResponse;
}

} // namespace

KvtNoise* kvtCheckNoise(const cv::Mat& roi, KvtNoise* noise)
{
    cv::meanStdDev(roi, noise->mean, noise->stddev);
    return noise;
}

KvtNoise* kvtCheckNoise2(const cv::Mat& img, const cv::Rect& rect, KvtNoise* noise)
{
    CV_Assert(img.depth() == CV_8U && img.channels() <= kMaxChannels);
    const cv::Rect picture(0, 0, img.cols, img.rows);
    cv::Rect region = rect & picture;
    if (region.empty())
        region = picture;
    // The responses of the region's pixels whose neighbours lie in the
    // picture: those on the picture's border have none beyond it.
    const cv::Rect inner(1, 1, img.cols - 2, img.rows - 2);
    const cv::Rect centres = region & inner;
    if (centres.empty())
        CV_Error(cv::Error::StsBadSize, "noise needs a picture of at least 3 x 3 pixels");

    const Grid grid = gridOver(centres);
    const int cn = img.channels();
    ChannelHistograms counts(cn, Histogram {});
    std::mutex merging;
    const cv::Range gridRows(0, grid.rows());
    cv::parallel_for_(
        gridRows,
        [&](const cv::Range& rows) {
            ChannelHistograms band(cn, Histogram {});
            countResponses(img, grid, rows.start, rows.end, band);
            const std::lock_guard<std::mutex> lock(merging);
            for (int c = 0; c < cn; ++c)
                for (int k = 0; k <= kMaxResponse; ++k)
                    counts[c][k] += band[c][k];
        },
        std::ceil(double(gridRows.size()) / kGridRowsPerBand));

    const int64_t total = int64_t(grid.rows()) * grid.cols();
    cv::Mat stddev(cn, 1, CV_64F);
    for (int c = 0; c < cn; ++c)
        stddev.at<double>(c) = medianAbsResponse(counts[c], total) / (kNormalMedianAbs * kHighPassGain);
    const cv::Mat mean = regionMean(img, region);
    noise->mean = mean;
    noise->stddev = stddev;
    return noise;
}
