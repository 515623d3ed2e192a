// Full refresh of the histogram and waveform docks on a 3840 x 2160 8-bit
// BGR frame: doProcess until the canvas has painted (measuring, the plot
// through the real plug-in, SVG rendering). Peers: the histogram dock against
// kvtCalcHist alone (goals: under 33 ms, ratio at most 3); the waveform dock
// against a plain OpenCV column histogram of the frame, the count of each
// level of each plane per column in one pass (goal: ratio at most 1.5).
#include "windowbenchapp.h"

#include <opencv2/core.hpp>

#include "graphview/creategraphview.h"
#include "graphview/graphview.h"
#include "graphview/graphwidget.h"
#include "kvt/hist.h"

namespace {

// Smooth gradients under noise: every level of every plane is in use.
const cv::Mat& frame4k()
{
    static const cv::Mat frame = [] {
        cv::Mat m(2160, 3840, CV_8UC3);
        for (int y = 0; y < m.rows; ++y)
            for (int x = 0; x < m.cols; ++x)
                m.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x * 255 / m.cols), uchar(y * 255 / m.rows),
                                                  uchar((x + y) * 255 / (m.cols + m.rows)));
        cv::Mat noise(m.size(), CV_16SC3);
        cv::randn(noise, 0, 12);
        cv::add(m, noise, m, cv::noArray(), CV_8UC3);
        return m;
    }();
    return frame;
}

KvtFrame frameRecord()
{
    KvtFrame frame;
    frame.rawType = KVT_RGB;
    frame.width = frame4k().cols;
    frame.height = frame4k().rows;
    frame.mat = frame4k();
    return frame;
}

// One dock as the window holds it: shown at a usual size.
GraphView* shownDock(const char* name)
{
    GraphView* dock = createGraphView(nullptr, name);
    dock->resize(700, 900);
    dock->show();
    return dock;
}

void refresh(benchmark::State& state, const char* name, void* arg)
{
    GraphView* dock = shownDock(name);
    KvtFrame frame = frameRecord();
    dock->doProcess(frame, arg);
    if (!dock->graph()->hasSvg())
        state.SkipWithError("no plot: libplotter.so not beside the benchmark");
    for (auto _ : state) {
        dock->doProcess(frame, arg);
        benchmark::DoNotOptimize(dock->graph()->grab().cacheKey());
    }
    delete dock;
}

void histogramDock(benchmark::State& state)
{
    refresh(state, "Histogram", nullptr);
}

void histogramPeer(benchmark::State& state)
{
    for (auto _ : state) {
        KvtHist hist;
        benchmark::DoNotOptimize(kvtCalcHist(frame4k(), &hist));
    }
}

void waveformDock(benchmark::State& state)
{
    cv::Rect centre(1920, 1080, 1, 1);
    refresh(state, "Waveform", &centre);
}

// counts(plane * 256 + level, column) of every pixel, in one pass.
void columnHistogramPeer(benchmark::State& state)
{
    const cv::Mat& m = frame4k();
    cv::Mat counts(3 * 256, m.cols, CV_32S);
    for (auto _ : state) {
        counts.setTo(0);
        for (int y = 0; y < m.rows; ++y) {
            const cv::Vec3b* row = m.ptr<cv::Vec3b>(y);
            for (int x = 0; x < m.cols; ++x)
                for (int c = 0; c < 3; ++c)
                    ++counts.at<int>(c * 256 + row[x][c], x);
        }
        benchmark::DoNotOptimize(counts.data);
    }
}

} // namespace

BENCHMARK(histogramDock)->Name("histogram_4k/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(histogramPeer)->Name("histogram_4k/peer")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(waveformDock)->Name("waveform_4k/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(columnHistogramPeer)->Name("waveform_4k/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv);
}
