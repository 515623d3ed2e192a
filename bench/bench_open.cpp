// Opening files, measured as a user meets them, each against its peer in
// the same repetition, the order of the two alternating from one repetition
// to the next; medians of the warm repetitions and the first (cold) one are
// printed apart.
//
// In the window (offscreen, one process):
//   4K YUV 4:2:0, 60 frames: time to the frame shown (the panel's first paint
//     of the new picture, its scaling included; from the call that opens
//     the file, and also from the raw settings' answer, since a user's
//     answer takes seconds and the dialog is on screen before it) against
//     one frame's load-and-convert, against that frame then scaled to the
//     size the panel shows it and drawn into a picture of the panel's size
//     (what showing any frame costs besides: the first peer does neither),
//     and against one std::fread and cv::cvtColor of the frame (the
//     libraries alone, without the loader's banded reading), and time to the
//     last thumbnail against reading the dump's bytes; peak resident memory
//     of the opening; paints of the window while the thumbnails stream in.
//   8K YUV 4:2:0, one frame: the whole opening, frame shown and thumbnail.
//   1080p H.264: all thumbnails against the ffmpeg tool decoding 100 frames.
// As fresh processes on an X server of their own (when Xvfb is installed):
//   the program started, the 4K dump opened and its frame on screen, against
//   YUView started with the same file on its command line, when YUView is
//   installed. Both are timed the same way from outside: from the spawn to
//   the moment a screen watcher (bench/open/screenwatch.cpp) sees the
//   fixture's magenta cover part of the screen; peak resident memory is read
//   then, and again a second later.
#include "benchanswers.h"
#include "common/modal.h"
#include "graphview/cvmat2qimage.h"
#include "kvt/rawconvert.h"
#include "kvt/rawload.h"
#include "thumbnail/thumbnailview.h"
#include "vantorel/decodethread.h"
#include "vantorel/rawsettings.h"
#include "vantorel/vantorel.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"
#include "windowbenchapp.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kYuvWidth = 3840, kYuvHeight = 2160, kYuvFrames = 60;
constexpr int k8kWidth = 7680, k8kHeight = 4320;
constexpr int kClipFrames = 1000;
// Repetitions of every alternated pair; the first is the cold one.
constexpr int kRepetitions = 7;

QString fixtureDir()
{
    const QString dir = QDir::temp().filePath("vantorel-bench");
    QDir().mkpath(dir);
    return dir;
}

// A 4:2:0 dump of a magenta picture with a faint diagonal ramp in its luma:
// magenta under any YUV matrix and range, so that a watcher of the screen
// can tell when any program shows it. Its size is in its name.
QString magentaDump(int width, int height, int frames)
{
    const QString path = fixtureDir() + QString("/magenta_%1x%2.yuv").arg(width).arg(height);
    const qint64 lumaBytes = qint64(width) * height;
    const qint64 frameBytes = lumaBytes * 3 / 2;
    if (QFileInfo(path).size() == frameBytes * frames)
        return path;
    std::vector<char> frame(static_cast<size_t>(frameBytes));
    for (qint64 i = 0; i < lumaBytes; ++i)
        frame[size_t(i)] = char(95 + (i % width + i / width) % 20);
    std::fill(frame.begin() + lumaBytes, frame.begin() + lumaBytes * 5 / 4, char(200));
    std::fill(frame.begin() + lumaBytes * 5 / 4, frame.end(), char(210));
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (int k = 0; k < frames; ++k)
        out.write(frame.data(), std::streamsize(frame.size()));
    return path;
}

QString yuvFixture()
{
    return magentaDump(kYuvWidth, kYuvHeight, kYuvFrames);
}

