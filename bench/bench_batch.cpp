// vantorel-batch on an argument file of ten measurements of 4000 x 3000
// pictures, run as a process with its report and charts, against the same
// measurements called in-process: the picture read and the library call,
// no report.
#include "ratio_reporter.h"

#include "colorchecker/colorcheck.h"
#include "colorchecker/patchfinder.h"
#include "colorchecker/singlepatch.h"
#include "distortion/lca.h"
#include "erf_edge.h"
#include "kvt/hist.h"
#include "mtf/mtf.h"
#include "renderedchart.h"
#include "sharpness/noise.h"
#include "sharpness/sharpness.h"
#include "uniformity/uniformity.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The environment handed to posix_spawn, so the child process inherits the benchmark's
// environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

const cv::Size kSize(4000, 3000);
const cv::Rect kChartArea(500, 400, 3000, 2200);
// A 200 x 200 edge region near the middle of the 4000 x 3000 picture.
const cv::Rect kEdge(1900, 1400, 200, 200);

// Writes the chart, edge and dot pictures plus the argument file into a per-process temporary
// folder, once, and keeps the paths, the sky region and the found patches for the peer.
struct Scene {
    fs::path dir = fs::temp_directory_path() / ("bench_batch_" + std::to_string(getpid()));
    std::string chart, edge, dots, arguments, report;
    cv::Rect sky;
    cv::Mat patches;
    std::string patchTokens;

    Scene()
    {
        fs::create_directories(dir);
        const renderedchart::Layout layout = renderedchart::layoutIn(kChartArea);
        const cv::Mat chartPicture = renderedchart::draw(kSize, layout, renderedchart::referenceCodes());
        sky = layout.patches[2];
        // Shrinks patch 2 to its middle half. A 200 x 160 patch at (x, y) becomes 100 x 80 at (x +
        // 50, y + 40).
        sky = cv::Rect(sky.x + sky.width / 4, sky.y + sky.height / 4, sky.width / 2, sky.height / 2);
        cv::Mat edgePicture(kSize, CV_8UC1, cv::Scalar(128));
        renderErfEdge(kEdge.size(), 5, 1.0).copyTo(edgePicture(kEdge));
        // Dark dots 300 pixels apart; red 3 pixels right of green, blue 2 down.
        cv::Mat planes[3];
        for (int c = 0; c < 3; ++c) {
            planes[c] = cv::Mat(kSize, CV_8UC1, cv::Scalar(220));
            // Dots sit at every multiple of 300 from 300 upward. Plane 0 is blue and plane 2 is
            // red once merged in OpenCV's BGR order.
            for (int y = 300; y < kSize.height; y += 300)
                for (int x = 300; x < kSize.width; x += 300)
                    cv::circle(planes[c], {x + (c == 2 ? 3 : 0), y + (c == 0 ? 2 : 0)}, 20, cv::Scalar(35), cv::FILLED,
                               cv::LINE_AA);
        }
        cv::Mat dotPicture;
        cv::merge(planes, 3, dotPicture);

        chart = (dir / "chart.png").string();
        edge = (dir / "edge.png").string();
        dots = (dir / "dots.png").string();
        cv::imwrite(chart, chartPicture);
        cv::imwrite(edge, edgePicture);
        cv::imwrite(dots, dotPicture);

        cv::Rect whole(0, 0, kSize.width, kSize.height);
        // The patch boxes are found once on the drawn chart. They feed the tokens of the last
        // argument line and the peer's final grading.
        kvtGetColorPatches(chartPicture, whole, patches);
        for (int row = 0; row < patches.rows; ++row)
            for (int col = 0; col < patches.cols; ++col) {
                const cv::Vec4w b = patches.at<cv::Vec4w>(row, col);
                // One token per box: "+row_col_x0_y0_x1_y1". For example, row 0, column 1 with box
                // (10, 20, 30, 40) gives "+0_1_10_20_30_40".
                patchTokens += "+" + std::to_string(row) + "_" + std::to_string(col) + "_" + std::to_string(b[0]) + "_"
                    + std::to_string(b[1]) + "_" + std::to_string(b[2]) + "_" + std::to_string(b[3]);
            }

        report = (dir / "report.html").string();
        arguments = (dir / "arguments.txt").string();
        const auto region = [](const cv::Rect& r) {
            return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " "
                + std::to_string(r.height);
        };
        // Ten lines, all naming the same report. Each line gives a measurement number, then a
        // picture, then any extra arguments; regions are written as "x y width height".
        std::ofstream(arguments) << "b " << report << " 100 " << chart << "\n"
                                 << "b " << report << " 2 " << chart << " 0\n"
                                 << "b " << report << " 3 " << dots << "\n"
                                 << "b " << report << " 6 " << chart << " " << region(sky) << " 2\n"
                                 << "b " << report << " 7 " << edge << " " << region(kEdge) << "\n"
                                 << "b " << report << " 8 " << chart << "\n"
                                 << "b " << report << " 9 " << chart << "\n"
                                 << "b " << report << " 10 " << chart << "\n"
                                 << "b " << report << " 1 " << chart << "\n"
                                 << "b " << report << " 4 " << chart << " " << patchTokens << "\n";
    }
    ~Scene() { fs::remove_all(dir); }
};

