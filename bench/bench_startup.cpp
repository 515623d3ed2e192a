// Start-up to the first paint on screen, with the resident memory and the
// number of mapped libraries at that moment: the program against a plain Qt
// 6 main window with a toolbar, a label and a status line, both maximised
// to the screen, and YUView (started with no file) when it is installed.
// Each start is a fresh process under an X server (an Xvfb of 1920 x 1080
// started here unless a display is set) with the first-paint probe
// preloaded: the same measure for all three, whatever toolkit version they
// use. They alternate in every repetition and medians are reported, so the
// ratios hold on a busy machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kProbeFd = 3;
constexpr int kFirstPaintTimeoutMs = 60000;

struct Startup {
    double seconds = 0; // process spawn to the first image sent to the X server
    double residentKb = 0;
    double libraries = 0;
    bool ok = false;
};

fs::path programDir()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// The first executable of that name on the PATH; empty when none.
std::string onPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return {};
}

pid_t spawn(const std::string& path, const std::vector<std::string>& args, int reportFd, int reportTo,
            char** environment)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, reportFd, reportTo);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv {const_cast<char*>(path.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// One line from fd within the time limit; empty on timeout or end of file.
std::string readLine(int fd, int timeoutMs)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait {fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, int(left.count())) <= 0)
            return {};
        char c = 0;
        if (read(fd, &c, 1) != 1)
            return {};
        if (c == '\n')
            return line;
        line += c;
    }
}

// Runs a program with the first-paint probe preloaded until it paints.
Startup runToFirstPaint(const std::string& path)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return {};
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v)
        if (std::strncmp(*v, "LD_PRELOAD=", 11) != 0)
            variables.emplace_back(*v);
    variables.push_back("LD_PRELOAD=" + (programDir() / "libfirstpaint.so").string());
    variables.push_back("VT_FIRSTPAINT_FD=" + std::to_string(kProbeFd));
    std::vector<char*> environment;
    for (std::string& v : variables)
        environment.push_back(v.data());
    environment.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(path, {}, report[1], kProbeFd, environment.data());
    close(report[1]);
    Startup result;
    if (pid > 0) {
        long long paintedNs = 0;
        const std::string line = readLine(report[0], kFirstPaintTimeoutMs);
        result.ok = std::sscanf(line.c_str(), "%lld %lf %lf", &paintedNs, &result.residentKb, &result.libraries) == 3;
        if (!result.ok)
            kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const long long startNs
            = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        result.seconds = (paintedNs - startNs) * 1e-9;
    }
    close(report[0]);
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

pid_t gXvfb = 0;

void stopXvfb()
{
    if (gXvfb > 0) {
        kill(gXvfb, SIGTERM);
        waitpid(gXvfb, nullptr, 0);
        gXvfb = 0;
    }
}

// Uses the display set, or starts an Xvfb of its own, which must not reset
// (and refuse clients meanwhile) each time a probe leaves; false when there
// is neither.
bool prepareDisplay()
{
    if (std::getenv("DISPLAY"))
        return true;
    const std::string xvfb = onPath("Xvfb");
    int display[2];
    if (xvfb.empty() || pipe2(display, O_CLOEXEC) != 0)
        return false;
    gXvfb = spawn(
        xvfb, {"-displayfd", std::to_string(kProbeFd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"},
        display[1], kProbeFd, environ);
    close(display[1]);
    const std::string number = gXvfb > 0 ? readLine(display[0], 10000) : std::string();
    close(display[0]);
    if (number.empty()) {
        stopXvfb();
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    std::atexit(stopXvfb);
    return true;
}

bool prepareEnvironment()
{
    // The settings go to a scratch folder, where the version ping goes to a
    // loopback port instead of the maker's site.
    static const fs::path config = fs::temp_directory_path() / ("bench_startup_" + std::to_string(getpid()));
    fs::create_directories(config / "Ostrevo Co. Limited");
    std::ofstream(config / "Ostrevo Co. Limited" / "Vantorel.conf")
        << "[General]\nsiteUrl=http://127.0.0.1:" << silentLoopbackPort() << "/\n";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("HOME", config.c_str(), 1);
    std::atexit([] { fs::remove_all(config); });
    // Painted to the X server, not offscreen.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return prepareDisplay();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double loadAverage()
{
    double load = -1;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

struct Series {
    std::vector<double> ms, residentMb, libraries;
    void add(const Startup& s)
    {
        ms.push_back(s.seconds * 1e3);
        residentMb.push_back(s.residentKb / 1024);
        libraries.push_back(s.libraries);
    }
};

void BM_StartupToFirstPaint(benchmark::State& state)
{
    if (!prepareEnvironment()) {
        state.SkipWithError("no display and no Xvfb to start one");
        return;
    }
    const std::string ours = (programDir() / "vantorel").string();
    const std::string peer = (programDir() / "startup_probe_qt").string();
    const std::string yuview = onPath("YUView");
    // Once each unmeasured: files come from the page cache for all three.
    for (const std::string& program : {ours, peer, yuview})
        if (!program.empty())
            runToFirstPaint(program);
    Series vantorel, qt, other;
    const double loadBefore = loadAverage();
    for (auto _ : state) {
        const Startup a = runToFirstPaint(ours);
        const Startup b = runToFirstPaint(peer);
        const Startup c = yuview.empty() ? Startup {} : runToFirstPaint(yuview);
        if (!a.ok || !b.ok) {
            state.SkipWithError("the program or the Qt peer did not paint");
            return;
        }
        state.SetIterationTime(a.seconds);
        vantorel.add(a);
        qt.add(b);
        if (c.ok)
            other.add(c);
    }
    state.counters["vantorel_ms"] = median(vantorel.ms);
    state.counters["qt_window_ms"] = median(qt.ms);
    state.counters["ratio"] = median(vantorel.ms) / median(qt.ms);
    state.counters["vantorel_rss_MB"] = median(vantorel.residentMb);
    state.counters["qt_window_rss_MB"] = median(qt.residentMb);
    state.counters["vantorel_libs"] = median(vantorel.libraries);
    state.counters["qt_window_libs"] = median(qt.libraries);
    if (!other.ms.empty()) {
        state.counters["yuview_ms"] = median(other.ms);
        state.counters["yuview_ratio"] = median(vantorel.ms) / median(other.ms);
        state.counters["yuview_rss_MB"] = median(other.residentMb);
        state.counters["yuview_libs"] = median(other.libraries);
    }
    state.counters["load_1min"] = (loadBefore + loadAverage()) / 2;
}
BENCHMARK(BM_StartupToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

BENCHMARK_MAIN();