QString yuv8kFixture()
{
    return magentaDump(k8kWidth, k8kHeight, 1);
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

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The warm repetitions: all but the first.
std::vector<double> warm(const std::vector<double>& runs)
{
    return runs.size() > 1 ? std::vector<double>(runs.begin() + 1, runs.end()) : runs;
}

// Peak resident memory since the last reset, in MB, of this process or another.
void resetPeakMemory()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
double peakMemoryMb(const std::string& process = "self")
{
    std::ifstream status("/proc/" + process + "/status");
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

double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Every figure by name: one value per repetition.
std::map<std::string, std::vector<double>> runs;

// ---------------------------------------------------------------- in the window

// Notes when the source panel paints a new picture, its scaling included,
// and counts the window's paints.
struct PaintWatch : QObject {
    qint64 shownAt = 0; // steady ns of the first paint of a new picture
    qint64 shownKey = 0;
    int paints = 0;
    QElapsedTimer clock;

    PaintWatch() { clock.start(); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        ++paints;
        auto* panel = qobject_cast<YuvWindow*>(watched);
        // The scaled picture is made on the panel's first paint of a new
        // picture, as it is here; the full-size one is not read, which would
        // make a picture the panel may show without it.
        if (panel && panel == Vantorel::getVantorel()->mVideoView->panel(0) && !shownAt
            && panel->shownImage().cacheKey() != shownKey)
            shownAt = clock.nsecsElapsed();
        return false;
    }
};

PaintWatch& paintWatch()
{
    static PaintWatch watch;
    return watch;
}

// Notes when the raw settings are answered, on the paint watch's clock.
struct TimedAnswers : BenchAnswers {
    qint64 answeredAt = 0;
    int execDialog(QDialog* dialog) override
    {
        const int answer = BenchAnswers::execDialog(dialog);
        answeredAt = paintWatch().clock.nsecsElapsed();
        return answer;
    }
};

TimedAnswers& answers()
{
    static TimedAnswers theAnswers;
    return theAnswers;
}

Vantorel* window()
{
    static Vantorel* theWindow = [] {
        auto* w = showBenchWindow(answers());
        QApplication::instance()->installEventFilter(&paintWatch());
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

struct Opening {
    bool ok = false;
    double shownMs = 0, shownAfterAnswerMs = 0, allMs = 0, peakMb = 0;
    int paintsWhileStreaming = 0;
};

// Opens the file in the window: the frame shown, every thumbnail in.
Opening openInWindow(const QString& path, int cells)
{
    Opening result;
    PaintWatch& watch = paintWatch();
    YuvWindow* panel = window()->mVideoView->panel(0);
    watch.shownKey = panel->shownImage().cacheKey();
    watch.shownAt = 0;
    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const qint64 start = watch.clock.nsecsElapsed();
    QString name = path;
    if (!window()->fileOpen(name, false))
        return result;
    while (!watch.shownAt)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    result.shownMs = (watch.shownAt - start) / 1e6;
    if (answers().answeredAt > start)
        result.shownAfterAnswerMs = (watch.shownAt - answers().answeredAt) / 1e6;
    const int paintsBefore = watch.paints;
    while (!(decodingDone(path) && window()->mThumbnailView->getFrameCount(path) >= cells))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    result.allMs = msSince(timer);
    result.paintsWhileStreaming = watch.paints - paintsBefore;
    result.peakMb = peakMemoryMb();
    result.ok = true;
    return result;
}

// One frame of the 4:2:0 dump loaded and converted to 8-bit BGR.
cv::Mat loadAndConvert(const QString& path, int width, int height)
{
    KvtFrame frame;
    frame.rawType = KVT_YUV420;
    frame.width = width;
    frame.height = height;
    kvtLoadRaw(QFile::encodeName(path).constData(), 0, frame);
    return kvtToBgr8(frame);
}

double loadAndConvertMs(const QString& path, int width, int height)
{
    QElapsedTimer timer;
    timer.start();
    const cv::Mat bgr = loadAndConvert(path, width, height);
    benchmark::DoNotOptimize(bgr.data);
    return msSince(timer);
}

// The same frame read by one std::fread and converted by cv::cvtColor: the
// libraries underneath alone, without the loader's reading in bands side by
// side (which the first peer shares with the program).
double freadAndCvtColorMs(const QString& path, int width, int height)
{
    QElapsedTimer timer;
    timer.start();
    cv::Mat planes(height * 3 / 2, width, CV_8UC1);
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f)
        return 0;
    const bool read = std::fread(planes.data, 1, planes.total(), f) == planes.total();
    std::fclose(f);
    if (!read)
        return 0;
    cv::Mat bgr;
    cv::cvtColor(planes, bgr, cv::COLOR_YUV2BGR_I420);
    benchmark::DoNotOptimize(bgr.data);
    return msSince(timer);
}

// One load-and-convert, then the frame made ready for the screen as a panel
// of that size shows it: one plain OpenCV scaling to the shown size and a
// QPainter draw into a picture of the panel's size (made beforehand, as a
// window's backing store is; the scaled pixels' memory is used again too).
double loadConvertScaleDrawMs(const QString& path, int width, int height)
{
    YuvWindow* panel = window()->mVideoView->panel(0);
    const QSize shown = panel->shownImage().size();
    if (shown.isEmpty())
        return 0;
    static QImage backing;
    if (backing.size() != panel->size()) {
        backing = QImage(panel->size(), QImage::Format_RGB32);
        backing.fill(Qt::black);
    }
    QElapsedTimer timer;
    timer.start();
    const cv::Mat bgr = loadAndConvert(path, width, height);
    static cv::Mat scaled;
    cv::resize(bgr, scaled, cv::Size(shown.width(), shown.height()), 0, 0, cv::INTER_LINEAR);
    QPainter painter(&backing);
    painter.drawImage(QPoint((backing.width() - shown.width()) / 2, (backing.height() - shown.height()) / 2),
                      QImage(scaled.data, scaled.cols, scaled.rows, int(scaled.step[0]), QImage::Format_BGR888));
    painter.end();
    return msSince(timer);
}

double readBytesMs(const QString& path)
{
    std::vector<char> block(1 << 20);
    QElapsedTimer timer;
    timer.start();
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f)
        return 0;
    while (std::fread(block.data(), 1, block.size(), f) == block.size()) { }
    std::fclose(f);
    return msSince(timer);
}

double ffmpegDecode100Ms(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-nostdin", "-v", "error", "-i", path, "-frames:v", "100", "-pix_fmt", "bgr24", "-f", "rawvideo",
                  "-y", "/dev/null"});
    ffmpeg.waitForFinished(-1);
    return msSince(timer);
}

