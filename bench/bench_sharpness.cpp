// Laplacian sharpness of a 1080p 8-bit grey frame against cv::Laplacian
// followed by the largest magnitude and the sum of squares from OpenCV.
#include "ratio_reporter.h"

#include "sharpness/sharpness.h"

#include <opencv2/imgproc.hpp>

namespace {

const cv::Mat& frame()
{
    static const cv::Mat grey = [] {
        cv::Mat m(1080, 1920, CV_8UC1);
        cv::randu(m, 0, 256);
        cv::GaussianBlur(m, m, cv::Size(), 1.5); // some texture, not pure noise
        return m;
    }();
    return grey;
}

void sharpnessOurs(benchmark::State& state)
{
    KvtSharpness s;
    for (auto _ : state)
        benchmark::DoNotOptimize(kvtCheckSharpness(frame(), &s, 0));
}

void sharpnessPeer(benchmark::State& state)
{
    // Buffers kept across iterations: the peer pays for no fresh memory.
    cv::Mat responses, magnitude;
    for (auto _ : state) {
        cv::Laplacian(frame(), responses, CV_16S, 1, 1.0, 0.0, cv::BORDER_DEFAULT);
        magnitude = cv::abs(responses);
        double largest = 0;
        cv::minMaxLoc(magnitude, nullptr, &largest);
        const double meanSquare = cv::norm(responses, cv::NORM_L2SQR) / double(responses.total());
        benchmark::DoNotOptimize(largest + meanSquare);
    }
}

} // namespace

BENCHMARK(sharpnessOurs)->Name("laplacian_1080p/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sharpnessPeer)->Name("laplacian_1080p/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

VT_BENCHMARK_MAIN_WITH_RATIOS()
