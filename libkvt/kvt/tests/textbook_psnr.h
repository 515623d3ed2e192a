#pragma once

// The textbook PSNR of two 8-bit pictures written out sample by sample: the
// mean squared error over the colour channels (the first three at most),
// then 10 log10(255^2 / MSE); identical pictures give +infinity. The
// independent reference of the tests.
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

inline double textbookPsnr(const cv::Mat& a, const cv::Mat& b)
{
    const int stride = a.channels();
    const int colours = std::min(stride, 3);
    double squares = 0;
    for (int y = 0; y < a.rows; ++y) {
        const uchar* pa = a.ptr<uchar>(y);
        const uchar* pb = b.ptr<uchar>(y);
        for (int x = 0; x < a.cols; ++x)
            for (int c = 0; c < colours; ++c) {
                const double d = double(pa[x * stride + c]) - double(pb[x * stride + c]);
                squares += d * d;
            }
    }
    if (squares == 0)
        return std::numeric_limits<double>::infinity();
    const double mse = squares / (double(a.rows) * a.cols * colours);
    return 10 * std::log10(255.0 * 255.0 / mse);
}
