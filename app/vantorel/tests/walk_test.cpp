// The window driven by seeded random walks of user actions, checked after
// every step: the source panel, caption, title and strip show the file last
// opened or clicked; every open dock shows a result of the frame on screen
// or says why it has none; no box shows an internal error; the window never
// stops serving its events for long; sharpness regions and legend belong to
// the file analysed.
//
// VT_WALK_SEED and VT_WALK_STEPS walk one seed as long as asked (scripts/walk
// runs long walks); a failing walk prints its seed and its actions, and the
// same seed replays it. VT_WALK_STALL_MS sets the longest pause allowed;
// VT_WALK_STEP_TIMEOUT_S the time after which a step that has not returned
// ends the walk as a hang.
#include "walker.h"
#include "walkwatchdog.h"
#include "windowfixture.h"

#include <QDir>
#include <QScreen>
#include <QTest>

#include <cstdlib>

namespace {

qint64 defaultStallLimitMs()
{
#if defined(__SANITIZE_ADDRESS__)
    // Sanitized code on a loaded machine runs several times slower (pauses
    // of 4 s were seen with four walks beside builds): only a window that
    // hangs fails here; long Release walks hold the true bound.
    return 10000;
#else
    return 500;
#endif
}

qint64 envNumber(const char* name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

} // namespace

class WalkTest : public QObject, private WindowFixture {
    Q_OBJECT
private slots:
    void init()
    {
        reset();
        start();
        mWindow->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        mWindow->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(mWindow));
        // As a user who opens a file once the window is up: the video
        // plug-in's load, which an opening would wait for, is no stall of use.
        QVERIFY(QTest::qWaitFor([this] { return mWindow->mDecoders[0] != nullptr; }, 30000));
    }
    void cleanup() { stop(); }

    void walk_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("steps");
        if (qEnvironmentVariableIsSet("VT_WALK_SEED")) {
            QTest::newRow("asked") << unsigned(envNumber("VT_WALK_SEED", 1)) << int(envNumber("VT_WALK_STEPS", 200));
            return;
        }
        for (unsigned seed : {3u, 7u, 8u})
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed << 100;
    }
    void walk()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, steps);
        const QList<WalkFile> files = walkfiles::make(QDir(mDir.path()));
        QVERIFY(!files.isEmpty());
        Walker walker(mWindow, mModal, files, mDir.path(), seed);
        walker.stallLimitMs = envNumber("VT_WALK_STALL_MS", defaultStallLimitMs());
        // Longer than any step takes on a loaded machine under the
        // sanitizers (a step waits 10 s at most for the strip to fill).
        const qint64 stepTimeout = envNumber("VT_WALK_STEP_TIMEOUT_S", 60);
        WalkWatchdog watchdog(std::chrono::seconds(stepTimeout), [&walker, seed, stepTimeout](int step) {
            return QString("walk of seed %1 hangs at step %2: the window has not answered for %3 s\n"
                           "replay: scripts/walk %2 %1\nactions:\n%4")
                .arg(seed)
                .arg(step)
                .arg(stepTimeout)
                .arg(walker.actions().join('\n'));
        });
        // VT_WALK_KEEP_GOING walks on past a break, telling each kind once.
        const bool keepGoing = qEnvironmentVariableIsSet("VT_WALK_KEEP_GOING");
        QStringList told;
        for (int step = 1; step <= steps; ++step) {
            watchdog.stepStarted(step);
            const QString broken = walker.step();
            watchdog.stepEnded();
            if (broken.isEmpty())
                continue;
            const QString report = QString("walk of seed %1 broke at step %2: %3\nreplay: scripts/walk %2 %1\n"
                                           "actions:\n%4")
                                       .arg(seed)
                                       .arg(step)
                                       .arg(broken, walker.actions().join('\n'));
            if (!keepGoing)
                QFAIL(qPrintable(report));
            const QString kind = broken.section(' ', 0, 3);
            if (!told.contains(kind)) {
                told << kind;
                qWarning("%s", qPrintable(report));
            }
        }
        QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
        qInfo("walk of seed %u: %d steps, longest stall %lld ms", seed, steps, walker.longestStall());
    }
};

int main(int argc, char** argv)
{
    // A screen of a common size, in place of the offscreen platform's small one.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VT_SCREEN_CONFIG);
    QApplication app(argc, argv);
    WalkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "walk_test.moc"
