#pragma once

// The application of a benchmark that builds the real window: offscreen
// unless a platform is chosen, its settings (the recent-file list) in a
// scratch folder instead of the user's, numbers in the C locale, large
// matrices on huge pages.
#include "ratio_reporter.h"

#include "common/modal.h"
#include "kvt/hugepages.h"
#include "vantorel/decodethread.h"
#include "vantorel/vantorel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>

#include <clocale>
#include <functional>

class WindowBenchApp : public QApplication {
public:
    WindowBenchApp(int& argc, char** argv)
        : QApplication(prepare(argc), argv)
    {
        std::setlocale(LC_NUMERIC, "C");
        // As the program does.
        kvtUseHugePages();
        // No version ping from the window after its first paint.
        QSettings(Vantorel::mCompName, Vantorel::mAppName).setValue("siteUrl", QString());
    }

private:
    static int& prepare(int& argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", QDir::temp().filePath("vantorel-bench/config").toLocal8Bit());
        return argc;
    }
};

// The window as a user sees it on a full-HD screen, every dialog answered
// by the benchmark's handler.
inline Vantorel* showBenchWindow(ModalHandler& answers)
{
    Modal::setHandler(&answers);
    Vantorel* window = Vantorel::getVantorel();
    window->resize(1920, 1080);
    window->show();
    return window;
}

// Serves the window until what it starts after its first paint (the video
// plug-in, the shared charts) is done, so that nothing of it is timed.
inline void waitForWindowStarted(Vantorel& window)
{
    QElapsedTimer started;
    started.start();
    while (!window.mDecoders[0] && started.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Serves the window until every decoding thread has finished, so that a
// measurement that follows an opening is timed alone.
inline void waitForDecoding(Vantorel& window)
{
    auto decoding = [&window] {
        for (VThread* thread : window.mThreads)
            if (qobject_cast<DecodeThread*>(thread) && !thread->isFinished())
                return true;
        return false;
    };
    while (decoding())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The thumbnails the threads sent last.
    QCoreApplication::processEvents();
}

// The main of a window benchmark: the application, then every benchmark with
// the ratios of ours to peer; beforeExit runs while the application still
// stands (to delete the window).
inline int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = nullptr)
{
    WindowBenchApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}
