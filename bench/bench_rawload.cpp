// Loading and converting big raw frames, each beside its peer: a bare read
// of the same bytes plus the one cv::cvtColor call that the conversion needs.
// The ratio printed at the end is what counts; the goal is at most 1.2.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <unistd.h>

#include "kvt/rawconvert.h"
#include "kvt/rawload.h"

namespace {

constexpr int kYuvWidth = 3840, kYuvHeight = 2160, kYuvFrames = 4, kYuvFrame = 3;
constexpr int kBayerWidth = 4096, kBayerHeight = 3072;

struct RawFile {
    std::string path;
    long frameBytes;
};

// A textured picture, so that the conversions do real work.
RawFile makeFile(const char* name, const cv::Mat& frame, int frames)
{
    // The process id in the path keeps parallel runs from sharing a file. frameBytes is one
    // frame's size: for I420, 3240 rows × 3840 × 1 byte = 12,441,600.
    RawFile f {"/tmp/bench_rawload_" + std::to_string(getpid()) + "_" + name, long(frame.total() * frame.elemSize())};
    FILE* fp = std::fopen(f.path.c_str(), "wb");
    for (int i = 0; i < frames; ++i)
        std::fwrite(frame.data, 1, size_t(f.frameBytes), fp);
    std::fclose(fp);
    return f;
}

const RawFile& yuvFile()
{
    // The static is built on the first call only, so the file is written once and later calls
    // return the same path.
    static const RawFile file = [] {
        // I420 as one 8-bit plane of height × 3/2 rows: the Y rows followed by the quarter-size U
        // and V planes.
        cv::Mat plane(kYuvHeight * 3 / 2, kYuvWidth, CV_8UC1);
        cv::randu(plane, 16, 240);
        return makeFile("i420", plane, kYuvFrames);
    }();
    return file;
}

const RawFile& bayerFile()
{
    static const RawFile file = [] {
        cv::Mat mosaic(kBayerHeight, kBayerWidth, CV_16UC1);
        // Samples stay below 4096, within the 12 valid bits the loader is told about.
        cv::randu(mosaic, 0, 4096);
        return makeFile("rggb16", mosaic, 1);
    }();
    return file;
}

// Opens the file on each call and reads exactly one frame. A short read releases the matrix, so
// the caller gets it back empty.
cv::Mat readPeer(const RawFile& file, int frame, int rows, int cols, int type)
{
    cv::Mat m(rows, cols, type);
    FILE* fp = std::fopen(file.path.c_str(), "rb");
    // off_t keeps the product from overflowing int: frame 3 of the YUV file starts at 3 ×
    // 12,441,600 = 37,324,800.
    fseeko(fp, off_t(frame) * file.frameBytes, SEEK_SET);
    if (std::fread(m.data, 1, size_t(file.frameBytes), fp) != size_t(file.frameBytes))
        m.release();
    std::fclose(fp);
    return m;
}

void BM_Yuv420Frame3ToBgr(benchmark::State& state)
{
    const RawFile& file = yuvFile();
    KvtFrame frame;
    frame.rawType = KVT_YUV420;
    frame.width = kYuvWidth;
    frame.height = kYuvHeight;
    for (auto _ : state) {
        // A failed load marks the run as an error, so RatioReporter leaves its time out.
        if (!kvtLoadRaw(file.path.c_str(), kYuvFrame, frame))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(kvtToBgr8(frame).data);
    }
}

void BM_Yuv420Frame3ToBgr_Peer(benchmark::State& state)
{
    const RawFile& file = yuvFile();
    for (auto _ : state) {
        const cv::Mat plane = readPeer(file, kYuvFrame, kYuvHeight * 3 / 2, kYuvWidth, CV_8UC1);
        cv::Mat bgr;
        // dstCn 3 asks for a three-channel BGR result.
        cv::cvtColor(plane, bgr, cv::COLOR_YUV2BGR_I420, 3);
        benchmark::DoNotOptimize(bgr.data);
    }
}

void BM_Rggb16DemosaicTo8Bit(benchmark::State& state)
{
    const RawFile& file = bayerFile();
    KvtFrame frame;
    frame.rawType = KVT_BAYER_RGGB;
    frame.storageType = KVT_USHORT;
    frame.validBits = 12;
    frame.width = kBayerWidth;
    frame.height = kBayerHeight;
    for (auto _ : state) {
        if (!kvtLoadRaw(file.path.c_str(), 0, frame))
            state.SkipWithError("load failed");
        // The flags are combined, so demosaicing and reduction to 8 bits happen in one call.
        benchmark::DoNotOptimize(kvtProcessRaw(frame, KVT_DEMOSAIC | KVT_TO_8BIT).data);
    }
}

void BM_Rggb16DemosaicTo8Bit_Peer(benchmark::State& state)
{
    const RawFile& file = bayerFile();
    for (auto _ : state) {
        const cv::Mat mosaic = readPeer(file, 0, kBayerHeight, kBayerWidth, CV_16UC1);
        cv::Mat bgr;
        cv::cvtColor(mosaic, bgr, cv::COLOR_BayerBG2BGR);
        benchmark::DoNotOptimize(bgr.data);
    }
}

// Real time, not CPU time, so that the file reads count in full.
BENCHMARK(BM_Yuv420Frame3ToBgr)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Yuv420Frame3ToBgr_Peer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rggb16DemosaicTo8Bit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rggb16DemosaicTo8Bit_Peer)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's time so that every benchmark can be set against its peer.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // Compare medians when repeated, single runs otherwise.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Keyed by function name: with repetitions only the median aggregate is kept, and
            // without them the single iteration run is kept.
            if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1))
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    yuvFile(); // written before timing starts, so that every run reads cached pages
    bayerFile();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A name such as BM_Yuv420Frame3ToBgr finds BM_Yuv420Frame3ToBgr_Peer, and 12 ms against 10 ms
    // prints 1.20. Peer entries look for a "_Peer_Peer" name, find none, and print nothing.
    for (const auto& [name, time] : reporter.times) {
        const auto peer = reporter.times.find(name + "_Peer");
        // A zero peer time is skipped so that nothing is divided by it.
        if (peer != reporter.times.end() && peer->second > 0)
            std::printf("ratio %s / peer: %.2f\n", name.c_str(), time / peer->second);
    }
    // Each call returns the static built earlier, so this removes the files written before the
    // runs.
    std::remove(yuvFile().path.c_str());
    std::remove(bayerFile().path.c_str());
    return 0;
}
