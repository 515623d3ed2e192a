/*
 * Tests stopping a thread that either cooperates or never does: startAndWait() blocks until run()
 * has begun, run() loops in 2 ms sleeps until a stop is requested and the worker is cooperative,
 * and forceStop() only records that it was called.
 */
#pragma once

#include "vantorel/vthread.h"

#include <QTest>

#include <atomic>

// A worker that either honours its stop flag or ignores it for good.
class TestWorker : public VThread {
public:
    TestWorker(const QString& name, MainWindow* window, bool cooperative)
        : VThread(name, window)
        , mCooperative(cooperative)
    {
    }
    void forceStop() override { forced = true; }
    void startAndWait()
    {
        start();
        QTRY_VERIFY(started);
    }

    std::atomic<bool> forced {false};
    std::atomic<bool> started {false};

protected:
    void run() override
    {
        started = true;
        while (!(mCooperative && stopRequested()))
            QThread::msleep(2);
    }

private:
    const bool mCooperative;
};
