// Time per chart of the plotting plug-in, fed by the bridge: the histogram
// chart (5 series of 256 levels overlaid) and a 10,000-frame sharpness curve.
// When gnuplot is installed, the same command lines and data go to it (SVG
// to /dev/null) as the peer, and the ratio is reported.

#include "gnuplot_peer.h"
#include "plot/plotter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The queue of the histogram dock's chart: five series of 256 levels
// overlaid, y range set before the multiplot.
std::unique_ptr<Plotter> histogramQueue()
{
    auto p = std::make_unique<Plotter>(nullptr, 640, 400, 2.2f);
    p->cmd("set yrange [0:%f]", 100.0);
    p->cmd("set multiplot");
    const char* titles[] = {"Red", "Green", "Blue", "Luma", "Saturation"};
    for (int s = 0; s < 5; ++s) {
        p->cmd("plot '-' using 1:2 title '%s' with lines ls %d", titles[s], s + 1);
        for (int i = 0; i < 256; ++i)
            p->add_data(i, static_cast<float>(50 + 45 * std::sin(i / 25.0 + s)));
        p->set_e();
    }
    p->cmd("unset multiplot");
    p->cmd("set autoscale y");
    return p;
}

const std::vector<float>& sharpnessValues()
{
    static const std::vector<float> values = [] {
        std::vector<float> v(10000);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<float>(120 + 60 * std::sin(i / 300.0) + (i * 7919 % 13));
        return v;
    }();
    return values;
}

// What the static Plotter::plot queues for the sharpness curve.
std::unique_ptr<Plotter> sharpnessQueue()
{
    auto p = std::make_unique<Plotter>(nullptr, 800, 300, 1.0f);
    p->plot(sharpnessValues(), "/data/sequence.yuv", 1);
    p->cmd("set autoscale x");
    return p;
}

using Queue = std::unique_ptr<Plotter> (*)();

// Time of one run: the bridge feeding the queue to the plug-in and the
// plug-in drawing it. Building the queue is left out.
template <Queue MakeQueue>
void BM_Chart(benchmark::State& state)
{
    if (MakeQueue()->exec().svg.empty()) {
        state.SkipWithError("libplotter.so not found beside the benchmark");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto queue = MakeQueue();
        state.ResumeTiming();
        benchmark::DoNotOptimize(queue->exec().svg.size());
        state.PauseTiming();
        queue.reset();
        state.ResumeTiming();
    }
}

// The peer: gnuplot on the same chart.
template <Queue MakeQueue>
void BM_ChartGnuplotPeer(benchmark::State& state)
{
    gnuplot_peer::compare(state, MakeQueue,
                          [](std::unique_ptr<Plotter>& queue) { benchmark::DoNotOptimize(queue->exec().svg.size()); });
}

BENCHMARK_TEMPLATE(BM_Chart, histogramQueue)->Name("Histogram5x256")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Chart, sharpnessQueue)->Name("SharpnessCurve10000")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ChartGnuplotPeer, histogramQueue)
    ->Name("Histogram5x256_GnuplotPeer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ChartGnuplotPeer, sharpnessQueue)
    ->Name("SharpnessCurve10000_GnuplotPeer")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
