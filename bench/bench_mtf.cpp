// Slanted-edge MTF of a 200x200 edge region against the same steps written
// plainly with whole-matrix OpenCV calls.
#include "ratio_reporter.h"

#include "mtf/mtf.h"

#include "erf_edge.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace {

const cv::Mat& region()
{
    // Built on the first call and kept, so neither loop pays for rendering; the grey edge is
    // widened to three channels because both measurements take BGR input.
    static const cv::Mat roi = [] {
        cv::Mat bgr;
        cv::cvtColor(renderErfEdge({200, 200}, 5, 1.0), bgr, cv::COLOR_GRAY2BGR);
        return bgr;
    }();
    return roi;
}

// Hamming window that is 1 at column mid and falls to 0.08 at the farther end: for n = 200 and mid
// = 100, half is 100, so column 0 gets 0.08 and column 199 about 0.082.
cv::Mat plainWindow(int n, int mid)
{
    cv::Mat window(1, n, CV_32F);
    const int half = std::max(n - mid, mid - 1);
    for (int i = 0; i < n; ++i)
        window.at<float>(i) = float(0.54 + 0.46 * std::cos(CV_PI * (i - mid) / half));
    return window;
}

// Returns the frequency in cycles per pixel where the MTF first drops below one half. It returns
// -1 if the region holds no single clear edge, or if the curve never crosses one half within the
// first 0.75 w bins.
float plainMtf50(const cv::Mat& roi, double gamma)
{
    cv::Mat luma;
    cv::cvtColor(roi, luma, cv::COLOR_BGR2GRAY);
    cv::Mat dx, dy;
    cv::absdiff(luma.colRange(1, luma.cols), luma.colRange(0, luma.cols - 1), dx);
    cv::absdiff(luma.rowRange(1, luma.rows), luma.rowRange(0, luma.rows - 1), dy);
    // Transposes when brightness changes more from row to row than from column to column, so the
    // edge always crosses the columns.
    if (cv::sum(dx)[0] < cv::sum(dy)[0])
        luma = luma.t();
    cv::Mat linear;
    // Gamma is undone on a 0..255 scale so the profile is averaged in linear light.
    luma.convertTo(linear, CV_32F, 1.0 / 255);
    cv::pow(linear, gamma, linear);
    linear *= 255;
    const int w = linear.cols, h = linear.rows;

    cv::Mat deriv;
    // Difference from the left neighbour; the replicated border makes column 0 zero.
    cv::filter2D(linear, deriv, -1, cv::Matx12f(-1, 1), cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    deriv = deriv.mul(cv::repeat(plainWindow(w, (w + 1) / 2), h, 1));
    cv::Mat positions(w, 1, CV_32F), total, moment;
    for (int j = 0; j < w; ++j)
        positions.at<float>(j) = float(j + 1);
    cv::reduce(deriv, total, 1, cv::REDUCE_SUM);
    // Each row's centroid of windowed gradient, in 1-based columns, is where the edge crosses that
    // row.
    moment = deriv * positions;
    const cv::Mat centroids = moment / total;

    cv::Mat rows(h, 2, CV_32F), line;
    for (int r = 0; r < h; ++r) {
        rows.at<float>(r, 0) = float(r);
        rows.at<float>(r, 1) = 1;
    }
    // Least-squares fit of centroid = slope * row + intercept; slope is the edge's column shift
    // per row.
    cv::solve(rows, centroids, line, cv::DECOMP_SVD);
    const double slope = line.at<float>(0);

    // At four bins per pixel, x - r*slope moves by travel bins from row 0 to the last row, and
    // subtracting shift keeps every bin non-negative. For slope 0.1 and h = 200, travel is -79,
    // and pixel x 0 of row 199 lands in bin 0.
    const int travel = int(4 * (0 - (h - 1) * slope));
    const int shift = std::min(travel, 0), span = std::abs(travel);
    cv::Mat acc = cv::Mat::zeros(3, 4 * w + span + 100, CV_64F); // counts, sums, squares
    for (int x = 0; x < w; ++x)
        for (int r = 0; r < h; ++r) {
            const int bin = int(std::ceil(4 * (x - r * slope))) - shift;
            const double v = linear.at<float>(r, x);
            acc.at<double>(0, bin) += 1;
            acc.at<double>(1, bin) += v;
            acc.at<double>(2, bin) += v * v;
        }
    cv::Mat value;
    cv::divide(acc.row(1), acc.row(0), value);
    value.convertTo(value, CV_32F);
    int last = -1;
    // Each empty bin lying between two filled ones gets the straight line between them.
    for (int b = 0; b < acc.cols; ++b) {
        if (acc.at<double>(0, b) == 0)
            continue;
        for (int k = last + 1; last >= 0 && k < b; ++k)
            value.at<float>(k) = value.at<float>(last)
                + (value.at<float>(b) - value.at<float>(last)) * float(k - last) / float(b - last);
        last = b;
    }
    // Centres the 4 w bins kept within the extra span the slant spreads the samples over.
    const int start = int(std::lround(0.5 * span));
    const cv::Mat esf = value.colRange(start, start + 4 * w).clone();

    cv::Mat lsf, complex, magnitude;
    cv::filter2D(esf, lsf, -1, cv::Matx13f(-0.5f, 0, 0.5f), cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    // One edge: a step between the samples of the profile's outer quarters
    // well above their scatter, and one peak of the smoothed line spread.
    double lowVariance = 0, highVariance = 0;
    // Mean of the w bins from begin, with the variance of that mean: the sample variance from
    // counts, sums and squares, divided by the count.
    const auto level = [&](int begin, double* varianceOfMean) {
        cv::Mat sums;
        cv::reduce(acc.colRange(begin, begin + w), sums, 1, cv::REDUCE_SUM);
        const double n = sums.at<double>(0), mean = sums.at<double>(1) / n;
        *varianceOfMean = (sums.at<double>(2) - n * mean * mean) / (n - 1) / n;
        return mean;
    };
    // Compares the first and last quarters of the kept profile; the edge counts only if their
    // means differ by more than ten standard errors of the difference.
    const double step = level(start + 3 * w, &highVariance) - level(start, &lowVariance);
    if (std::abs(step) <= 10 * std::sqrt(lowVariance + highVariance))
        return -1;
    cv::Mat rise;
    // The sign is turned so the edge rises, then the curve is smoothed. A second lobe that reaches
    // a quarter of the peak, outside the part above a tenth of it, means a second edge.
    cv::GaussianBlur(step > 0 ? lsf : cv::Mat(-lsf), rise, cv::Size(49, 1), 8, 0, cv::BORDER_CONSTANT);
    double peak = 0;
    cv::Point at;
    cv::minMaxLoc(rise, nullptr, &peak, nullptr, &at);
    int lobeBegin = at.x, lobeEnd = at.x + 1;
    while (lobeBegin > 0 && rise.at<float>(lobeBegin - 1) > 0.1 * peak)
        --lobeBegin;
    while (lobeEnd < rise.cols && rise.at<float>(lobeEnd) > 0.1 * peak)
        ++lobeEnd;
    double left = 0, right = 0;
    if (lobeBegin > 0)
        cv::minMaxLoc(rise.colRange(0, lobeBegin), nullptr, &left);
    if (lobeEnd < rise.cols)
        cv::minMaxLoc(rise.colRange(lobeEnd, rise.cols), nullptr, &right);
    if (std::max(left, right) >= 0.25 * peak)
        return -1;
    // The spectrum comes from the unsmoothed line spread.
    cv::dft(lsf, complex, cv::DFT_COMPLEX_OUTPUT);
    std::vector<cv::Mat> parts;
    cv::split(complex, parts);
    cv::magnitude(parts[0], parts[1], magnitude);
    cv::Mat correction(1, 4 * w, CV_32F);
    correction.at<float>(0) = 1;
    for (int k = 1; k < 4 * w; ++k) {
        // Divides out the sinc roll-off of the two-bin central difference and of a one-bin box,
        // capped at 10 where the sines near zero.
        const double box = CV_PI * k / (4 * w), difference = 2 * box;
        correction.at<float>(k)
            = std::min(float(std::abs(difference / std::sin(difference) * box / std::sin(box))), 10.0f);
    }
    cv::multiply(magnitude, correction, magnitude);
    const int n = int(0.75 * w);
    const cv::Mat mtf = magnitude.colRange(0, n) / magnitude.at<float>(0);
    // Bin k of the 4 w quarter-pixel bins is k / w cycles per pixel, divided by the cosine of the
    // tilt to measure across the edge; for w = 200 with no tilt, a bin is 0.005.
    const double cyclesPerBin = 1.0 / (w * std::cos(std::atan(slope)));
    for (int k = 1; k < n; ++k)
        if (mtf.at<float>(k) < 0.5f) {
            const float above = mtf.at<float>(k - 1), below = mtf.at<float>(k);
            // Linear interpolation across the crossing: 0.6 at bin 19 and 0.4 at bin 20 give 19.5
            // bins, which is 0.0975 cycles per pixel at w = 200.
            return float(cyclesPerBin * (k - 1 + (above - 0.5f) / (above - below)));
        }
    return -1;
}

void mtfOurs(benchmark::State& state)
{
    // The result struct is made once, outside the loop; both benchmarks use gamma 2.2 on the same
    // cached region.
    KvtMTF m;
    for (auto _ : state)
        benchmark::DoNotOptimize(kvtCheckMTF(region(), &m, 2.2));
}

void mtfPeer(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plainMtf50(region(), 2.2));
}

} // namespace

BENCHMARK(mtfOurs)->Name("mtf_200x200/ours")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(mtfPeer)->Name("mtf_200x200/peer")->Unit(benchmark::kMicrosecond)->UseRealTime();

VT_BENCHMARK_MAIN_WITH_RATIOS()
