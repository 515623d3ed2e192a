// Opening files through the real window: time to the first shown frame, time
// until every thumbnail is in the strip, and peak resident memory, for a 4K
// YUV 4:2:0 dump and a 1080p H.264 clip. Peers in the same run: one frame's
// load-and-convert, reading the dump's bytes, and the ffmpeg tool decoding
// the clip's first 100 frames.
#include "common/modal.h"
#include "graphview/cvmat2qimage.h"
#include "kvt/rawload.h"
#include "thumbnail/thumbnailview.h"
#include "vantorel/decodethread.h"
#include "vantorel/framepicture.h"
#include "vantorel/rawsettings.h"
#include "vantorel/vantorel.h"
#include "windowbenchapp.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kYuvWidth = 3840, kYuvHeight = 2160, kYuvFrames = 60;
constexpr int kClipFrames = 1000;

QString fixtureDir()
{
    const QString dir = QDir::temp().filePath("vantorel-bench");
    QDir().mkpath(dir);
    return dir;
}

QString yuvFixture()
{
    const QString path = fixtureDir() + "/city_3840x2160.yuv";
    const qint64 frameBytes = qint64(kYuvWidth) * kYuvHeight * 3 / 2;
    if (QFileInfo(path).size() == frameBytes * kYuvFrames)
        return path;
    std::ofstream out(path.toStdString(), std::ios::binary);
    std::vector<char> frame(static_cast<size_t>(frameBytes));
    for (int k = 0; k < kYuvFrames; ++k) {
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = char((i % kYuvWidth + i / kYuvWidth + 7 * k) & 0xff);
        out.write(frame.data(), std::streamsize(frame.size()));
    }
    return path;
}

QString clipFixture()
{
    const QString path = fixtureDir() + "/street_1080p.mp4";
    if (QFileInfo(path).size() > 0)
        return path;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25", "-frames:v",
                  QString::number(kClipFrames), "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", path});
    ffmpeg.waitForFinished(-1);
    return ffmpeg.exitCode() == 0 ? path : QString();
}

// Peak resident memory since the last reset, in MB.
void resetPeakMemory()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
double peakMemoryMb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}

struct YuvAnswer : ModalHandler {
    int execDialog(QDialog* dialog) override
    {
        auto* raw = qobject_cast<RawSettings*>(dialog);
        if (!raw)
            return QDialog::Rejected;
        raw->mImageType->setCurrentText("YUV");
        raw->mPattern->setCurrentIndex(0);
        raw->mStorage->setCurrentIndex(0);
        return QDialog::Accepted;
    }
    QMessageBox::StandardButton message(QWidget*, Box, const QString&, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return QMessageBox::Ok;
    }
};

Vantorel* window()
{
    static Vantorel* theWindow = [] {
        static YuvAnswer answers;
        Modal::setHandler(&answers);
        auto* w = new Vantorel("Vantorel");
        w->show();
        return w;
    }();
    return theWindow;
}

bool decodingDone(const QString& path)
{
    for (VThread* thread : window()->mThreads.values(path)) {
        if (qobject_cast<DecodeThread*>(thread) && !thread->isFinished())
            return false;
    }
    return true;
}

std::map<std::string, double> figures;

