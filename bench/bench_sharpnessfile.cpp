// Loading and saving a sharpness-data file of a million frames in the window
// (one region and one value a frame, as a "center" analysis saves them): the
// longest stall of the GUI thread's event loop while the user's choice is
// read or written, in the counter gui_stall_ms (the goal: under 100 ms).
//
// load_1m: "reference data" reading the file chosen. Peer: reading the same
// file's bytes into memory whole, on the GUI thread, with QFile.
// save_1m: the dock's save button writing the analysis. Peer: writing that
// many bytes with QSaveFile, as the window does, from memory.
// The ratio printed is of the times until the file is read or written; the
// stalls of ours and its peer stand beside each other in gui_stall_ms.
#include "benchanswers.h"
#include "guistall.h"
#include "windowbenchapp.h"

#include "vantorel/sharpnessdata.h"
#include "vantorel/vantorel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <functional>

namespace {

constexpr int kFrames = 1000000;

// The file dialogs answered with the benchmark's files.
class FileAnswers : public BenchAnswers {
public:
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return open; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return save; }
    QString open, save;
};

SharpnessData millionFrames()
{
    SharpnessData data;
    data.rects.reserve(kFrames);
    data.values.reserve(kFrames);
    for (int k = 0; k < kFrames; ++k) {
        data.rects.append({{768 + k % 7, 432, 1151, 647}});
        data.values.append(1000.0f + float(k % 977));
    }
    data.max = 1976.0f;
    data.width = 1920;
    data.height = 1080;
    data.type = QStringLiteral("center");
    return data;
}

struct Setup {
    FileAnswers answers;
    Vantorel* window = nullptr;
    SharpnessData data = millionFrames();
    QString dir = QDir::temp().filePath("vantorel-bench");
    QByteArray bytes; // the file, for the save's peer

    Setup()
    {
        QDir().mkpath(dir);
        answers.open = dir + "/reference_1m.dat";
        answers.save = dir + "/saved_1m.dat";
        window = showBenchWindow(answers);
        QFile file(answers.open);
        if (file.open(QIODevice::WriteOnly))
            writeSharpnessData(file, data);
        file.close();
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        waitForWindowStarted(*window);
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

// Runs work from the event loop, as a click does, keeping the loop's
// longest stall.
void fromEventLoop(const std::function<void()>& work, qint64& longestStall)
{
    GuiStallWatch stalls(longestStall);
    bool done = false;
    QTimer::singleShot(5, [&] {
        work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // One more tick after the work, so that its stall is counted.
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 10)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    stalls.stop();
}

void loadOurs(benchmark::State& state)
{
    Setup& s = setup();
    qint64 longestStall = 0;
    // From the second run on, the reference loaded before is replaced, as
    // when a user chooses another.
    for (auto _ : state) {
        bool loaded = false;
        fromEventLoop([&] { loaded = s.window->loadSharpnessData(); }, longestStall);
        if (!loaded || s.window->mRefValues.size() != kFrames || s.window->mRefRects.size() != kFrames)
            state.SkipWithError("the reference was not loaded");
    }
    state.counters["gui_stall_ms"] = double(longestStall);
}

void loadPeer(benchmark::State& state)
{
    Setup& s = setup();
    qint64 longestStall = 0;
    for (auto _ : state) {
        QByteArray read;
        fromEventLoop(
            [&] {
                QFile file(s.answers.open);
                if (file.open(QIODevice::ReadOnly))
                    read = file.readAll();
            },
            longestStall);
        if (read.size() != s.bytes.size())
            state.SkipWithError("the file was not read");
    }
    state.counters["gui_stall_ms"] = double(longestStall);
}

void saveOurs(benchmark::State& state)
{
    Setup& s = setup();
    s.window->mSharpRects = s.data.rects;
    s.window->mSharpValues = s.data.values;
    s.window->mSharpType = s.data.type;
    qint64 longestStall = 0;
    for (auto _ : state) {
        QFile::remove(s.answers.save);
        fromEventLoop([&] { s.window->saveSharpnessData(); }, longestStall);
        if (QFileInfo(s.answers.save).size() != s.bytes.size())
            state.SkipWithError("the analysis was not saved");
    }
    state.counters["gui_stall_ms"] = double(longestStall);
}

void savePeer(benchmark::State& state)
{
    Setup& s = setup();
    qint64 longestStall = 0;
    for (auto _ : state) {
        QFile::remove(s.answers.save);
        fromEventLoop(
            [&] {
                QSaveFile file(s.answers.save);
                if (file.open(QIODevice::WriteOnly))
                    file.write(s.bytes);
                file.commit();
            },
            longestStall);
        if (QFileInfo(s.answers.save).size() != s.bytes.size())
            state.SkipWithError("the bytes were not saved");
    }
    state.counters["gui_stall_ms"] = double(longestStall);
}

} // namespace

BENCHMARK(loadOurs)->Name("load_1m/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(loadPeer)->Name("load_1m/peer")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(saveOurs)->Name("save_1m/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(savePeer)->Name("save_1m/peer")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { delete setup().window; });
}
