// Naming the charts of a long run: the names of one picture measured on
// every line of an argument file, against as many pictures named once each.
// The ratio stays near 1 while naming costs no more per line as the run
// goes on.
#include "ratio_reporter.h"

#include "batch/report.h"

#include <string>

namespace {

// As many lines as a 1 MB argument file holds of "x r.html 8 a.png".
constexpr int kLines = 60000;

void ours(benchmark::State& state)
{
    for (auto _ : state) {
        BatchRun run;
        Report report("", run);
        for (int i = 0; i < kLines; ++i)
            benchmark::DoNotOptimize(report.newFile("/tmp/pictures/a.png", ".hist.svg"));
    }
}

void peer(benchmark::State& state)
{
    for (auto _ : state) {
        BatchRun run;
        Report report("", run);
        for (int i = 0; i < kLines; ++i)
            benchmark::DoNotOptimize(report.newFile("/tmp/pictures/a" + std::to_string(i) + ".png", ".hist.svg"));
    }
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("chart_names_of_one_picture_on_every_line/ours", ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("chart_names_of_one_picture_on_every_line/peer", peer)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

VT_BENCHMARK_MAIN_WITH_RATIOS()
