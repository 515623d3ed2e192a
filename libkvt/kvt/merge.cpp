#include "kvt/merge.h"

#include "kvt/draw.h"
#include "kvt/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

const cv::Scalar kWhite(255, 255, 255, 0);

// 1 / tan(angle): +infinity for a horizontal line.
double inverseSlope(float angleDegrees)
{
    const double t = std::tan(angleDegrees * CV_PI / 180.0);
    return t == 0 ? std::numeric_limits<double>::infinity() : 1.0 / t;
}

// Truncates toward zero and clamps to [lo, hi]; never converts a value that
// does not fit an int.
int truncatedColumn(double x, int lo, int hi)
{
    if (!(x > lo))
        return lo;
    if (x >= hi)
        return hi;
    return int(x);
}

void copyColumns(const cv::Mat& src, int srcRow, int srcFrom, int count, cv::Mat& dst, int dstRow, int dstFrom)
{
    if (count <= 0)
        return;
    const size_t es = src.elemSize();
    std::memcpy(dst.ptr<uchar>(dstRow) + dstFrom * es, src.ptr<uchar>(srcRow) + srcFrom * es, count * es);
}

// Canvas of A's size plus a 6-pixel margin, showing a window of A's size
// centred on the anchor; A's side is taken from A, the other side from B
// (offset by 3 pixels), in each picture's own coordinates.
cv::Mat mergeDifferentSizes(const cv::Mat& a, const cv::Mat& b, cv::Point anchor, float angle)
{
    const int H = a.rows, W = a.cols;
    cv::Mat canvas(H + 6, W + 6, a.type(), kWhite);
    const float q = float(inverseSlope(angle));
    const int left = anchor.x - W / 2; // picture column shown in canvas column 0

    for (int r = 0; r < H; ++r) {
        const int k = H / 2 - r;
        const int y = anchor.y - H / 2 + r;
        // The float comparison decides the side; k * q is NaN on the anchor
        // row of a horizontal line, which then stays white.
        const float split = float(anchor.x) + float(k) * q;
        if (std::isnan(split))
            continue;
        const double t = split;

        if (y >= 0 && y < a.rows) {
            const int from = std::max(0, left);
            const int to = truncatedColumn(std::ceil(t), from, std::min(a.cols, left + W)); // x < t
            copyColumns(a, y, from, to - from, canvas, r, from - left);
        }
        if (y >= 0 && y < b.rows) {
            const int to = std::min(b.cols, left + W);
            const int from = truncatedColumn(std::floor(t) + 1, std::max(0, left), std::max(0, to)); // x > t
            copyColumns(b, y, from, to - from, canvas, r + 3, from - left + 3);
        }
    }
    return canvas;
}

} // namespace

cv::Mat kvtMergeMatsTopBottom(const cv::Mat& a, const cv::Mat& b, cv::Point anchor)
{
    const int y0 = anchor.y;
    CV_Assert(a.type() == b.type() && a.cols == b.cols);
    CV_Assert(y0 >= 1 && y0 - 1 <= a.rows && y0 < b.rows);

    cv::Mat out(b.rows, a.cols, a.type());
    a.rowRange(0, y0 - 1).copyTo(out.rowRange(0, y0 - 1));
    out.rowRange(y0 - 1, y0 + 1).setTo(kWhite);
    b.rowRange(y0 + 1, b.rows).copyTo(out.rowRange(y0 + 1, out.rows));
    return out;
}

cv::Mat kvtMergeMats3(const cv::Mat& a, const cv::Mat& b, cv::Point anchor, float angle, int lineWidth)
{
    CV_Assert(a.type() == b.type() && a.size() == b.size());
    const int H = a.rows, W = a.cols;
    const double x0 = anchor.x, y0 = anchor.y;
    const double q = inverseSlope(angle);
    const auto lineX = [&](double r) { return r == y0 ? x0 : (y0 - r) * q + x0; };

    cv::Mat out(a.size(), a.type(), kWhite);
    const bool aOnLeft = angle <= 90;
    for (int r = 0; r < H; ++r) {
        const int split = truncatedColumn(lineX(r), 0, W);
        const cv::Mat& leftPicture = aOnLeft ? a : b;
        const cv::Mat& rightPicture = aOnLeft ? b : a;
        copyColumns(leftPicture, r, 0, split, out, r, 0);
        copyColumns(rightPicture, r, split, W - split, out, r, split);
    }

    // Where the line crosses the borders: top, bottom, left, right.
    std::vector<cv::Point2d> crossings = {{lineX(0), 0.0}, {lineX(H - 1), H - 1.0}};
    if (q != 0 && std::isfinite(q)) {
        crossings.push_back({0, y0 + x0 / q});
        crossings.push_back({W - 1.0, y0 + (x0 - (W - 1)) / q});
    } else if (std::isinf(q)) {
        crossings.push_back({0, y0});
        crossings.push_back({W - 1.0, y0});
    }
    std::vector<cv::Point> inside;
    for (const cv::Point2d& p : crossings)
        if (p.x >= 0 && p.x <= W - 1 && p.y >= 0 && p.y <= H - 1 && inside.size() < 2)
            inside.emplace_back(int(p.x), int(p.y));
    // A line that misses the picture draws nothing.
    if (inside.size() == 2) {
        std::vector<cv::Vec4i> segment = {{inside[0].x, inside[0].y, inside[1].x, inside[1].y}};
        drawLines(out, segment, lineWidth, 255);
    }
    return out;
}

cv::Mat kvtMergeMats(const cv::Mat& a, const cv::Mat& b, cv::Point anchor, float angle, int lineWidth)
{
    try {
        CV_Assert(a.type() == b.type());
        if (a.size() == b.size())
            return angle == 0 ? kvtMergeMatsTopBottom(a, b, anchor) : kvtMergeMats3(a, b, anchor, angle, lineWidth);
        return mergeDifferentSizes(a, b, anchor, angle);
    } catch (const cv::Exception& e) {
        kvtReportException("kvtMergeMats", __LINE__, e);
        return cv::Mat();
    }
}
