// PSNR and MSSIM of two 1920x1080 8-bit BGR frames against the same
// computation written with plain OpenCV calls.
#include "ratio_reporter.h"

#include "kvt/compare.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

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

double plainPsnr(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat d;
    cv::absdiff(a, b, d);
    d.convertTo(d, CV_32F);
    d = d.mul(d);
    const cv::Scalar s = cv::sum(d);
    const double sse = s[0] + s[1] + s[2];
    if (sse <= 1e-10)
        return 0;
    return 10.0 * std::log10(65025.0 / (sse / double(a.channels() * a.total())));
}

cv::Scalar plainMssim(const cv::Mat& a, const cv::Mat& b)
{
    const double C1 = 6.5025, C2 = 58.5225;
    cv::Mat I1, I2;
    a.convertTo(I1, CV_32F);
    b.convertTo(I2, CV_32F);
    cv::Mat I1_2 = I1.mul(I1), I2_2 = I2.mul(I2), I1_I2 = I1.mul(I2);
    cv::Mat mu1, mu2;
    cv::GaussianBlur(I1, mu1, cv::Size(11, 11), 1.5);
    cv::GaussianBlur(I2, mu2, cv::Size(11, 11), 1.5);
    cv::Mat mu1_2 = mu1.mul(mu1), mu2_2 = mu2.mul(mu2), mu1_mu2 = mu1.mul(mu2);
    cv::Mat sigma1_2, sigma2_2, sigma12;
    cv::GaussianBlur(I1_2, sigma1_2, cv::Size(11, 11), 1.5);
    sigma1_2 -= mu1_2;
    cv::GaussianBlur(I2_2, sigma2_2, cv::Size(11, 11), 1.5);
    sigma2_2 -= mu2_2;
    cv::GaussianBlur(I1_I2, sigma12, cv::Size(11, 11), 1.5);
    sigma12 -= mu1_mu2;
    cv::Mat t1 = 2 * mu1_mu2 + cv::Scalar::all(C1), t2 = 2 * sigma12 + cv::Scalar::all(C2), t3 = t1.mul(t2);
    t1 = mu1_2 + mu2_2 + cv::Scalar::all(C1);
    t2 = sigma1_2 + sigma2_2 + cv::Scalar::all(C2);
    t1 = t1.mul(t2);
    cv::Mat map;
    cv::divide(t3, t1, map);
    return cv::mean(map);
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
        benchmark::DoNotOptimize(plainMssim(frames().a, frames().b));
}

} // namespace

BENCHMARK(psnrOurs)->Name("psnr_1080p/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(psnrPeer)->Name("psnr_1080p/peer")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(mssimOurs)->Name("mssim_1080p/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(mssimPeer)->Name("mssim_1080p/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

VT_BENCHMARK_MAIN_WITH_RATIOS()
