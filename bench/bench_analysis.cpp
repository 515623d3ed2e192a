// A region released on a 3840 x 2160 8-bit YUV 4:2:0 frame with the
// histogram, pixel-information and waveform docks open, in the window: timed
// until the docks a new region re-runs (pixel information and waveform; the
// histogram is not re-run) have painted. Peer in the same run: the bare
// computations, one conversion of the frame to 8-bit BGR, kvtGetPixelInfo of
// the pixel and the row profile with cv::meanStdDev. Goals: ratio at most
// 1.5, under 50 ms.
#include "benchanswers.h"
#include "ratio_reporter.h"
#include "windowbenchapp.h"

#include "common/modal.h"
#include "graphview/graphview.h"
#include "graphview/graphwidget.h"
#include "kvt/pixelinfo.h"
#include "kvt/rawconvert.h"
#include "vantorel/decodethread.h"
#include "vantorel/rawsettings.h"
#include "vantorel/vantorel.h"
#include "videoview/videoview.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kWidth = 3840, kHeight = 2160;

// Two regions the user might drag in turn, far apart.
const cv::Rect kRegions[2] = {{400, 300, 600, 400}, {2900, 1500, 500, 300}};

QString dumpOf4k()
{
    const QString dir = QDir::temp().filePath("vantorel-bench");
    QDir().mkpath(dir);
    const QString path = dir + "/analysis_3840x2160.yuv";
    const qint64 frameBytes = qint64(kWidth) * kHeight * 3 / 2;
    if (QFileInfo(path).size() == frameBytes)
        return path;
    std::vector<char> frame(static_cast<size_t>(frameBytes));
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = char((i % kWidth / 15 + i / kWidth / 9 + (i * 7) % 13) & 0xff);
    std::ofstream(path.toStdString(), std::ios::binary).write(frame.data(), std::streamsize(frame.size()));
    return path;
}

// Counts the paint events of the canvases of the docks a region re-runs.
struct PaintCounter : QObject {
    int painted = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted;
        return false;
    }
};

struct Setup {
    BenchAnswers answers {kWidth, kHeight};
    PaintCounter pixelPaints, wavePaints, histogramPaints;
    Vantorel* window = nullptr;
    bool ready = false;

    Setup()
    {
        window = showBenchWindow(answers);
        QString path = dumpOf4k();
        if (!window->fileOpen(path, false))
            return;
        waitForDecoding(*window);
        window->onDoHistogram();
        window->onDoWaveform();
        window->onPixelInfo();
        QCoreApplication::processEvents();
        window->mPixelInfoView->graph()->installEventFilter(&pixelPaints);
        window->mWaveformView->graph()->installEventFilter(&wavePaints);
        window->mHistogramView->graph()->installEventFilter(&histogramPaints);
        ready = window->mHistogramView->isVisible() && window->mPixelInfoView->isVisible()
            && window->mWaveformView->isVisible();
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void regionReleasedOurs(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError("the docks did not open");
        return;
    }
    const int histogram = s.histogramPaints.painted;
    int i = 0;
    for (auto _ : state) {
        const cv::Rect& r = kRegions[i++ & 1];
        const int pixel = s.pixelPaints.painted, wave = s.wavePaints.painted;
        emit s.window->mVideoView->roiDone(SourcePanel, r.x, r.y, r.width, r.height);
        while (s.pixelPaints.painted == pixel || s.wavePaints.painted == wave)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    // A new region does not re-run the histogram: it must not paint again.
    state.counters["histogram_paints"] = s.histogramPaints.painted - histogram;
}

void regionReleasedPeer(benchmark::State& state)
{
    Setup& s = setup();
    int i = 0;
    for (auto _ : state) {
        const cv::Rect& r = kRegions[i++ & 1];
        const cv::Mat bgr = kvtToBgr8(s.window->mWorkFrame);
        KvtPixelInfo info;
        kvtGetPixelInfo(bgr(cv::Rect(r.x, r.y, 1, 1)), &info);
        cv::Scalar mean, stddev;
        cv::meanStdDev(bgr.row(r.y), mean, stddev);
        benchmark::DoNotOptimize(info.mean[0] + mean[0] + stddev[0]);
    }
}

} // namespace

BENCHMARK(regionReleasedOurs)->Name("region_released_4k/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(regionReleasedPeer)->Name("region_released_4k/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv);
}
