// PSNR and MSSIM of two 1920x1080 8-bit BGR frames against the same
// computation written with plain OpenCV calls.
#include "ratio_reporter.h"

#include "kvt/compare.h"

#include "textbook_ssim.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>

namespace {

// a is uniform random 8-bit BGR. b is a plus Gaussian noise of sigma 8, added in 16-bit signed and
// saturated back into 8 bits.
struct Frames {
    cv::Mat a, b;
    Frames()
    {
        a.create(1080, 1920, CV_8UC3);
        cv::randu(a, 0, 256);
        cv::Mat noise(a.size(), CV_16SC3);
        cv::randn(noise, 0, 8);
        cv::add(a, noise, b, cv::noArray(), CV_8UC3);
    }
};

const Frames& frames()
{
    static const Frames f;
    return f;
}

// The sum of squared differences over all three channels, divided by channels × pixels, gives the
// MSE; 65025 is 255². For example, an MSE of 64 gives 10·log10(65025 / 64) ≈ 30.07 dB.
double plainPsnr(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat d;
    cv::absdiff(a, b, d);
    d.convertTo(d, CV_32F);
    d = d.mul(d);
    const cv::Scalar s = cv::sum(d);
    const double sse = s[0] + s[1] + s[2];
    // Equal frames give a zero sum; they return infinity instead of dividing by zero.
    if (sse <= 1e-10)
        return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(65025.0 / (sse / double(a.channels() * a.total())));
}

void psnrOurs(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(kvtCalcPSNR(frames().a, frames().b));
}

void psnrPeer(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plainPsnr(frames().a, frames().b));
}

void mssimOurs(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(kvtCalcMSSIM(frames().a, frames().b));
}

void mssimPeer(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(textbookMssim(frames().a, frames().b));
}

} // namespace

BENCHMARK(psnrOurs)->Name("psnr_1080p/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(psnrPeer)->Name("psnr_1080p/peer")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(mssimOurs)->Name("mssim_1080p/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(mssimPeer)->Name("mssim_1080p/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

VT_BENCHMARK_MAIN_WITH_RATIOS()
