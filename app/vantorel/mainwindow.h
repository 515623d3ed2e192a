#pragma once

#include <QMainWindow>
#include <QMultiMap>
#include <QString>

class VThread;

// Window base that owns the registry of worker threads and knows how to end
// them: the workers are stopped and destroyed before anything they might
// still read goes away.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // How long a worker may run on before it is asked to stop, and then
    // before it is terminated. Tests shorten them.
    struct StopWaits {
        int graceMs = 3000;
        int afterStopMs = 2000;
    };

    explicit MainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~MainWindow() override;

    // Several threads may share a name (a decoding and an analysis thread of
    // one file); each entry belongs to exactly one live thread.
    void registerThread(const QString& name, VThread* thread);
    void unregisterThread(const QString& name, VThread* thread);

    void setStopWaits(StopWaits waits) { mStopWaits = waits; }
    StopWaits stopWaits() const { return mStopWaits; }

    QMultiMap<QString, VThread*> mThreads;

public slots:
    // Shows frame index of the source view_id; the window's own display
    // pipeline overrides it.
    virtual bool showFrame(int index, const QString& view_id = QString(), int type = 0);
    virtual void onThreadDone(const QString& title, const QString& msg) = 0;

signals:
    void stopProcess();

protected:
    // Lets every running worker finish, asking it to stop and finally
    // terminating it when it will not.
    void stopThreads();
    // Ends one worker that way and deletes it (which drops its registration).
    void destroyThread(VThread* thread);
    // Ends and deletes every registered worker.
    void destroyThreads();

private:
    // Returns false when the thread had to be terminated.
    bool stopThread(VThread* thread);

    StopWaits mStopWaits;
};