Scene& scene()
{
    static Scene s;
    return s;
}

bool runBatchProgram()
{
    // vantorel-batch is looked for in the folder of the running benchmark, found through
    // /proc/self/exe.
    const std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "vantorel-batch").string();
    char* argv[] = {const_cast<char*>(program.c_str()), scene().arguments.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to /dev/null so it does not mix with the benchmark table;
    // standard error stays.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // status starts at -1, so a spawn that fails reports failure, and waitpid runs only after a
    // successful spawn.
    int status = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    // Zero means the child exited normally with code 0.
    return status == 0;
}

void tenMeasurementsOurs(benchmark::State& state)
{
    // Builds the scene before the timed loop, so writing the pictures is not timed.
    scene();
    for (auto _ : state)
        if (!runBatchProgram()) {
            state.SkipWithError("vantorel-batch failed");
            return;
        }
}

void tenMeasurementsPeer(benchmark::State& state)
{
    Scene& s = scene();
    // Every measurement reads its picture again, matching a process that reads one picture per
    // line; each read is inside the timing.
    const auto read = [](const std::string& path) { return cv::imread(path, cv::IMREAD_COLOR); };
    for (auto _ : state) {
        cv::Mat patches;
        cv::Mat picture = read(s.chart);
        cv::Rect whole(0, 0, picture.cols, picture.rows);
        KvtColorChecker cc;
        // Grading runs only when the finder returns true.
        if (kvtGetColorPatches(picture, whole, patches))
            kvtCheckColor(picture, patches, &cc);
        KvtColorUniformity u;
        kvtCheckColorUniformity(read(s.chart), &u, 0, 0, 0);
        KvtLCA lca;
        kvtCheckLCA(read(s.dots), &lca);
        kvtCheckSFS(read(s.chart), s.sky, 2, &cc);
        KvtMTF mtf;
        kvtCheckMTF(read(s.edge)(kEdge), &mtf, 2.2);
        KvtHist hist;
        kvtCalcHist(read(s.chart), &hist);
        cv::Mat grey;
        cv::cvtColor(read(s.chart), grey, cv::COLOR_BGR2GRAY);
        KvtSharpness sharpness;
        kvtCheckSharpness(grey, &sharpness, 0);
        KvtNoise noise;
        kvtCheckNoise(read(s.chart), &noise);
        picture = read(s.chart);
        whole = cv::Rect(0, 0, picture.cols, picture.rows);
        kvtGetColorPatches(picture, whole, patches);
        // The last grading uses the boxes found at setup, the same ones the argument file passes
        // as tokens.
        kvtCheckColor(read(s.chart), s.patches, &cc);
        benchmark::DoNotOptimize(cc);
    }
}

// A fixed three iterations, since each iteration is a full process run measured in seconds.
BENCHMARK(tenMeasurementsOurs)->Name("batch_4000x3000_10_measurements/ours")->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(tenMeasurementsPeer)->Name("batch_4000x3000_10_measurements/peer")->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

VT_BENCHMARK_MAIN_WITH_RATIOS()
