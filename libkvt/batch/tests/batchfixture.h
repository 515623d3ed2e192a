#pragma once

// Pictures and calls shared by the batch driver's tests.
#include "batch/zelkmain.h"
#include "kvt/log.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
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

// Runs argv[0] with argv, no shell between; its standard output and error
// go through files in dir.
inline Outcome runProgram(std::vector<std::string> args, const fs::path& dir)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Outcome o;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    o.out = contents(out);
    o.err = contents(err);
    return o;
}

// Runs the program beside this test.
inline Outcome runBatch(const std::vector<std::string>& args, const fs::path& dir)
{
    std::vector<std::string> all = {(fs::read_symlink("/proc/self/exe").parent_path() / "vantorel-batch").string()};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(all, dir);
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

// A flat picture of width x height written at path.
inline std::string writePicture(const fs::path& path, int width, int height)
{
    const cv::Mat picture(height, width, CV_8UC3, cv::Scalar(90, 140, 200));
    EXPECT_TRUE(cv::imwrite(path.string(), picture));
    return path.string();
}

} // namespace batchtest
