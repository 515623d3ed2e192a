#include "sharpness/sharpness.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kLaplacianMethod = 0;

struct ResponseSums {
    double largest = 0; // largest magnitude
    double sumSquares = 0;
};

// Signed 16-bit responses of 8-bit pictures reach 1020 in magnitude, so a
// run of 1024 squares fits an int: the inner loop stays in integers, which
// the compiler vectorises, and the total is exact.
ResponseSums sumResponses16(const cv::Mat& responses)
{
    constexpr int kRun = 1024;
    ResponseSums sums;
    int largest = 0;
    int64_t total = 0;
    for (int r = 0; r < responses.rows; ++r) {
        const int16_t* d = responses.ptr<int16_t>(r);
        for (int start = 0; start < responses.cols; start += kRun) {
            const int end = std::min(start + kRun, responses.cols);
            int run = 0;
            for (int x = start; x < end; ++x) {
                const int v = d[x];
                run += v * v;
                largest = std::max(largest, std::abs(v));
            }
            total += run;
        }
    }
    sums.largest = largest;
    sums.sumSquares = double(total);
    return sums;
}

// Float responses of deeper pictures are whole numbers up to 4 * 65535:
// their squares are exact in double, and so is the sum for any frame size
// in use.
ResponseSums sumResponsesFloat(const cv::Mat& responses)
{
    ResponseSums sums;
    for (int r = 0; r < responses.rows; ++r) {
        const float* d = responses.ptr<float>(r);
        for (int x = 0; x < responses.cols; ++x) {
            const double v = d[x];
            sums.sumSquares += v * v;
            sums.largest = std::max(sums.largest, std::abs(v));
        }
    }
    return sums;
}

} // namespace

KvtSharpness* checkLaplacian(const cv::Mat& grey, KvtSharpness* s)
{
    if (grey.channels() != 1)
        return nullptr;
    const bool eightBit = grey.depth() == CV_8U;
    cv::Mat responses;
    cv::Laplacian(grey, responses, eightBit ? CV_16S : CV_32F, 1, 1.0, 0.0, cv::BORDER_DEFAULT);
    const ResponseSums sums = eightBit ? sumResponses16(responses) : sumResponsesFloat(responses);
    s->maxLaplacian = float(sums.largest);
    s->meanSquare = float(sums.sumSquares / (double(responses.rows) * responses.cols));
    return s;
}

KvtSharpness* kvtCheckSharpness(const cv::Mat& grey, KvtSharpness* s, int method)
{
    return method == kLaplacianMethod ? checkLaplacian(grey, s) : nullptr;
}

KvtSharpness* kvtCheckSharpness(const cv::Mat& grey, KvtSharpness* s, const std::vector<cv::Rect>& regions, int method)
{
    double weighted = 0;
    int64_t area = 0;
    float best = 0;
    for (const cv::Rect& rect : regions) {
        const cv::Mat region = grey(rect);
        KvtSharpness one;
        if (!kvtCheckSharpness(region, &one, method))
            continue;
        const int64_t pixels = int64_t(region.rows) * region.cols;
        weighted += double(pixels) * one.meanSquare;
        area += pixels;
        best = std::max(best, one.maxLaplacian);
    }
    s->maxLaplacian = best;
    s->meanSquare = area > 0 ? float(weighted / double(area)) : std::numeric_limits<float>::quiet_NaN();
    return s;
}
