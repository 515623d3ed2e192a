#include "distortion/circlegrid.h"

#include "kvt/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The grid pitch along one axis: the smallest gap above 10 pixels between
// the sorted coordinates, so the detector's output order does not matter.
int gridStep(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    int step = 100000;
    for (size_t i = 1; i < values.size(); ++i) {
        const int gap = values[i] - values[i - 1];
        if (gap > 10)
            step = std::min(step, gap);
    }
    return step;
}

// The cell a coordinate falls in, to the nearest pitch, so a dot a pixel
// above or left of its row or column still lands in it.
int cellOf(int value, int origin, int step)
{
    return int(std::lround(double(value - origin) / step));
}

} // namespace

cv::Mat getResultMat(const std::vector<cv::Vec4f>& circles)
{
    if (circles.empty())
        return {};
    std::vector<int> xs, ys;
    for (const cv::Vec4f& c : circles) {
        if (!(c[0] >= 0 && c[1] >= 0 && c[0] <= std::numeric_limits<uint16_t>::max()
              && c[1] <= std::numeric_limits<uint16_t>::max()))
            return {};
        xs.push_back(int(c[0]));
        ys.push_back(int(c[1]));
    }
    const auto [xmin, xmax] = std::minmax_element(xs.begin(), xs.end());
    const auto [ymin, ymax] = std::minmax_element(ys.begin(), ys.end());
    const int xstep = gridStep(xs), ystep = gridStep(ys);
    if (kvtLog) {
        kvtLog("xmin=%d, xmax=%d, xstep=%d\n", *xmin, *xmax, xstep);
        kvtLog("ymin=%d, ymax=%d, ystep=%d\n", *ymin, *ymax, ystep);
        kvtLog("size=%d\n", int(circles.size()));
    }
    const int rows = cellOf(*ymax, *ymin, ystep) + 1;
    const int cols = cellOf(*xmax, *xmin, xstep) + 1;
    if (int64_t(rows) * cols != int64_t(circles.size()))
        return {};

    cv::Mat grid = cv::Mat::zeros(rows, cols, CV_16UC2);
    cv::Mat filled = cv::Mat::zeros(rows, cols, CV_8UC1);
    for (const cv::Vec4f& c : circles) {
        const int row = cellOf(int(c[1]), *ymin, ystep), col = cellOf(int(c[0]), *xmin, xstep);
        if (filled.at<uchar>(row, col))
            return {};
        filled.at<uchar>(row, col) = 1;
        grid.at<cv::Vec2w>(row, col) = cv::Vec2w(cv::saturate_cast<ushort>(c[0]), cv::saturate_cast<ushort>(c[1]));
    }
    return grid;
}
