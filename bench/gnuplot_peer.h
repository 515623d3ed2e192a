#pragma once

// gnuplot as the peer of a chart drawn through the plotting bridge: the last
// run's command lines and data, written as a gnuplot script whose SVG goes to
// /dev/null, timed alongside our own run so that the ratio holds on a busy
// machine. Without gnuplot the benchmark says so and reports nothing.

#include "plot/plotter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

extern char** environ;

namespace gnuplot_peer {

// The last run's command lines and data as a gnuplot script.
inline std::string lastRunAsScript()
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

inline bool installed()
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
inline bool run(const std::string& script)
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

// Each iteration: prepare() untimed, gnuplot on the chart's script, then
// draw(prepared) through the bridge; counters gnuplot_ms, plugin_ms and their
// ratio. The chart's script is taken from one untimed draw first.
template <class Prepare, class Draw>
void compare(benchmark::State& state, Prepare prepare, Draw draw)
{
    using Clock = std::chrono::steady_clock;
    if (!installed()) {
        state.SkipWithError("gnuplot is not installed; no peer figure");
        return;
    }
    {
        auto first = prepare();
        draw(first);
    }
    const std::string script = lastRunAsScript();
    double peerSeconds = 0, ourSeconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        auto prepared = prepare();
        auto t0 = Clock::now();
        if (!run(script)) {
            state.SkipWithError("gnuplot failed on the chart");
            return;
        }
        auto t1 = Clock::now();
        draw(prepared);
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

} // namespace gnuplot_peer
