// Colour uniformity of a 4000x3000 BGR picture (automatic 20x15 grid)
// against the same measurement from an area resize to the grid.
#include "ratio_reporter.h"

#include "uniformity/uniformity.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

// Built on the first call and reused by every later call of both benchmarks; uniform noise in
// every channel.
const cv::Mat& picture()
{
    static const cv::Mat img = [] {
        cv::Mat m(3000, 4000, CV_8UC3);
        cv::randu(m, 0, 256);
        return m;
    }();
    return img;
}

double plainUniformity(const cv::Mat& img)
{
    cv::Mat blocks, lab;
    // An area resize averages each 200 x 200 block (4000 / 20 by 3000 / 15) into one cell of the
    // grid.
    cv::resize(img, blocks, cv::Size(20, 15), 0, 0, cv::INTER_AREA);
    // Scaled to 0..1 because cvtColor takes float BGR in that range for Lab.
    blocks.convertTo(blocks, CV_32FC3, 1.0 / 255);
    cv::cvtColor(blocks, lab, cv::COLOR_BGR2Lab);
    // Row 7, column 10 is the centre cell of the 15 x 20 grid.
    const cv::Vec3f ref = lab.at<cv::Vec3f>(7, 10);
    double sum = 0, largest = 0;
    for (int i = 0; i < lab.rows; ++i)
        for (int j = 0; j < lab.cols; ++j) {
            const cv::Vec3f& v = lab.at<cv::Vec3f>(i, j);
            // Chroma distance only: lightness v[0] is left out.
            const double d = std::hypot(v[1] - ref[1], v[2] - ref[2]);
            sum += d;
            largest = std::max(largest, d);
        }
    // Both results go into one value so that neither is optimised away.
    return largest + sum;
}

void uniformityOurs(benchmark::State& state)
{
    KvtColorUniformity u;
    for (auto _ : state)
        benchmark::DoNotOptimize(kvtCheckColorUniformity(picture(), &u, KVT_REF_CENTER, 0, 0));
}

void uniformityPeer(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plainUniformity(picture()));
}

} // namespace

BENCHMARK(uniformityOurs)->Name("uniformity_4000x3000/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(uniformityPeer)->Name("uniformity_4000x3000/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

VT_BENCHMARK_MAIN_WITH_RATIOS()
