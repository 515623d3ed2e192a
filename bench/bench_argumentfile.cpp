// The batch driver's argument-file reader on files at its 1 MB limit, each
// against a plain read of the same file with a scan for its line feeds: the
// least any reader of lines has to do.
#include "ratio_reporter.h"

#include "batch/argumentfile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// name is used both as the sample's file name and inside its benchmark names.
struct Sample {
    const char* name;
    std::string text;
};

// Repeats whole lines of lineBytes bytes (lineBytes - 1 fill bytes plus a line feed) while the
// next one still fits in kMaxFileBytes. With kMaxLineBytes + 1, each line holds kMaxLineBytes fill
// bytes and its feed.
std::string lines(size_t lineBytes, char fill)
{
    const std::string line = std::string(lineBytes - 1, fill) + "\n";
    std::string text;
    while (text.size() + line.size() <= ArgumentFile::kMaxFileBytes)
        text += line;
    return text;
}

// 64 one-letter tokens to a line, as many lines as fit.
std::string tokenLines()
{
    std::string line;
    for (size_t i = 0; i < ArgumentFile::kMaxTokens; ++i)
        line += "t ";
    // The trailing space of the last "t " becomes the line feed, so the line is 2 × kMaxTokens
    // bytes.
    line.back() = '\n';
    std::string text;
    while (text.size() + line.size() <= ArgumentFile::kMaxFileBytes)
        text += line;
    return text;
}

const std::vector<Sample>& samples()
{
    // Static storage keeps the Sample addresses handed to RegisterBenchmark valid for the whole
    // run.
    static const std::vector<Sample> all = {
        {"line_feeds", std::string(ArgumentFile::kMaxFileBytes, '\n')},
        {"line_feeds_then_nul", std::string(ArgumentFile::kMaxFileBytes - 1, '\n') + '\0'},
        {"lines_of_64_tokens", tokenLines()},
        {"lines_of_10240_bytes", lines(ArgumentFile::kMaxLineBytes + 1, 'a')},
    };
    return all;
}

struct Files {
    // The process id in the folder name keeps runs that overlap from sharing files.
    fs::path dir = fs::temp_directory_path() / ("bench_argumentfile_" + std::to_string(getpid()));
    Files()
    {
        fs::create_directories(dir);
        // Binary mode writes the NUL and the line feeds byte for byte.
        for (const Sample& s : samples())
            std::ofstream(dir / s.name, std::ios::binary) << s.text;
    }
    ~Files() { fs::remove_all(dir); }
    std::string path(const Sample& s) const { return (dir / s.name).string(); }
};

const Files& files()
{
    // The files are written once, on the first call, which each benchmark makes before its timed
    // loop.
    static const Files f;
    return f;
}

void ours(benchmark::State& state, const Sample* sample)
{
    const std::string path = files().path(*sample);
    for (auto _ : state) {
        const ArgumentFile file = readArgumentFile(path.c_str());
        benchmark::DoNotOptimize(file.lines.data());
    }
}

// The file read whole and its line feeds counted with memchr.
void peer(benchmark::State& state, const Sample* sample)
{
    const std::string path = files().path(*sample);
    // One byte beyond the limit, so a single read can take a whole file at the limit.
    std::string buffer(ArgumentFile::kMaxFileBytes + 1, '\0');
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t n = fd < 0 ? -1 : read(fd, buffer.data(), buffer.size());
        if (fd >= 0)
            close(fd);
        if (n < 0) {
            state.SkipWithError("cannot read the sample");
            return;
        }
        size_t feeds = 0;
        // Each memchr hit is counted, then p steps past it. The loop stops when memchr returns
        // null.
        for (const char *p = buffer.data(), *end = p + n;
             (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))); ++p)
            ++feeds;
        benchmark::DoNotOptimize(feeds);
    }
}

// Runs during static initialisation, before main, registering an ours/peer pair for every sample.
const bool kRegistered = [] {
    for (const Sample& s : samples()) {
        benchmark::RegisterBenchmark((std::string("argument_file_") + s.name + "/ours").c_str(), ours, &s)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("argument_file_") + s.name + "/peer").c_str(), peer, &s)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

VT_BENCHMARK_MAIN_WITH_RATIOS()
