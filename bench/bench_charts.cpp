// Time per chart of the chart functions through the bridge and the real
// plotting plug-in: the 24 Delta E bars of a ColorChecker and a 256-bin
// series. Goal: under 2 ms each. There is no peer of our own making; when
// gnuplot is installed it draws the same command lines and data, for scale.

#include "charts/charts.h"
#include "gnuplot_peer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

Plotter::SvgInfo deltaEBars()
{
    static const std::vector<float> values = [] {
        std::vector<float> v(24);
        for (size_t k = 0; k < v.size(); ++k)
            v[k] = float(0.4 + std::fmod(k * 0.73, 4.0));
        return v;
    }();
    return plotBars(640, 300, values, "Delta E", 0, 0, 0.8f, "Delta E");
}

Plotter::SvgInfo histogramSeries()
{
    static const cv::Mat bins = [] {
        cv::Mat m(1, 256, CV_32F);
        for (int i = 0; i < 256; ++i)
            m.at<float>(0, i) = float(1000 * std::exp(-std::pow((i - 110) / 40.0, 2)));
        return m;
    }();
    return plotCvMat(640, 400, bins, "Luma", "Luma", 9, cv::Mat(), nullptr, 1.5f, 0);
}

using Chart = Plotter::SvgInfo (*)();

template <Chart Draw>
void BM_Chart(benchmark::State& state)
{
    if (Draw().svg.empty()) {
        state.SkipWithError("libplotter.so not found beside the benchmark");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Draw().svg.size());
}

template <Chart Draw>
void BM_ChartGnuplotPeer(benchmark::State& state)
{
    gnuplot_peer::compare(
        state, [] { return 0; }, [](int) { benchmark::DoNotOptimize(Draw().svg.size()); });
}

BENCHMARK_TEMPLATE(BM_Chart, deltaEBars)->Name("plotBars24")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Chart, histogramSeries)->Name("plotCvMat256")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ChartGnuplotPeer, deltaEBars)->Name("plotBars24_GnuplotPeer")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ChartGnuplotPeer, histogramSeries)
    ->Name("plotCvMat256_GnuplotPeer")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
