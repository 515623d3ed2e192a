#pragma once

// Pictures and calls shared by the batch driver's tests.
#include "batch/zelkmain.h"
#include "kvt/log.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace batchtest {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& tag)
        : path(fs::temp_directory_path() / (tag + "_" + std::to_string(::getpid())))
    {
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

inline std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    long peakRssKb = 0; // of a child program, from wait4
};

// Calls an entry with "vantorel-batch" as argv[0], standard output and
// error captured.
inline Outcome call(int (*entry)(int, char**), std::vector<std::string> args)
{
    args.insert(args.begin(), "vantorel-batch");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Outcome o;
    o.status = entry(int(argv.size()), argv.data());
    o.out = testing::internal::GetCapturedStdout();
    o.err = testing::internal::GetCapturedStderr();
    return o;
}

// ZelkMain in this process; the log hook it sets is taken back afterwards.
inline Outcome runZelkMain(const std::vector<std::string>& args)
{
    Outcome o = call(ZelkMain, args);
    kvtLog = nullptr;
    return o;
}

// How a child program is started.
struct ChildSetup {
    // As an unprivileged user when the test runs as root, whom no
    // permission stops: a folder made read-only then holds for the child.
    bool unprivileged = false;
    // The largest file the child may write, in bytes (0: no limit); a write
    // past it fails with EFBIG.
    rlim_t fileSizeLimit = 0;
    // Entries "NAME=value" in place of the test's own of those names.
    std::vector<std::string> environment = {};
};

// The user nobody, who owns nothing here.
constexpr uid_t kUnprivilegedId = 65534;

// Runs argv[0] with argv, no shell between, its standard output and error
// read through pipes.
inline Outcome runProgram(std::vector<std::string> args, const ChildSetup& setup = {})
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = setup.environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e, name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(setup.environment.begin(), setup.environment.end(),
                         [&](const std::string& own) { return own.rfind(name, 0) == 0; }))
            environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Outcome o;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return o;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return o;
    }
    const bool dropPrivileges = setup.unprivileged && geteuid() == 0;
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        const rlimit fileSize {setup.fileSizeLimit, setup.fileSizeLimit};
        signal(SIGXFSZ, SIG_IGN);
        if (dup2(out[1], STDOUT_FILENO) < 0 || dup2(err[1], STDERR_FILENO) < 0
            || (setup.fileSizeLimit > 0 && setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            || (dropPrivileges
                && (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 || setuid(kUnprivilegedId) != 0)))
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&o.out, &o.err};
    for (int openPipes = 2; pid > 0 && openPipes > 0;) {
        if (poll(fds, 2, -1) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, size_t(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --openPipes;
            }
        }
    }
    for (const pollfd& f : fds)
        if (f.fd >= 0)
            close(f.fd);
    int status = 0;
    rusage usage {};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.peakRssKb = usage.ru_maxrss;
    }
    return o;
}

// The folder of this test, where the program and its plug-ins lie.
inline fs::path programFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Runs the program beside this test.
inline Outcome runBatch(const std::vector<std::string>& args, const ChildSetup& setup = {})
{
    std::vector<std::string> all = {(programFolder() / "vantorel-batch").string()};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(all, setup);
}

// Sets an environment variable for one scope.
struct ScopedEnv {
    const char* name;
    ScopedEnv(const char* n, const char* value)
        : name(n)
    {
        setenv(name, value, 1);
    }
    ~ScopedEnv() { unsetenv(name); }
};

// One run of the driver in process under a pixel limit, and what it must say.
struct PixelLimitCase {
    const char* name;
    std::vector<std::string> args;
    const char* limit; // VANTOREL_MAX_PIXELS, or null for the default
    int status;
    std::string err;

    Outcome run() const
    {
        std::unique_ptr<ScopedEnv> env;
        if (limit)
            env = std::make_unique<ScopedEnv>("VANTOREL_MAX_PIXELS", limit);
        return runZelkMain(args);
    }
};

// A flat picture of width x height written at path.
inline std::string writePicture(const fs::path& path, int width, int height)
{
    const cv::Mat picture(height, width, CV_8UC3, cv::Scalar(90, 140, 200));
    EXPECT_TRUE(cv::imwrite(path.string(), picture));
    return path.string();
}

} // namespace batchtest
