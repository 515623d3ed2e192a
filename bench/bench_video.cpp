// Decoding speed of the video plug-in through the bridge, against the
// ffmpeg command-line tool decoding the same file to raw BGR24, and the cost
// of a seek to a random frame against decoding one GOP.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "kvt/vidlet.h"

namespace fs = std::filesystem;

namespace {

// Must match how the clip is encoded: the decode benchmark requires exactly kFrames frames, and
// kFrames / kGop gives 25 GOPs for the seek benchmark.
constexpr int kFrames = 300;
constexpr int kGop = 12;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A 1920x1080 clip of 300 frames with B-frames and a GOP of 12, made once
// per run with the ffmpeg tool.
const std::string& clipPath()
{
    // Made once per process; the folder carries the process id so that two runs at once do not
    // share a clip.
    static const std::string path = [] {
        const fs::path dir = fs::temp_directory_path() / ("bench_video_" + std::to_string(getpid()));
        fs::create_directories(dir);
        const std::string clip = (dir / "clip.mp4").string();
        const std::string encode = "ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=30 -frames:v "
            + std::to_string(kFrames) + " -g " + std::to_string(kGop) + " -bf 2 -pix_fmt yuv420p ";
        // libx264 first, with scene cuts off so that key frames fall only every 12 frames; mpeg4
        // if that fails; an empty path when both fail, which each benchmark skips on.
        if (std::system((encode + "-c:v libx264 -preset veryfast -x264-params scenecut=0 '" + clip + "'").c_str()) != 0
            && std::system((encode + "-c:v mpeg4 -q:v 3 '" + clip + "'").c_str()) != 0)
            return std::string();
        // Registered only once a clip exists; by then clipPath() returns the stored path instead
        // of encoding again.
        std::atexit([] { fs::remove_all(fs::path(clipPath()).parent_path()); });
        return clip;
    }();
    return path;
}

// Grabs and retrieves every frame; returns the number of frames.
int decodeAllThroughVidlet(const std::string& clip)
{
    Vidlet decoder;
    if (!decoder.openFile(clip.c_str()))
        return 0;
    int frames = 0;
    // Counts every grabbed frame, even one whose retrieval fails.
    while (decoder.grabFrame() > 0) {
        unsigned char* data = nullptr;
        int step = 0, width = 0, height = 0, channels = 0;
        VidletFrameStats stats {};
        // Reading the first byte keeps the retrieval from being optimised away.
        if (decoder.retrieveFrame(&data, &step, &width, &height, &channels, &stats, false) > 0)
            benchmark::DoNotOptimize(data[0]);
        ++frames;
    }
    return frames;
}

bool decodeAllWithFfmpegTool(const std::string& clip)
{
    const std::string command = "ffmpeg -v error -i '" + clip + "' -f rawvideo -pix_fmt bgr24 -y /dev/null";
    return std::system(command.c_str()) == 0;
}

void BM_DecodeAllFramesBgr(benchmark::State& state)
{
    const std::string& clip = clipPath();
    // A temporary decoder, only to learn whether the plug-in loaded.
    if (clip.empty() || !Vidlet().isValid()) {
        state.SkipWithError("no clip or no plug-in");
        return;
    }
    double vidletSeconds = 0, toolSeconds = 0;
    for (auto _ : state) {
        // Each side is timed on its own; only the plug-in's time becomes the iteration time, the
        // tool's is summed for the counters.
        Clock::time_point start = Clock::now();
        if (decodeAllThroughVidlet(clip) != kFrames) {
            state.SkipWithError("the plug-in did not decode every frame");
            return;
        }
        const double ours = secondsSince(start);
        start = Clock::now();
        if (!decodeAllWithFfmpegTool(clip)) {
            state.SkipWithError("the ffmpeg tool failed");
            return;
        }
        toolSeconds += secondsSince(start);
        vidletSeconds += ours;
        state.SetIterationTime(ours);
    }
    // Ratio of totals; fps is frames over plug-in time, e.g. 300 frames x 10 iterations / 6 s =
    // 500.
    const double n = static_cast<double>(state.iterations());
    state.counters["vidlet_ms"] = vidletSeconds / n * 1e3;
    state.counters["ffmpeg_tool_ms"] = toolSeconds / n * 1e3;
    state.counters["ratio"] = vidletSeconds / toolSeconds;
    state.counters["fps"] = benchmark::Counter(kFrames * n / vidletSeconds);
}
// Runs until at least 5 s of manual time have been reported.
BENCHMARK(BM_DecodeAllFramesBgr)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_SeekToRandomFrame(benchmark::State& state)
{
    const std::string& clip = clipPath();
    Vidlet decoder;
    if (clip.empty() || !decoder.openFile(clip.c_str())) {
        state.SkipWithError("no clip or no plug-in");
        return;
    }
    // Fixed seed: every run seeks to the same targets.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> anyFrame(0, kFrames - 1);
    // GOP index 0..24; times kGop gives key frame positions 0, 12, ..., 288.
    std::uniform_int_distribution<int> anyGop(0, kFrames / kGop - 1);
    double seekSeconds = 0, gopSeconds = 0;
    for (auto _ : state) {
        const int target = anyFrame(random);
        Clock::time_point start = Clock::now();
        // Only this seek is timed; a result of zero or below counts as failure.
        if (decoder.setProperty(VIDLET_PROP_POS_FRAMES, target) <= 0) {
            state.SkipWithError("seek failed");
            return;
        }
        const double seek = secondsSince(start);

        // One GOP of plain decoding, from a key frame on.
        decoder.setProperty(VIDLET_PROP_POS_FRAMES, anyGop(random) * kGop);
        // The seek above is untimed; only the 12 grabs after it are measured.
        start = Clock::now();
        for (int i = 0; i < kGop; ++i)
            decoder.grabFrame();
        gopSeconds += secondsSince(start);
        seekSeconds += seek;
        state.SetIterationTime(seek);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["seek_ms"] = seekSeconds / n * 1e3;
    state.counters["gop_decode_ms"] = gopSeconds / n * 1e3;
    // A ratio of 1 means a random seek costs as much as decoding one whole GOP.
    state.counters["ratio"] = seekSeconds / gopSeconds;
}
BENCHMARK(BM_SeekToRandomFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);

} // namespace

BENCHMARK_MAIN();