// One repetition: ours and the peers, ours first in even repetitions.
template <typename Ours, typename Peers>
void alternate(int repetition, Ours ours, Peers peers)
{
    if (repetition % 2 == 0) {
        ours();
        peers();
    } else {
        peers();
        ours();
    }
}

void record(const std::string& tag, const Opening& o)
{
    runs[tag + " shown"].push_back(o.shownMs);
    if (o.shownAfterAnswerMs > 0)
        runs[tag + " shown after answer"].push_back(o.shownAfterAnswerMs);
    runs[tag + " all"].push_back(o.allMs);
    runs[tag + " peak"].push_back(o.peakMb);
    runs[tag + " paints"].push_back(o.paintsWhileStreaming);
}

// Opens the file in the window and runs the peer, in alternating order, in
// every repetition; the figures go under the tag.
template <class Peer>
void openingsAgainst(benchmark::State& state, const std::string& tag, const QString& path, int frames, Peer peer)
{
    for (auto _ : state) {
        for (int r = 0; r < kRepetitions; ++r) {
            Opening o;
            alternate(
                r, [&] { o = openInWindow(path, frames); }, peer);
            if (!o.ok) {
                state.SkipWithError("open failed");
                return;
            }
            record(tag, o);
        }
    }
}

void BM_OpenYuv4k(benchmark::State& state)
{
    const QString path = yuvFixture();
    openingsAgainst(state, "yuv", path, kYuvFrames, [&] {
        runs["yuv peer frame"].push_back(loadAndConvertMs(path, kYuvWidth, kYuvHeight));
        runs["yuv peer drawn"].push_back(loadConvertScaleDrawMs(path, kYuvWidth, kYuvHeight));
        runs["yuv peer libraries"].push_back(freadAndCvtColorMs(path, kYuvWidth, kYuvHeight));
        runs["yuv peer read"].push_back(readBytesMs(path));
    });
}
BENCHMARK(BM_OpenYuv4k)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenYuv8kFrame(benchmark::State& state)
{
    const QString path = yuv8kFixture();
    openingsAgainst(state, "8k", path, 1,
                    [&] { runs["8k peer frame"].push_back(loadAndConvertMs(path, k8kWidth, k8kHeight)); });
}
BENCHMARK(BM_OpenYuv8kFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenH264Clip(benchmark::State& state)
{
    const QString path = clipFixture();
    if (path.isEmpty()) {
        state.SkipWithError("fixture missing (ffmpeg tool?)");
        return;
    }
    openingsAgainst(state, "clip", path, kClipFrames,
                    [&] { runs["clip peer decode"].push_back(ffmpegDecode100Ms(path)); });
}
BENCHMARK(BM_OpenH264Clip)->Iterations(1)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------- as fresh processes

std::string programDir()
{
    char link[4096];
    const ssize_t n = readlink("/proc/self/exe", link, sizeof link - 1);
    if (n <= 0)
        return ".";
    std::string path(link, size_t(n));
    return path.substr(0, path.rfind('/'));
}

// The first program of that name on the PATH, or empty.
std::string onPath(const char* name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.toStdString();
}

pid_t spawn(const std::vector<std::string>& args, int outFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

void endProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

long long steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An X server of the benchmark's own, 1920 x 1080, on a display it picks.
struct XServer {
    pid_t pid = -1;
    std::string display;

    XServer()
    {
        const std::string xvfb = onPath("Xvfb");
        int fds[2];
        if (xvfb.empty() || pipe(fds) != 0)
            return;
        pid = spawn({xvfb, "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, fds[1]);
        close(fds[1]);
        FILE* answer = fdopen(fds[0], "r");
        int number = -1;
        if (pid > 0 && std::fscanf(answer, "%d", &number) == 1)
            display = ":" + std::to_string(number);
        std::fclose(answer);
    }
    ~XServer() { endProcess(pid); }
    bool ok() const { return !display.empty(); }
};

struct OnScreen {
    bool ok = false;
    double shownMs = 0, peakAtShownMb = 0, peakLaterMb = 0;
};

// Starts the program, waits for the watcher to see its frame, reads its
// memory then and a second later, and ends it.
OnScreen startAndWatch(const std::vector<std::string>& program)
{
    OnScreen result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    const pid_t watcher = spawn({programDir() + "/open_screenwatch"}, fds[1]);
    close(fds[1]);
    FILE* report = fdopen(fds[0], "r");
    char ready[16] = {};
    if (watcher <= 0 || std::fscanf(report, "%15s", ready) != 1) {
        std::fclose(report);
        endProcess(watcher);
        return result;
    }
    const long long start = steadyNs();
    const pid_t pid = spawn(program);
    long long shown = 0;
    if (pid > 0 && std::fscanf(report, "%lld", &shown) == 1) {
        result.shownMs = (shown - start) / 1e6;
        result.peakAtShownMb = peakMemoryMb(std::to_string(pid));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        result.peakLaterMb = peakMemoryMb(std::to_string(pid));
        result.ok = true;
    }
    std::fclose(report);
    endProcess(pid);
    endProcess(watcher);
    return result;
}

void BM_StartOpenShown(benchmark::State& state)
{
    static XServer server;
    if (!server.ok()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    const std::string path = yuvFixture().toStdString();
    const std::string yuview = onPath("YUView");
    const QByteArray scratch = QDir::temp().filePath("vantorel-bench/peerhome").toLocal8Bit();
    QDir().mkpath(QString::fromLocal8Bit(scratch));
    // Both on the same screen, settings in scratch folders; the program's own
    // scratch settings come from the benchmark application.
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("HOME", scratch.constData(), 1);
    for (auto _ : state) {
        for (int r = 0; r < kRepetitions; ++r) {
            OnScreen ours, peer;
            alternate(
                r,
                [&] {
                    ours = startAndWatch({programDir() + "/open_probe_vantorel", path});
                },
                [&] {
                    if (yuview.empty())
                        return;
                    peer = startAndWatch({yuview, path});
                });
            if (!ours.ok) {
                state.SkipWithError("the program's frame never showed");
                break;
            }
            runs["process shown"].push_back(ours.shownMs);
            runs["process peak at shown"].push_back(ours.peakAtShownMb);
            runs["process peak 1 s later"].push_back(ours.peakLaterMb);
            if (peer.ok) {
                runs["yuview shown"].push_back(peer.shownMs);
                runs["yuview peak at shown"].push_back(peer.peakAtShownMb);
                runs["yuview peak 1 s later"].push_back(peer.peakLaterMb);
            }
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}
BENCHMARK(BM_StartOpenShown)->Iterations(1)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ report

void printFigure(const char* what, const std::string& key, const char* unit)
{
    if (!runs.count(key) || runs[key].empty())
        return;
    const std::vector<double>& all = runs[key];
    std::printf("%-46s cold %8.1f %s   warm median %8.1f %s   (%zu runs)\n", what, all.front(), unit, median(warm(all)),
                unit, all.size());
}

void printRatio(const char* what, const std::string& ours, const std::string& peer, double goal)
{
    if (!runs.count(ours) || !runs.count(peer))
        return;
    const double o = median(warm(runs[ours])), p = median(warm(runs[peer]));
    if (p <= 0)
        return;
    std::printf("%-46s %9.1f vs %9.1f  ratio %.2f (goal <= %.2f), warm medians\n", what, o, p, o / p, goal);
}

} // namespace

int main(int argc, char** argv)
{
    WindowBenchApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nIn the window, alternated with the peers:\n");
    printFigure("4K YUV: frame shown", "yuv shown", "ms");
    printFigure("4K YUV: frame shown, from the settings' answer", "yuv shown after answer", "ms");
    printFigure("4K YUV: all 60 thumbnails", "yuv all", "ms");
    printFigure("4K YUV: peak resident memory", "yuv peak", "MB");
    printFigure("4K YUV: window paints while thumbnails stream", "yuv paints", "  ");
    printFigure("peer: one 4K load-and-convert", "yuv peer frame", "ms");
    printFigure("peer: the same, scaled to the panel and drawn", "yuv peer drawn", "ms");
    printFigure("peer: one fread and cv::cvtColor", "yuv peer libraries", "ms");
    printFigure("peer: reading the 4K dump's bytes", "yuv peer read", "ms");
    printFigure("8K YUV frame: frame shown", "8k shown", "ms");
    printFigure("8K YUV frame: frame shown, from the answer", "8k shown after answer", "ms");
    printFigure("8K YUV frame: whole opening (goal < 1000)", "8k all", "ms");
    printFigure("peer: one 8K load-and-convert", "8k peer frame", "ms");
    printFigure("1080p H.264: all thumbnails", "clip all", "ms");
    printFigure("peer: ffmpeg decoding 100 frames", "clip peer decode", "ms");
    printRatio("4K YUV: frame shown / one load-and-convert", "yuv shown", "yuv peer frame", 1.5);
    printRatio("4K YUV: frame shown / load, convert, scale, draw", "yuv shown", "yuv peer drawn", 1.5);
    printRatio("4K YUV: frame shown / fread and cvtColor", "yuv shown", "yuv peer libraries", 1.5);
    printRatio("4K YUV: from the answer / one load-and-convert", "yuv shown after answer", "yuv peer frame", 1.5);
    printRatio("4K YUV: from answer / load, convert, scale, draw", "yuv shown after answer", "yuv peer drawn", 1.5);
    printRatio("4K YUV: all thumbnails / reading the bytes", "yuv all", "yuv peer read", 1.3);
    printRatio("1080p H.264: all thumbnails / ffmpeg 100", "clip all", "clip peer decode", 1.3);

    std::printf("\nFresh processes on Xvfb, from the spawn to the frame seen on the screen:\n");
    printFigure("start + open 4K + frame shown", "process shown", "ms");
    printFigure("  peak resident memory at shown", "process peak at shown", "MB");
    printFigure("  peak resident memory 1 s later", "process peak 1 s later", "MB");
    printFigure("YUView started with the file", "yuview shown", "ms");
    printFigure("  peak resident memory at shown", "yuview peak at shown", "MB");
    printFigure("  peak resident memory 1 s later", "yuview peak 1 s later", "MB");
    printRatio("start + open + shown / YUView", "process shown", "yuview shown", 1.25);
    printRatio("peak memory at shown / YUView", "process peak at shown", "yuview peak at shown", 1.1);
    printRatio("peak memory 1 s later / YUView", "process peak 1 s later", "yuview peak 1 s later", 1.1);
    if (runs.count("process shown") && !runs.count("yuview shown"))
        std::printf("(YUView is not installed: no peer for the fresh-process figures)\n");
    delete window();
    return 0;
}