// Opens the file, returns milliseconds to the first shown frame and to the
// last thumbnail.
void openAndFill(benchmark::State& state, const QString& path, int cells, const char* tag)
{
    if (path.isEmpty()) {
        state.SkipWithError("fixture missing (ffmpeg tool?)");
        return;
    }
    // One untimed opening first: the window's first layout and the page
    // cache are not what is measured, and the peers read a cached file too.
    auto fill = [&] {
        while (!(decodingDone(path) && window()->mThumbnailView->getFrameCount(path) >= cells))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    QString warm = path;
    if (!window()->fileOpen(warm, false)) {
        state.SkipWithError("open failed");
        return;
    }
    fill();

    double firstMs = 0, allMs = 0, peakMb = 0;
    for (auto _ : state) {
        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        QString name = path;
        if (!window()->fileOpen(name, false)) {
            state.SkipWithError("open failed");
            return;
        }
        const double first = timer.nsecsElapsed() / 1e6;
        fill();
        const double all = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(all / 1000.0);
        firstMs += first;
        allMs += all;
        peakMb = std::max(peakMb, peakMemoryMb());
    }
    const double n = double(state.iterations());
    state.counters["first_frame_ms"] = firstMs / n;
    state.counters["all_thumbnails_ms"] = allMs / n;
    state.counters["peak_rss_mb"] = peakMb;
    figures[std::string(tag) + " first"] = firstMs / n;
    figures[std::string(tag) + " all"] = allMs / n;
    figures[std::string(tag) + " peak"] = peakMb;
}

void BM_OpenYuv4k(benchmark::State& state)
{
    openAndFill(state, yuvFixture(), kYuvFrames, "yuv");
}
BENCHMARK(BM_OpenYuv4k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenH264Clip(benchmark::State& state)
{
    openAndFill(state, clipFixture(), kClipFrames, "clip");
}
BENCHMARK(BM_OpenH264Clip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Peer: one frame of the dump loaded and converted for display.
void BM_PeerYuvLoadAndConvert(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(yuvFixture());
    KvtFrame frame;
    frame.rawType = KVT_YUV420;
    frame.width = kYuvWidth;
    frame.height = kYuvHeight;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        kvtLoadRaw(path.constData(), 0, frame);
        QImage image = cvMat2QImage(frame);
        benchmark::DoNotOptimize(image.constBits());
        total += timer.nsecsElapsed() / 1e6;
    }
    figures["yuv peer frame"] = total / double(state.iterations());
}
BENCHMARK(BM_PeerYuvLoadAndConvert)->Unit(benchmark::kMillisecond)->Iterations(10);

// Peer: the dump's bytes read once, in 1 MB blocks.
void BM_PeerYuvReadBytes(benchmark::State& state)
{
    const std::string path = yuvFixture().toStdString();
    std::vector<char> block(1 << 20);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        FILE* f = std::fopen(path.c_str(), "rb");
        while (std::fread(block.data(), 1, block.size(), f) == block.size()) { }
        std::fclose(f);
        total += timer.nsecsElapsed() / 1e6;
    }
    figures["yuv peer read"] = total / double(state.iterations());
}
BENCHMARK(BM_PeerYuvReadBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Peer: the ffmpeg tool decoding the clip's first 100 frames to BGR, into /dev/null.
void BM_PeerFfmpegDecode100(benchmark::State& state)
{
    const QString path = clipFixture();
    if (path.isEmpty()) {
        state.SkipWithError("fixture missing (ffmpeg tool?)");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg",
                     {"-nostdin", "-v", "error", "-i", path, "-frames:v", "100", "-pix_fmt", "bgr24", "-f", "rawvideo",
                      "-y", "/dev/null"});
        ffmpeg.waitForFinished(-1);
        total += timer.nsecsElapsed() / 1e6;
    }
    figures["clip peer decode"] = total / double(state.iterations());
}
BENCHMARK(BM_PeerFfmpegDecode100)->Unit(benchmark::kMillisecond)->Iterations(3);

void printRatio(const char* what, const std::string& ours, const std::string& peer, double goal)
{
    if (!figures.count(ours) || !figures.count(peer) || figures[peer] <= 0)
        return;
    const double ratio = figures[ours] / figures[peer];
    std::printf("%-44s %9.1f ms vs %9.1f ms  ratio %.2f (goal <= %.1f)\n", what, figures[ours], figures[peer], ratio,
                goal);
}

} // namespace

int main(int argc, char** argv)
{
    WindowBenchApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n");
    printRatio("4K YUV: first frame / one load-and-convert", "yuv first", "yuv peer frame", 2.0);
    printRatio("4K YUV: all thumbnails / reading the bytes", "yuv all", "yuv peer read", 1.3);
    printRatio("1080p H.264: all thumbnails / ffmpeg 100 frames", "clip all", "clip peer decode", 1.3);
    for (const char* tag : {"yuv", "clip"}) {
        const std::string key = std::string(tag) + " peak";
        if (figures.count(key))
            std::printf("%-44s %9.1f MB (goal < 600)\n", (std::string(tag) + ": peak resident memory").c_str(),
                        figures[key]);
    }
    delete window();
    return 0;
}
