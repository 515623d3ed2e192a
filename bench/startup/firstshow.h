#pragma once

// Reports, on standard output, when the first main window of a start-up
// probe is shown ("<steady clock ns> <resident kB>") and ends the process at
// once: only the start-up is measured, not the teardown.
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

class FirstShowReporter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !mShownNs && qobject_cast<QMainWindow*>(watched)) {
            mShownNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
            // Resident memory once the events of the start-up have run.
            QTimer::singleShot(0, [this] {
                std::printf("%lld %ld\n", static_cast<long long>(mShownNs), residentKb());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    static long residentKb()
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0)
                return std::strtol(line.c_str() + 6, nullptr, 10);
        return -1;
    }

    long long mShownNs = 0;
};
