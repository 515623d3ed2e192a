// Noise of a 4000 x 3000 8-bit BGR picture (kvtCheckNoise2, the batch
// driver's test 11) against one 5 x 5 Gaussian blur of the same picture.
// Goal: ratio at most 2.
#include "ratio_reporter.h"

#include "sharpness/noise.h"

#include <opencv2/imgproc.hpp>

namespace {

const cv::Mat& picture()
{
    static const cv::Mat bgr = [] {
        cv::Mat scene(3000, 4000, CV_8UC3);
        cv::randu(scene, 0, 256);
        cv::GaussianBlur(scene, scene, cv::Size(), 4); // some texture, not pure noise
        cv::Mat noise(scene.size(), CV_8SC3);
        cv::randn(noise, 0, 4);
        cv::add(scene, noise, scene, cv::noArray(), CV_8U);
        return scene;
    }();
    return bgr;
}

void noiseOurs(benchmark::State& state)
{
    KvtNoise n;
    for (auto _ : state)
        benchmark::DoNotOptimize(kvtCheckNoise2(picture(), cv::Rect(), &n));
}

void noisePeer(benchmark::State& state)
{
    cv::Mat blurred; // kept across iterations: the peer pays for no fresh memory
    for (auto _ : state) {
        cv::GaussianBlur(picture(), blurred, cv::Size(5, 5), 0);
        benchmark::DoNotOptimize(blurred.data);
    }
}

} // namespace

BENCHMARK(noiseOurs)->Name("noise_4000x3000/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(noisePeer)->Name("noise_4000x3000/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

VT_BENCHMARK_MAIN_WITH_RATIOS()
