#pragma once

#include <QString>
#include <QThread>

#include <atomic>

class MainWindow;

// Base of every worker. A worker registers itself with the main window under
// a name, leaves run() soon after its stop flag is set, never touches widgets
// and reports to the user only through signals.
class VThread : public QThread {
    Q_OBJECT
public:
    VThread(const QString& name, MainWindow* window);
    // Removes this thread's own registration; the thread must have ended.
    ~VThread() override;

    const QString& name() const { return mName; }
    bool stopRequested() const { return mStop.load(std::memory_order_acquire); }

    // Last word before the thread is terminated; workers holding resources
    // that terminate() would leak may release them here.
    virtual void forceStop();

public slots:
    virtual void stopMe(int i = 0);

signals:
    void done(const QString& title, const QString& msg);

private:
    std::atomic<bool> mStop {false};
    QString mName;
    MainWindow* mWindow;
};
