// Start-up of the program to its first shown window, and its resident
// memory then, against a minimal Qt 6 program that shows an empty maximised
// main window. Both run as fresh processes in every iteration, one after the
// other, so loading and linking count and the ratio holds on a busy machine.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fstream>

#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Startup {
    double seconds = 0; // process spawn to the window's show event
    long residentKb = 0;
    bool ok = false;
};

fs::path programDir()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Runs a probe, which prints "<steady clock ns at first show> <VmRSS kB>".
Startup runProbe(const std::string& name)
{
    const std::string path = (programDir() / name).string();
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    Startup result;
    if (spawned == 0) {
        FILE* report = fdopen(out[0], "r");
        long long shownNs = 0;
        result.ok = std::fscanf(report, "%lld %ld", &shownNs, &result.residentKb) == 2;
        std::fclose(report);
        int status = 0;
        waitpid(pid, &status, 0);
        const long long startNs
            = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        result.seconds = (shownNs - startNs) * 1e-9;
        result.ok = result.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } else {
        close(out[0]);
    }
    return result;
}

// A loopback port that takes connections into its backlog and never answers.
int silentLoopbackPort()
{
    static int port = [] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 64) != 0
            || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return 0;
        return int(ntohs(address.sin_port));
    }();
    return port;
}

void prepareEnvironment()
{
    // Offscreen unless a display is there; the settings go to a scratch folder,
    // where the version ping goes to a loopback port instead of the maker's site.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static const fs::path config = fs::temp_directory_path() / ("bench_startup_" + std::to_string(getpid()));
    fs::create_directories(config / "Ostrevo Co. Limited");
    std::ofstream(config / "Ostrevo Co. Limited" / "Vantorel.conf")
        << "[General]\nsiteUrl=http://127.0.0.1:" << silentLoopbackPort() << "/\n";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::atexit([] { fs::remove_all(config); });
}

void BM_StartupToFirstShow(benchmark::State& state)
{
    prepareEnvironment();
    double ours = 0, peer = 0, oursKb = 0, peerKb = 0;
    for (auto _ : state) {
        const Startup qt = runProbe("startup_probe_qt");
        const Startup vantorel = runProbe("startup_probe_vantorel");
        if (!qt.ok || !vantorel.ok) {
            state.SkipWithError("a start-up probe failed or is missing");
            return;
        }
        state.SetIterationTime(vantorel.seconds);
        ours += vantorel.seconds;
        peer += qt.seconds;
        oursKb += vantorel.residentKb;
        peerKb += qt.residentKb;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["vantorel_ms"] = ours / n * 1e3;
    state.counters["qt_window_ms"] = peer / n * 1e3;
    state.counters["ratio"] = ours / peer;
    state.counters["vantorel_rss_MB"] = oursKb / n / 1024;
    state.counters["qt_window_rss_MB"] = peerKb / n / 1024;
    state.counters["rss_ratio"] = oursKb / peerKb;
}
BENCHMARK(BM_StartupToFirstShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
