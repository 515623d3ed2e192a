#include "vantorel/mainwindow.h"
#include "vantorel/vthread.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>

namespace {

class TestWindow : public MainWindow {
    Q_OBJECT
public:
    using MainWindow::destroyThread;
    using MainWindow::destroyThreads;
    using MainWindow::stopThreads;
    bool showFrame(int, const QString&, int) override { return true; }
    void onThreadDone(const QString& title, const QString&) override { doneTitles << title; }
    QStringList doneTitles;
};

// A worker that either honours its stop flag or ignores it until released.
class Worker : public VThread {
    Q_OBJECT
public:
    Worker(const QString& name, MainWindow* window, bool cooperative)
        : VThread(name, window), mCooperative(cooperative) {}
    void forceStop() override { forced = true; }
    std::atomic<bool> forced{false};
    std::atomic<bool> started{false};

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

void startAndWait(Worker* worker)
{
    worker->start();
    QTRY_VERIFY(worker->started);
}

} // namespace

class WorkersTest : public QObject {
    Q_OBJECT
private slots:
    void twoWorkersOfOneNameKeepTheirOwnEntries()
    {
        TestWindow window;
        auto* decode = new Worker("/clip.yuv", &window, true);
        auto* analyse = new Worker("/clip.yuv", &window, true);
        QCOMPARE(window.mThreads.values("/clip.yuv").size(), 2);

        delete decode;
        QCOMPARE(window.mThreads.values("/clip.yuv"), QList<VThread*>{analyse});
        delete analyse;
        QVERIFY(window.mThreads.isEmpty());
    }

    void stopProcessAndDoneReachEveryWorker()
    {
        TestWindow window;
        auto* a = new Worker("a", &window, true);
        auto* b = new Worker("b", &window, true);
        emit window.stopProcess();
        QVERIFY(a->stopRequested());
        QVERIFY(b->stopRequested());
        emit b->done("Done", "finished");
        QCOMPARE(window.doneTitles, QStringList{"Done"});
    }

    void cooperativeWorkerStopsOnItsFlag()
    {
        TestWindow window;
        window.setStopWaits({20, 5000});
        auto* worker = new Worker("w", &window, true);
        startAndWait(worker);
        window.stopThreads();
        QVERIFY(worker->stopRequested());
        QVERIFY(worker->isFinished());
        QVERIFY(!worker->forced);
        QCOMPARE(window.mThreads.size(), 1);   // closing keeps the objects; the destructor deletes them
    }

    void workerIgnoringItsFlagIsTerminated()
    {
        TestWindow window;
        window.setStopWaits({20, 20});
        auto* worker = new Worker("w", &window, false);
        startAndWait(worker);
        window.stopThreads();
        QVERIFY(worker->stopRequested());
        QVERIFY(worker->forced);
        QVERIFY(worker->wait(5000));
    }

    void destroyingEndsAndDeletesEveryWorker()
    {
        TestWindow window;
        window.setStopWaits({20, 20});
        QPointer<Worker> idle = new Worker("idle", &window, true);
        QPointer<Worker> stubborn = new Worker("same", &window, false);
        QPointer<Worker> polite = new Worker("same", &window, true);
        startAndWait(stubborn);
        startAndWait(polite);
        window.destroyThreads();
        QVERIFY(!idle && !stubborn && !polite);
        QVERIFY(window.mThreads.isEmpty());
    }
};

QTEST_MAIN(WorkersTest)
#include "workers_test.moc"
