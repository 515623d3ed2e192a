// The ColorChecker patch finder and grading on a 6000 x 4000 picture holding
// the chart in a 3040 x 2080 region, each against the OpenCV calls it is
// built on, run alone on the same input.
#include "ratio_reporter.h"

#include "colorchecker/colorcheck.h"
#include "colorchecker/patchfinder.h"

#include "renderedchart.h"

#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

struct Scene {
    cv::Rect region {1480, 960, 3040, 2080};
    cv::Mat picture;
    cv::Mat patches;
    Scene()
    {
        picture = renderedchart::draw({6000, 4000}, renderedchart::layoutIn(region), renderedchart::referenceCodes());
        cv::Rect roi = region;
        if (!kvtGetColorPatches(picture, roi, patches))
            patches.release();
    }
};

// Made once, before the first benchmark that asks for it starts timing.
const Scene& scene()
{
    static const Scene s;
    return s;
}

void finderOurs(benchmark::State& state)
{
    const Scene& s = scene();
    cv::Mat patches;
    for (auto _ : state) {
        cv::Rect roi = s.region;
        benchmark::DoNotOptimize(kvtGetColorPatches(s.picture, roi, patches));
    }
}

// The finder's own image steps, without its line handling; like the finder,
// each run makes its own pictures.
void finderPeer(benchmark::State& state)
{
    const cv::Mat region = scene().picture(scene().region);
    const double scale = 800.0 / scene().region.width;
    for (auto _ : state) {
        cv::Mat small, grey, edges;
        std::vector<cv::Vec4i> segments;
        cv::resize(region, small, cv::Size(), scale, scale, cv::INTER_LINEAR);
        cv::cvtColor(small, grey, cv::COLOR_BGR2GRAY);
        cv::Canny(grey, edges, 20, 100, 3, true);
        cv::GaussianBlur(edges, edges, cv::Size(3, 3), 2.0, 2.0);
        cv::HoughLinesP(edges, segments, 1, CV_PI / 180, 50, 50, 10);
        benchmark::DoNotOptimize(segments.data());
    }
}

void gradingOurs(benchmark::State& state)
{
    const Scene& s = scene();
    if (s.patches.empty()) {
        state.SkipWithError("the finder found no chart");
        return;
    }
    KvtColorChecker cc;
    for (auto _ : state)
        benchmark::DoNotOptimize(kvtCheckColor(s.picture, s.patches, &cc));
}

// The mean of every box and one conversion of the 24 means to L*a*b*.
void gradingPeer(benchmark::State& state)
{
    const Scene& s = scene();
    const cv::Mat& boxes = s.patches;
    if (boxes.empty()) {
        state.SkipWithError("the finder found no chart");
        return;
    }
    for (auto _ : state) {
        cv::Mat means(boxes.size(), CV_32FC3), lab;
        for (int i = 0; i < boxes.rows; ++i)
            for (int j = 0; j < boxes.cols; ++j) {
                const cv::Vec4w b = boxes.at<cv::Vec4w>(i, j);
                const cv::Scalar m = cv::mean(s.picture(cv::Rect(cv::Point(b[0], b[1]), cv::Point(b[2], b[3]))));
                means.at<cv::Vec3f>(i, j) = cv::Vec3f(float(m[0] / 255), float(m[1] / 255), float(m[2] / 255));
            }
        cv::cvtColor(means, lab, cv::COLOR_BGR2Lab);
        benchmark::DoNotOptimize(lab.data);
    }
}

} // namespace

BENCHMARK(finderOurs)->Name("patch_finder_6000x4000/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(finderPeer)->Name("patch_finder_6000x4000/peer")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(gradingOurs)->Name("check_color_6000x4000/ours")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(gradingPeer)->Name("check_color_6000x4000/peer")->Unit(benchmark::kMicrosecond)->UseRealTime();

VT_BENCHMARK_MAIN_WITH_RATIOS()
