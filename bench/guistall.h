#pragma once

// The longest stall of the GUI thread's event loop: from its start until
// stop(), a precise 2 ms timer keeps in longest the longest time the loop
// went without serving it (longest only grows, so one variable can gather
// several runs).
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

class GuiStallWatch {
public:
    explicit GuiStallWatch(qint64& longest)
        : longest_(longest)
    {
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(2);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - lastTick_);
            lastTick_ = now;
        });
        clock_.start();
        tick_.start();
    }

    void stop() { tick_.stop(); }

private:
    qint64& longest_;
    QElapsedTimer clock_;
    qint64 lastTick_ = 0;
    QTimer tick_;
};
