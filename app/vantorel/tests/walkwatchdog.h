#pragma once

// Ends a walk whose window stops answering: a step that has not returned
// within the limit means the window hangs (a loop, a wait on a thread, a
// nested event loop that never ends), and no check on the GUI thread can
// run. From its own thread the watchdog prints what report() says (the seed
// and actions) and aborts, so that the test's crash handler shows where each
// thread stands.
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

class WalkWatchdog {
public:
    WalkWatchdog(std::chrono::seconds limit, std::function<QString(int step)> report)
        : mLimit(limit)
        , mReport(std::move(report))
        , mThread([this] { watch(); })
    {
    }
    ~WalkWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mLock);
            mQuit = true;
        }
        mWake.notify_one();
        mThread.join();
    }

    void stepStarted(int step)
    {
        const std::lock_guard<std::mutex> lock(mLock);
        mStep = step;
        mStarted = std::chrono::steady_clock::now();
        mWake.notify_one();
    }
    void stepEnded()
    {
        const std::lock_guard<std::mutex> lock(mLock);
        mStep = 0;
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(mLock);
        while (!mQuit) {
            if (mStep == 0) {
                mWake.wait(lock);
                continue;
            }
            const int step = mStep;
            const auto deadline = mStarted + mLimit;
            if (mWake.wait_until(lock, deadline) == std::cv_status::timeout && mStep == step && !mQuit
                && std::chrono::steady_clock::now() >= deadline) {
                lock.unlock();
                fprintf(stderr, "%s\n", qPrintable(mReport(step)));
                fflush(stderr);
                std::abort();
            }
        }
    }

    const std::chrono::seconds mLimit;
    const std::function<QString(int)> mReport;
    std::mutex mLock;
    std::condition_variable mWake;
    int mStep = 0; // the step running, 0 between steps
    std::chrono::steady_clock::time_point mStarted;
    bool mQuit = false;
    std::thread mThread; // last: it starts once the rest is ready
};
