/*
 * Draws markers onto copies of the picture backgrounds. Each public function clones the background
 * into out and draws grey circles through drawCircles. The histogram forms draw a radius-0 dot for
 * every cell whose count exceeds the threshold. The point forms draw one dot of radius 3 at a
 * given position. Positions follow each background's geometry: the vector scope is offset by 20
 * with V flipped and scaled by 0.75, the a*b* plane is shifted by 100 and scaled, and the HSV
 * wheel is offset from its centre at r + 5.
 */
#include "colorchecker/chartpainters.h"

#include <cmath>
#include <vector>

#include "kvt/draw.h"

namespace {

constexpr int kCellRadius = 0;
constexpr int kPointRadius = 3;

void drawMarker(cv::Mat& img, float x, float y, int radius, int grey)
{
    std::vector<cv::Vec4f> marker {cv::Vec4f(x, y, float(radius), 0.0f)};
    drawCircles(img, marker, false, grey, grey, grey);
}

// Brighter dots for more populated cells; drawing saturates at 255.
int greyOfCount(int count)
{
    // For example, a count of 10 gives grey 10 and a count of 6554 gives 256.
    return int(std::sqrt(10.0f * float(count)));
}

// Calls mark(row, column, grey) for every histogram cell above threshold.
template <typename Mark>
void markCells(const cv::Mat& hist, int threshold, Mark mark)
{
    CV_Assert(hist.type() == CV_32SC1);
    for (int i = 0; i < hist.rows; ++i) {
        const int* counts = hist.ptr<int>(i);
        for (int j = 0; j < hist.cols; ++j)
            if (counts[j] > threshold)
                mark(i, j, greyOfCount(counts[j]));
    }
}

int wheelRadius(const cv::Mat& background)
{
    // The wheel background is 2r + 10 square, so r is recovered from its rows; 210 rows give r =
    // 100.
    return background.rows / 2 - 5;
}

} // namespace

void kvtMarkVectorScope(cv::Mat& out, const cv::Mat& background, const cv::Mat& hist, int threshold)
{
    out = background.clone();
    markCells(hist, threshold, [&](int u, int v, int grey) {
        drawMarker(out, float(u + 20), 0.75f * float(255 - v) + 20.0f, kCellRadius, grey);
    });
}

void kvtMarkVectorScope(cv::Mat& out, const cv::Mat& background, int u, int v, int grey)
{
    out = background.clone();
    // Unlike the histogram form, the scaled V offset is truncated before 20 is added; v = 0 gives
    // 191 + 20 = 211, not 211.25.
    drawMarker(out, float(u + 20), float(int(0.75f * float(255 - v)) + 20), kPointRadius, grey);
}

void kvtMarkLab(cv::Mat& out, const cv::Mat& background, cv::Mat& hist, int threshold, float scale)
{
    out = background.clone();
    // Bins hold OpenCV's 8-bit Lab encoding, a* + 128 and b* + 128.
    markCells(hist, threshold, [&](int i, int j, int grey) {
        const float a = float(j - 128);
        const float b = float(i - 128);
        drawMarker(out, (a + 100.0f) * scale, (100.0f - b) * scale, kCellRadius, grey);
    });
}

void kvtMarkLab(cv::Mat& out, const cv::Mat& background, float a, float b, int grey, float scale)
{
    out = background.clone();
    drawMarker(out, (a + 100.0f) * scale, (100.0f - b) * scale, kPointRadius, grey);
}

void kvtMarkHSV(cv::Mat& out, const cv::Mat& background, const cv::Mat& hist, int threshold)
{
    out = background.clone();
    const int r = wheelRadius(background);
    markCells(hist, threshold, [&](int i, int j, int grey) {
        float dx = 0.0f;
        float dy = 0.0f;
        // Hue bin i stands for 2i degrees, and saturation bin j for a radius of j r / 256.
        getHSpos(float(2 * i), float(j) * float(r) / 256.0f, dx, dy);
        drawMarker(out, float(r + 5) + dx, float(r + 5) + dy, kCellRadius, grey);
    });
}

void kvtMarkHSV(cv::Mat& out, const cv::Mat& background, float hue, float saturation, int grey)
{
    out = background.clone();
    const int r = wheelRadius(background);
    float dx = 0.0f;
    float dy = 0.0f;
    getHSpos(hue, saturation * float(r), dx, dy);
    drawMarker(out, float(r + 5) + dx, float(r + 5) + dy, kPointRadius, grey);
}
