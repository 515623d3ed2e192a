/*
 * Tests MainWindow's worker bookkeeping through TestWindow, which makes stopThreads and
 * destroyThreads public and records the titles that reach onThreadDone. Each TestWorker is entered
 * in window.mThreads under its name when it is made and leaves when it is deleted. The waits set
 * by setStopWaits decide whether a worker that ignores its stop flag is forced.
 */
#include "testworker.h"
#include "vantorel/mainwindow.h"

#include <QPointer>
#include <QTest>

namespace {

class TestWindow : public MainWindow {
    Q_OBJECT
public:
    using MainWindow::destroyThreads;
    using MainWindow::stopThreads;
    // A stub, so that the window can be built without showing frames.
    bool showFrame(int, const QString&, int) override { return true; }
    void onThreadDone(const QString& title, const QString&) override { doneTitles << title; }
    QStringList doneTitles;
};

} // namespace

class WorkersTest : public QObject {
    Q_OBJECT
private slots:
    void twoWorkersOfOneNameKeepTheirOwnEntries()
    {
        TestWindow window;
        auto* decode = new TestWorker("/clip.yuv", &window, true);
        auto* analyse = new TestWorker("/clip.yuv", &window, true);
        // One name holds two entries, one for each worker.
        QCOMPARE(window.mThreads.values("/clip.yuv").size(), 2);

        delete decode;
        // Deleting one removes only its own entry, not every entry of that name.
        QCOMPARE(window.mThreads.values("/clip.yuv"), QList<VThread*> {analyse});
        delete analyse;
        QVERIFY(window.mThreads.isEmpty());
    }

    void stopProcessAndDoneReachEveryWorker()
    {
        TestWindow window;
        auto* a = new TestWorker("a", &window, true);
        auto* b = new TestWorker("b", &window, true);
        // A single emit reaches every registered worker.
        emit window.stopProcess();
        QVERIFY(a->stopRequested());
        QVERIFY(b->stopRequested());
        // A worker's done signal arrives at the window's onThreadDone with its title.
        emit b->done("Done", "finished");
        QCOMPARE(window.doneTitles, QStringList {"Done"});
    }

    void cooperativeWorkerStopsOnItsFlag()
    {
        TestWindow window;
        window.setStopWaits({20, 10000});
        auto* worker = new TestWorker("w", &window, true);
        worker->startAndWait();
        window.stopThreads();
        QVERIFY(worker->stopRequested());
        QVERIFY(worker->isFinished());
        QVERIFY(!worker->forced);
        QCOMPARE(window.mThreads.size(), 1); // closing keeps the objects; the destructor deletes them
    }

    void workerIgnoringItsFlagIsTerminated()
    {
        TestWindow window;
        window.setStopWaits({20, 20});
        auto* worker = new TestWorker("w", &window, false);
        worker->startAndWait();
        window.stopThreads();
        QVERIFY(worker->stopRequested());
        QVERIFY(worker->forced);
        // Even a forced worker has to be waited on before it counts as finished.
        QVERIFY(worker->wait(5000));
    }

    void destroyingEndsAndDeletesEveryWorker()
    {
        TestWindow window;
        window.setStopWaits({20, 20});
        QPointer<TestWorker> idle = new TestWorker("idle", &window, true);
        // Two workers share one name, one stubborn and one polite, so the teardown must end and
        // delete both entries of that key.
        QPointer<TestWorker> stubborn = new TestWorker("same", &window, false);
        QPointer<TestWorker> polite = new TestWorker("same", &window, true);
        stubborn->startAndWait();
        polite->startAndWait();
        window.destroyThreads();
        // A null QPointer shows that its worker was deleted.
        QVERIFY(!idle && !stubborn && !polite);
        QVERIFY(window.mThreads.isEmpty());
    }
};

QTEST_MAIN(WorkersTest)
#include "workers_test.moc"
