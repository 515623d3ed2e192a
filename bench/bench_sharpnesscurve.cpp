// The sharpness curve of a long sequence in the window, beside a reference of
// as many values, through the real plotting plug-in.
//
// analysis_100k: an analysis thread measures the "center" box of the 100,000
// frames of a 16 x 16 raw YUV clip and sends each frame to the window, which
// adds it to the curve and draws it. Peer in the same run: the same thread on
// the same clip with its frames sent to an empty slot on the GUI thread, so
// that the ratio is what the curve adds. The counter gui_stall_ms is the
// longest time the GUI thread's event loop went without serving a 2 ms timer
// during the analysis (the goal: under 50 ms).
//
// redraw_100k: the whole finished curve and its reference drawn again (the
// zoom-out button) and painted. Peer: QPainter drawing the 100,000 values of
// the reference as one polyline on a picture of the canvas's size, the
// series drawn whole by Qt alone.
#include "benchanswers.h"
#include "guistall.h"
#include "windowbenchapp.h"

#include "common/modal.h"
#include "graphview/graphwidget.h"
#include "vantorel/analysisthread.h"
#include "vantorel/paneltypes.h"
#include "vantorel/sharpnessview.h"
#include "vantorel/vantorel.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int kSide = 16, kFrames = 100000;

// Frame k: a one-pixel checkerboard whose contrast drifts slowly, as focus
// does; made once and kept between runs.
QString clipPath()
{
    const QString dir = QDir::temp().filePath("vantorel-bench");
    QDir().mkpath(dir);
    const QString path = dir + "/curve_16x16_100k.yuv";
    const qint64 frameBytes = kSide * kSide * 3 / 2;
    if (QFileInfo(path).size() == frameBytes * kFrames)
        return path;
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return QString();
    std::string picture(size_t(frameBytes), char(128));
    for (int k = 0; k < kFrames; ++k) {
        const int amplitude = 10 + int(40 * std::pow(std::sin(k * 0.001), 2));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                picture[size_t(y * kSide + x)] = char(100 + ((x + y) & 1) * amplitude);
        std::fwrite(picture.data(), 1, picture.size(), out);
    }
    std::fclose(out);
    return path;
}

KvtFrame clipSettings()
{
    KvtFrame settings;
    settings.rawType = KVT_YUV420;
    settings.storageType = KVT_UCHAR;
    settings.width = kSide;
    settings.height = kSide;
    return settings;
}

struct Setup {
    BenchAnswers answers;
    Vantorel* window = nullptr;
    QString clip = clipPath();

    Setup()
    {
        window = showBenchWindow(answers);
        // A reference of as many values, drawn beside every curve.
        window->mRefValues.resize(kFrames);
        for (int k = 0; k < kFrames; ++k)
            window->mRefValues[k] = 1000.0f + 900.0f * float(std::sin(k * 0.0007));
        window->mRefMax = *std::max_element(window->mRefValues.begin(), window->mRefValues.end());
        waitForWindowStarted(*window);
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

// Serves the GUI thread until the analysis of the clip has reported its end,
// keeping the longest stall of its event loop.
void runAnalysis(Setup& s, const QObject* receiver, const std::function<void(AnalysisThread*)>& connectFrames,
                 qint64& longestStall)
{
    auto* thread = new AnalysisThread(s.window, "center", s.clip, YuvFileInput, KVT_YUV420, clipSettings());
    connectFrames(thread);
    bool done = false;
    QObject::connect(
        thread, &AnalysisThread::analysisEnded, receiver, [&done] { done = true; }, Qt::QueuedConnection);

    GuiStallWatch stalls(longestStall);
    thread->start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    stalls.stop();
    thread->wait();
    s.window->mThreads.remove(s.clip, thread);
    delete thread;
}

void analysisOurs(benchmark::State& state)
{
    Setup& s = setup();
    if (s.clip.isEmpty()) {
        state.SkipWithError("no clip");
        return;
    }
    qint64 longestStall = 0;
    for (auto _ : state) {
        s.window->mSharpValues.clear();
        s.window->mSharpRects.clear();
        s.window->mSharpMax = -88888.0f;
        s.window->mSharpFile = s.clip;
        runAnalysis(
            s, s.window,
            [&s](AnalysisThread* thread) {
                QObject::connect(thread, &AnalysisThread::updateData, s.window, &Vantorel::onAnaUpdate,
                                 Qt::QueuedConnection);
            },
            longestStall);
        // As the end of an analysis does: the redraw still waiting.
        s.window->mSharpnessView->flushRedraw();
        QCoreApplication::processEvents();
        if (s.window->mSharpValues.size() != kFrames || !s.window->mSharpnessView->mpGraph->hasSvg())
            state.SkipWithError("not every frame was measured, or no curve drawn");
    }
    state.counters["gui_stall_ms"] = double(longestStall);
}

void analysisPeer(benchmark::State& state)
{
    Setup& s = setup();
    if (s.clip.isEmpty()) {
        state.SkipWithError("no clip");
        return;
    }
    qint64 longestStall = 0;
    QObject sink;
    int frames = 0;
    for (auto _ : state) {
        frames = 0;
        runAnalysis(
            s, &sink,
            [&sink, &frames](AnalysisThread* thread) {
                QObject::connect(
                    thread, &AnalysisThread::updateData, &sink, [&frames] { ++frames; }, Qt::QueuedConnection);
            },
            longestStall);
        if (frames != kFrames)
            state.SkipWithError("not every frame was measured");
    }
    state.counters["gui_stall_ms"] = double(longestStall);
}

void redrawOurs(benchmark::State& state)
{
    Setup& s = setup();
    GraphWidget* graph = s.window->mSharpnessView->mpGraph;
    // The curve a finished analysis leaves, when none ran before.
    if (s.window->mSharpValues.size() != kFrames) {
        s.window->mSharpValues.resize(kFrames);
        for (int k = 0; k < kFrames; ++k)
            s.window->mSharpValues[k] = 500.0f + 400.0f * float(std::sin(k * 0.001));
        s.window->mSharpRects.resize(kFrames);
        s.window->mSharpFile = s.clip;
    }
    for (auto _ : state) {
        s.window->onGraphZoomOut();
        graph->repaint();
    }
    if (!graph->hasSvg())
        state.SkipWithError("no curve drawn");
}

void redrawPeer(benchmark::State& state)
{
    Setup& s = setup();
    const QSize canvas = s.window->mSharpnessView->mpGraph->size();
    QImage picture(canvas, QImage::Format_ARGB32_Premultiplied);
    QPolygonF line(kFrames);
    const double dx = double(canvas.width()) / kFrames;
    const double dy = double(canvas.height()) / double(s.window->mRefMax);
    for (int k = 0; k < kFrames; ++k)
        line[k] = QPointF(k * dx, canvas.height() - s.window->mRefValues[k] * dy);
    for (auto _ : state) {
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::red, 1.0));
        painter.drawPolyline(line);
    }
}

} // namespace

BENCHMARK(analysisOurs)->Name("analysis_100k/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(analysisPeer)->Name("analysis_100k/peer")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(redrawOurs)->Name("redraw_100k/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(redrawPeer)->Name("redraw_100k/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { delete setup().window; });
}
