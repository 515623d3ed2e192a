// Time per chart of the plotting plug-in, fed by the bridge: the histogram
// chart (5 series of 256 levels overlaid) and a 10,000-frame sharpness curve.
// When gnuplot is installed, the same command lines and data go to it (SVG
// to /dev/null) as the peer, and the ratio is reported.

#include "plot/plotter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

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

// The last run's command lines and data, as a gnuplot script that writes
// its SVG to /dev/null.
std::string lastRunAsScript()
{
    std::string script;
    size_t cell = 0;
    for (const std::string& line : plotter.cmds) {
        if (line == "set output\n")
            continue;
        script += line;
        if (line.rfind("set term", 0) == 0)
            script += "set output '/dev/null'\n";
        if (line.rfind("plot '-'", 0) == 0 || line.rfind("splot '-'", 0) == 0) {
            for (; cell < plotter.cells.size() && plotter.cells[cell].count != 0; ++cell) {
                const Plotter::Cell& c = plotter.cells[cell];
                for (int k = 0; k < c.count; ++k)
                    script += std::to_string(c.values[k]) + (k + 1 < c.count ? " " : "\n");
            }
            ++cell;
            script += "e\n";
        }
    }
    return script;
}

bool gnuplotInstalled()
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/gnuplot").c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// Runs gnuplot on the script through a pipe, without a shell.
bool runGnuplot(const std::string& script)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char name[] = "gnuplot";
    char* argv[] = {name, nullptr};
    pid_t pid;
    int spawned = posix_spawnp(&pid, "gnuplot", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    bool ok = spawned == 0;
    for (size_t done = 0; ok && done < script.size();) {
        ssize_t n = write(fds[1], script.data() + done, script.size() - done);
        ok = n > 0;
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    close(fds[1]);
    int status = 0;
    if (spawned == 0)
        waitpid(pid, &status, 0);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

// The peer: gnuplot on the same chart, with our own time measured alongside
// so that the ratio holds on a busy machine.
template <Queue MakeQueue>
void BM_ChartGnuplotPeer(benchmark::State& state)
{
    if (!gnuplotInstalled()) {
        state.SkipWithError("gnuplot is not installed; no peer figure");
        return;
    }
    MakeQueue()->exec();
    const std::string script = lastRunAsScript();
    double peerSeconds = 0, ourSeconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        auto queue = MakeQueue();
        auto t0 = Clock::now();
        if (!runGnuplot(script)) {
            state.SkipWithError("gnuplot failed on the chart");
            return;
        }
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(queue->exec().svg.size());
        auto t2 = Clock::now();
        peerSeconds += std::chrono::duration<double>(t1 - t0).count();
        ourSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++runs;
    }
    if (runs == 0 || ourSeconds <= 0)
        return;
    state.counters["gnuplot_ms"] = peerSeconds / runs * 1e3;
    state.counters["plugin_ms"] = ourSeconds / runs * 1e3;
    state.counters["gnuplot_over_plugin"] = peerSeconds / ourSeconds;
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
