#pragma once

// A seeded random walk of the real window: user actions drawn from a seed,
// and after each one the checks that what the window shows belongs to the
// frame shown. The same seed walks the same way, so a failing walk replays.
#include "common/tests/recordingmodal.h"
#include "walkfiles.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <mutex>
#include <random>

class GraphView;
class QAction;
class QDialog;
class Vantorel;

class Walker {
public:
    Walker(Vantorel* window, RecordingModal& modal, QList<WalkFile> files, const QString& scratch, unsigned seed);

    // Takes one action and checks the window after it: empty when all
    // holds, else what broke.
    QString step();

    // The actions taken so far, one line each. Safe from any thread: a
    // watchdog reads them while the window hangs.
    QStringList actions() const
    {
        const std::lock_guard<std::mutex> lock(mActionsLock);
        return mActions;
    }

    // The longest time the window did not serve its events, over the steps.
    qint64 longestStall() const { return mLongestStall; }
    // A step whose action or events keep the window from its events longer
    // than this fails.
    qint64 stallLimitMs = 500;

private:
    // The actions.
    void openFile();
    void clickCell();
    void playback();
    void compare();
    void selectPanels();
    void clickPanel();
    void colourTrial();
    void runTool();
    void closeDock();
    void raiseDock();
    void pressDockControl();
    void selectComponents();
    void rawSettings();
    void sharpness();
    void saveCurve();
    void waitForThumbnails();
    void waitForDecoding();

    // Triggers an action the user can reach (its toolbar shown and enabled);
    // false when it is out of reach.
    bool trigger(const QString& text);
    QAction* reachable(const QString& text) const;
    QList<GraphView*> shownAnalysisDocks() const;
    // One of them drawn at random; null when none is shown.
    GraphView* pickShownAnalysisDock();
    // Lets the window's events run for about ms milliseconds.
    void settle(int ms);
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(mRandom); }
    bool chance(int percent) { return pick(100) < percent; }
    // VT_WALK_TRACE prints each action as it is taken, for a walk that
    // ends the program (a sanitizer report) before it can print its actions.
    void note(const QString& action)
    {
        log(action);
        if (mTrace)
            fprintf(stderr, "walk step %lld: %s\n", qlonglong(mActions.size()), qPrintable(action));
    }
    const bool mTrace = qEnvironmentVariableIsSet("VT_WALK_TRACE");
    const WalkFile* fileOf(const QString& path) const;
    // The dialogs, answered as a user would.
    int answer(QDialog* dialog);

    // The checks.
    QString check();
    QString checkSourcePanel();
    QString checkDocks();
    QString checkBoxes();
    QString checkSharpness();

    Vantorel* mWindow;
    RecordingModal& mModal;
    QList<WalkFile> mFiles;
    QString mScratch;
    std::mt19937 mRandom;
    QStringList mActions;
    mutable std::mutex mActionsLock;
    void log(const QString& line)
    {
        const std::lock_guard<std::mutex> lock(mActionsLock);
        mActions << line;
    }

    // What the source panel must show outside comparison mode: the file
    // last opened or clicked there.
    QString mExpected;
    // In comparison mode: the files of the source and destination panels
    // and the one a click made current.
    QString mPanelFile[2];
    int mCurrentPanel = 1;
    bool mWasComparing = false;
    int mLoggedPid = 0;
    // The user hid the source panel through Panel Selection.
    bool mUserHidSource = false;
    // The file the next raw-settings dialog is about.
    QString mRawFile;
    // The sources chosen in the comparison dialog, the panels ticked in the
    // next Panel Selection (bit n: panel n), the sharpness data saved.
    QString mChosen[2];
    int mPanelChoice = 0;
    QStringList mSavedCurves;
    int mBoxesChecked = 0;

    // The stall watch: a timer that notes how long the event loop was away.
    QTimer mTick;
    QElapsedTimer mClock;
    qint64 mLastTick = 0;
    bool mWatching = false;
    qint64 mStepStall = 0;
    qint64 mLongestStall = 0;
    void tick();
};
