/*
 * Drives the main window with a seeded, weighted random series of user actions and answers every
 * modal dialog the window opens. After each action it checks the window against a small model of
 * its own: the expected file, each compared panel's file, the current compared panel and whether
 * the user hid the source panel. A 10 ms timer measures how long the event loop went unserved
 * during a step. step() picks an action, runs it, lets events settle, then check() runs the box,
 * stall, source-panel, dock and sharpness checks in that order and returns the first failure, or
 * an empty string.
 */
#include "walker.h"

#include "common/plaintext.h"
#include "graphview/graphview.h"
#include "graphview/graphwidget.h"
#include "thumbnail/thumbnail.h"
#include "vantorel/analysissettings.h"
#include "vantorel/diffdlg.h"
#include "vantorel/rawsettings.h"
#include "vantorel/sharpnessview.h"
#include "vantorel/toolbar.h"
#include "vantorel/vantorel.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QThread>

#include <algorithm>

namespace {

// Toolbar action texts for runTool(); each step presses one of them, chosen uniformly.
const char* const kTools[] = {"Pixel Information", "Histogram", "Vector Scope", "Macbeth Color Checker",
                              "Color Uniformity",  "MTF",       "Noise",        "Waveform",
                              "Bayer Information", "Exif"};

// Texts that only an internal failure puts in a box.
const char* const kInternalTexts[] = {"Assertion failed", "OpenCV(", ".cpp:", "Runtime Error"};

// Returns an empty string when the dock has no child named "readout", so such a dock's read-out
// compares as empty.
QString readout(const GraphView* dock)
{
    const auto* text = dock->findChild<QTextBrowser*>("readout");
    return text ? text->toPlainText() : QString();
}

// The docks that measure at a point or from a region's corner.
bool followsThePoint(const GraphView* dock)
{
    return dock->name() == "Waveform" || dock->name() == "PixelInfo" || dock->name() == "BayerInfo";
}

// As the window shows a name: on one line.
QString shortName(const QString& path)
{
    return PlainText::oneLine(QFileInfo(path).fileName());
}

// Gives, for example, "clip.yuv#3": the one-line file name, then the frame number.
QString frameName(const QString& file, int frame)
{
    return QString("%1#%2").arg(shortName(file)).arg(frame);
}

} // namespace

Walker::Walker(Vantorel* window, RecordingModal& modal, QList<WalkFile> files, const QString& scratch, unsigned seed)
    : mWindow(window)
    , mModal(modal)
    , mFiles(std::move(files))
    , mScratch(scratch)
    , mRandom(seed)
{
    // Each dialog the recording modal intercepts is answered by answer() at the moment the window
    // opens it, while the action that caused it is still running.
    mModal.dialogAnswer = [this](QDialog* dialog) { return answer(dialog); };
    // Ticks come every 10 ms while the loop is served, so a larger gap between two ticks is time
    // the event loop was blocked.
    mTick.setInterval(10);
    QObject::connect(&mTick, &QTimer::timeout, [this] { tick(); });
    mTick.start();
    mClock.start();
}

void Walker::tick()
{
    // Gaps count only while a step is being watched; ticks at 100 ms and 650 ms give a 550 ms
    // stall, which check() reports if it exceeds stallLimitMs.
    const qint64 now = mClock.elapsed();
    if (mWatching)
        mStepStall = std::max(mStepStall, now - mLastTick);
    mLastTick = now;
}

QString Walker::step()
{
    using Action = void (Walker::*)();
    // Weights: what users do most comes up most.
    static const struct {
        int weight;
        Action action;
    } actions[] = {
        {14, &Walker::openFile},         {12, &Walker::clickCell},        {8, &Walker::playback},
        {6, &Walker::compare},           {3, &Walker::selectPanels},      {12, &Walker::clickPanel},
        {5, &Walker::colourTrial},       {14, &Walker::runTool},          {5, &Walker::closeDock},
        {3, &Walker::raiseDock},         {10, &Walker::pressDockControl}, {4, &Walker::selectComponents},
        {3, &Walker::rawSettings},       {6, &Walker::sharpness},         {1, &Walker::saveCurve},
        {3, &Walker::waitForThumbnails},
    };
    // The weights add up to 109; a draw of 20 passes openFile (20 - 14 = 6) and stops at
    // clickCell, because 6 < 12.
    int total = 0;
    for (const auto& a : actions)
        total += a.weight;
    int drawn = pick(total);
    // Used only if the draw somehow passes every weight.
    Action chosen = actions[0].action;
    for (const auto& a : actions) {
        if (drawn < a.weight) {
            chosen = a.action;
            break;
        }
        drawn -= a.weight;
    }

    // Restarted just before the action, so only pauses in this step are measured.
    mStepStall = 0;
    mLastTick = mClock.elapsed();
    mWatching = true;
    (this->*chosen)();
    // A final tick catches a pause that ran up to the end of the action, when no timer event could
    // fire to measure it.
    tick();
    // A random 0 to 39 ms of event processing, so that late effects of the action are in place
    // before the checks.
    settle(pick(40));
    mWatching = false;
    mLongestStall = std::max(mLongestStall, mStepStall);
    return check();
}

void Walker::settle(int ms)
{
    // Because this is a do-while, events are processed at least once even when ms is 0; between
    // rounds it sleeps 1 ms.
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        if (waited.elapsed() < ms)
            QThread::msleep(1);
    } while (waited.elapsed() < ms);
}

// Returns a pointer into mFiles, or null for a path that is not among the walk's files.
const WalkFile* Walker::fileOf(const QString& path) const
{
    for (const WalkFile& file : mFiles)
        if (file.path == path)
            return &file;
    return nullptr;
}

QAction* Walker::reachable(const QString& text) const
{
    // Only actions on visible, enabled toolbars count, as those are the only ones a user can
    // press; the first enabled match wins.
    for (ToolBar* bar : mWindow->mToolBars) {
        if (!bar->isVisible() || !bar->isEnabled())
            continue;
        for (QAction* act : bar->findChildren<QAction*>())
            if (act->text() == text && act->isEnabled())
                return act;
    }
    return nullptr;
}

// When the action cannot be reached, nothing is noted and false is returned, and callers then
// leave their model unchanged.
bool Walker::trigger(const QString& text)
{
    QAction* act = reachable(text);
    if (!act)
        return false;
    note("press " + text);
    act->trigger();
    return true;
}

// Actions ------------------------------------------------------------------

void Walker::openFile()
{
    // Set before opening so that answer() can fill in a raw settings dialog with this file's
    // layout.
    const WalkFile& file = mFiles[pick(mFiles.size())];
    note("open " + shortName(file.path));
    mRawFile = file.path;
    QString name = file.path;
    // Read before the open, so the model files the result under the mode that held when the action
    // was taken.
    const bool comparing = mWindow->mCompareMode;
    const bool opened = mWindow->fileOpen(name, false);
    // As a user looks at the strip fill: the walk then goes on from the
    // same cells whatever the machine's speed, so that a seed replays.
    waitForDecoding();
    // A failed open leaves the model as it was.
    if (!opened)
        return;
    // After an open, the model again expects the source panel to be visible.
    mUserHidSource = false;
    if (comparing)
        mPanelFile[mCurrentPanel] = file.path;
    else
        mExpected = file.path;
}

void Walker::clickCell()
{
    // A frame of a file, drawn the same whatever cells have arrived; the
    // cells a user sees, those of a row cleared being hidden until deleted.
    const WalkFile& walkFile = mFiles[pick(mFiles.size())];
    // The file and frame are drawn whatever cells exist, so the draws stay the same on any
    // machine; if no matching visible cell exists, the step does nothing.
    const int frame = pick(walkFile.frames);
    Thumbnail* cell = nullptr;
    // If several cells match, the last one found is clicked.
    for (Thumbnail* each : mWindow->findChildren<Thumbnail*>())
        if (each->isVisible() && each->isEnabled() && each->viewId().name == walkFile.path && each->itemNr() == frame)
            cell = each;
    if (!cell)
        return;
    const QString file = cell->viewId().name;
    note("click cell " + frameName(file, cell->itemNr()));
    const bool comparing = mWindow->mCompareMode;
    QTest::mouseClick(cell, Qt::LeftButton);
    mUserHidSource = false;
    if (comparing)
        mPanelFile[mCurrentPanel] = file;
    else
        mExpected = file;
}

void Walker::playback()
{
    // ">" is listed twice, so it is drawn twice as often; only ">>" goes on to wait for frames.
    static const char* const steps[] = {">", ">", ">>", "||"};
    const QString step = steps[pick(4)];
    const int frames = 1 + pick(3);
    if (!trigger(step) || step != ">>")
        return;
    // Played for a few frames, then paused: the walk goes on from a frame
    // that does not depend on the machine's speed.
    int shown = mWindow->mCurFrame, seen = 0;
    QElapsedTimer played;
    played.start();
    // The wait ends after `frames` frame changes, when playback stops by itself (mPlayMode 0), or
    // after 3 s, whichever comes first.
    while (seen < frames && mWindow->mPlayMode != 0 && played.elapsed() < 3000) {
        settle(1);
        if (mWindow->mCurFrame != shown) {
            shown = mWindow->mCurFrame;
            ++seen;
        }
    }
    trigger("||");
}

void Walker::compare()
{
    // With comparison on and an Apply button present, 40% of these steps type settings instead of
    // toggling the mode.
    if (mWindow->mCompareMode && mWindow->mApplyBtn && chance(40)) {
        // Settings typed in the status bar, edges included, then "Apply".
        QStringList typed;
        for (QLineEdit* edit : mWindow->mDiffEdits) {
            // The values include an empty and a negative entry, besides numbers.
            static const char* const values[] = {"0", "1", "15", "16", "40", "63", "64", "95", "96", "200", "", "-3"};
            edit->setText(values[pick(12)]);
            typed << edit->text();
        }
        note("apply comparison settings " + typed.join(','));
        mWindow->mApplyBtn->click();
        return;
    }
    const bool entering = !mWindow->mCompareMode;
    // Cleared so that a cancelled or refused comparison dialog leaves empty names; answer() fills
    // them only when it accepts the dialog.
    mChosen[0].clear();
    mChosen[1].clear();
    if (!trigger("Compare"))
        return;
    // The model's panel files are set only when this press actually switched comparison on.
    if (entering && mWindow->mCompareMode) {
        mPanelFile[0] = mChosen[0];
        mPanelFile[1] = mChosen[1];
        mCurrentPanel = 1;
    }
}

void Walker::selectPanels()
{
    // A 4-bit mask from 0 to 15, chosen before the press because answer() ticks box i exactly when
    // bit i is set.
    mPanelChoice = pick(16);
    if (!trigger("Panel Selection"))
        return;
    if (!mWindow->mCompareMode) {
        // Outside comparison, a clear bit 0 means the source box was unticked, so check() no
        // longer requires the source panel to be visible.
        if (!(mPanelChoice & 1))
            mUserHidSource = true;
        return;
    }
    // The current compared panel unticked, the other ticked: the other takes
    // over at once, and stays current when the first comes back into view
    // (a Bayer frame shows both again).
    const int other = 1 - mCurrentPanel;
    // For example, with current panel 0 and a choice of 2 (binary 10), bit 0 is clear and bit 1 is
    // set, so panel 1 becomes current.
    if (!(mPanelChoice & (1 << mCurrentPanel)) && (mPanelChoice & (1 << other)))
        mCurrentPanel = other;
}

void Walker::clickPanel()
{
    QList<int> shown;
    // Candidates are panels from SourcePanel to SideBySidePanel that are visible and have a
    // picture of non-zero width.
    for (int pid = SourcePanel; pid <= SideBySidePanel; ++pid)
        if (mWindow->mVideoView->isPidVisible(pid) && mWindow->mVideoView->panel(pid)->getVideoWidth() > 0)
            shown << pid;
    if (shown.isEmpty())
        return;
    const int pid = shown[pick(shown.size())];
    YuvWindow* panel = mWindow->mVideoView->panel(pid);
    const QPoint offset = panel->getImageOffset();
    // A point inside the drawn picture, shifted by the image offset; std::max(1, ...) keeps pick's
    // range positive.
    auto randomPoint = [&] {
        return offset + QPoint(pick(std::max(1, panel->getVideoWidth())), pick(std::max(1, panel->getVideoHeight())));
    };
    const QPoint from = randomPoint();
    if (chance(50)) {
        note(QString("click panel %1 at (%2, %3)").arg(pid).arg(from.x()).arg(from.y()));
        QTest::mouseClick(panel, Qt::LeftButton, {}, from);
    } else {
        const QPoint to = randomPoint();
        note(QString("drag on panel %1 from (%2, %3) to (%4, %5)")
                 .arg(pid)
                 .arg(from.x())
                 .arg(from.y())
                 .arg(to.x())
                 .arg(to.y()));
        QTest::mousePress(panel, Qt::LeftButton, {}, from);
        // The drag sends three moves at thirds of the way with the left button held; from (0, 0)
        // to (30, 60) it moves through (10, 20), (20, 40) and (30, 60).
        for (int i = 1; i <= 3; ++i) {
            const QPointF at = from + (to - from) * i / 3;
            QMouseEvent move(QEvent::MouseMove, at, panel->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(panel, &move);
        }
        QTest::mouseRelease(panel, Qt::LeftButton, {}, to);
    }
    // In comparison mode, clicking the source or destination panel makes it the model's current
    // panel.
    if (mWindow->mCompareMode && (pid == SourcePanel || pid == DestinationPanel))
        mCurrentPanel = pid;
}

void Walker::colourTrial()
{
    trigger("CCM/AWB Gain");
}

void Walker::runTool()
{
    trigger(kTools[pick(int(std::size(kTools)))]);
}

QList<GraphView*> Walker::shownAnalysisDocks() const
{
    QList<GraphView*> shown;
    for (GraphView* dock : mWindow->analysisDocks())
        if (Vantorel::isShown(dock))
            shown << dock;
    return shown;
}

GraphView* Walker::pickShownAnalysisDock()
{
    const QList<GraphView*> shown = shownAnalysisDocks();
    return shown.isEmpty() ? nullptr : shown[pick(shown.size())];
}

void Walker::closeDock()
{
    QList<QDockWidget*> shown;
    for (GraphView* dock : shownAnalysisDocks())
        shown << dock;
    // Besides the analysis docks, the sharpness dock and the dock holding the Exif browser may be
    // closed.
    for (QDockWidget* dock : {static_cast<QDockWidget*>(mWindow->mSharpnessView),
                              qobject_cast<QDockWidget*>(mWindow->mExifBrowser->parentWidget())})
        if (Vantorel::isShown(dock))
            shown << dock;
    if (shown.isEmpty())
        return;
    QDockWidget* dock = shown[pick(shown.size())];
    note("close dock " + dock->windowTitle());
    dock->close();
}

void Walker::raiseDock()
{
    // A tab a user clicks: only an open dock has one.
    GraphView* dock = pickShownAnalysisDock();
    if (!dock)
        return;
    note("raise dock " + dock->name());
    dock->raise();
}

void Walker::pressDockControl()
{
    GraphView* dock = pickShownAnalysisDock();
    if (!dock)
        return;
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : dock->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && !button->text().isEmpty())
            buttons << button;
    if (buttons.isEmpty())
        return;
    QAbstractButton* button = buttons[pick(buttons.size())];
    note(QString("press %1 in %2").arg(button->text(), dock->name()));
    // Half the time, a save dialog opened by the button is answered with a scratch path named
    // after the count of recorded actions; otherwise the answer is empty.
    mModal.saveAnswer = chance(50) ? QString("%1/saved%2.jpg").arg(mScratch).arg(mActions.size()) : QString();
    button->click();
}

void Walker::selectComponents()
{
    static const char* const choices[] = {"Component Selection", "RGB", "HSV"};
    trigger(choices[pick(3)]);
}

void Walker::rawSettings()
{
    // The current file is recorded so that the raw settings dialog is answered with this file's
    // layout.
    mRawFile = mWindow->mCurFile;
    if (trigger("Raw Settings"))
        waitForDecoding();
}

void Walker::sharpness()
{
    // A reference: one saved before, a file of no frames, or none chosen.
    QStringList references = mSavedCurves;
    // The list holds the saved curves, the last and second-to-last walk files, and an empty name,
    // so mFiles needs at least two entries.
    references << mFiles.last().path << mFiles[mFiles.size() - 2].path << QString();
    mModal.openAnswer = references[pick(references.size())];
    if (trigger("Sharpness Analysis"))
        settle(pick(300));
    // Cleared so that later open dialogs are not answered with this reference.
    mModal.openAnswer.clear();
}

void Walker::saveCurve()
{
    SharpnessView* dock = mWindow->mSharpnessView;
    if (!Vantorel::isShown(dock) || !dock->mpSave->isVisible() || !dock->mpSave->isEnabled())
        return;
    // Named after the count of recorded actions, so each save gets its own scratch file.
    const QString file = QString("%1/curve%2.dat").arg(mScratch).arg(mActions.size());
    note("save the curve");
    mModal.saveAnswer = file;
    dock->mpSave->click();
    mModal.saveAnswer.clear();
    // Only a curve that was actually written is offered later as a reference.
    if (QFileInfo::exists(file))
        mSavedCurves << file;
}

void Walker::waitForThumbnails()
{
    note("wait for the thumbnails");
    waitForDecoding();
}

void Walker::waitForDecoding()
{
    QElapsedTimer waited;
    waited.start();
    auto done = [this] {
        for (const WalkFile& file : mFiles)
            if (!decodingDone(*mWindow, file.path))
                return false;
        return true;
    };
    // Waits up to 10 s for every walk file to finish decoding, 5 ms at a time; if time runs out it
    // simply returns and leaves the checks to judge.
    while (!done() && waited.elapsed() < 10000)
        settle(5);
}

// Dialogs ------------------------------------------------------------------

int Walker::answer(QDialog* dialog)
{
    if (auto* raw = qobject_cast<RawSettings*>(dialog)) {
        // One raw settings dialog in ten is cancelled.
        if (chance(10)) {
            log("  cancel " + dialog->windowTitle());
            return QDialog::Rejected;
        }
        if (!raw->mWidth->isEnabled()) {
            // A 16-bit PNG: its samples as a Bayer mosaic or a grey picture.
            if (chance(30))
                raw->mImageType->setCurrentText("YUV");
            log("  as " + raw->mImageType->currentText());
            return QDialog::Accepted;
        }
        const WalkFile* file = fileOf(mRawFile);
        // A file outside the walk's list, or one without a raw type, gets its dialog rejected.
        if (!file || file->rawType.isEmpty())
            return QDialog::Rejected;
        raw->mImageType->setCurrentText(file->rawType);
        raw->mPattern->setCurrentIndex(file->pattern);
        raw->mStorage->setCurrentIndex(file->storage);
        raw->mWidth->setText(QString::number(file->size.width()));
        raw->mHeight->setText(QString::number(file->size.height()));
        return QDialog::Accepted;
    }
    if (auto* diff = qobject_cast<DiffDlg*>(dialog)) {
        const int n = diff->mSrcList->count();
        if (n == 0)
            return QDialog::Rejected;
        // Both rows are drawn from the source list's count.
        diff->mSrcList->setCurrentRow(pick(n));
        diff->mRefList->setCurrentRow(pick(n));
        log(QString("  source %1, reference %2")
                .arg(shortName(DiffDlg::chosenKey(diff->mSrcList)), shortName(DiffDlg::chosenKey(diff->mRefList))));
        // When the dialog will not take this pair, it is rejected before mChosen is set, so
        // compare() records empty panel files.
        if (!diff->mOkButton->isEnabled())
            return QDialog::Rejected;
        mChosen[0] = DiffDlg::chosenKey(diff->mSrcList);
        mChosen[1] = DiffDlg::chosenKey(diff->mRefList);
        return QDialog::Accepted;
    }
    if (auto* settings = qobject_cast<AnalysisSettings*>(dialog)) {
        // A random analysis type, accepted nine times in ten.
        settings->mType->setCurrentIndex(pick(settings->mType->count()));
        log("  type " + settings->mType->currentText() + ", reference " + shortName(mModal.openAnswer));
        return chance(90) ? QDialog::Accepted : QDialog::Rejected;
    }
    const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
    if (!boxes.isEmpty()) {
        // Panel Selection and Component Selection.
        QString ticked;
        for (int i = 0; i < boxes.size(); ++i) {
            // For Panel Selection, box i follows bit i of mPanelChoice, so a choice of 5 ticks
            // boxes 0 and 2; any other dialog with boxes ticks each at 60%.
            const bool on = dialog->windowTitle() == "Panel Selection" ? (mPanelChoice >> i) & 1 : chance(60);
            boxes[i]->setChecked(on);
            ticked += on ? '1' : '0';
        }
        log("  ticked " + ticked);
        return QDialog::Accepted;
    }
    const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
    if (!edits.isEmpty()) {
        // The docks' thresholds.
        static const char* const values[] = {"0", "1", "20", "128", "250", "255", "300", "-5", "abc", ""};
        QStringList typed;
        for (QLineEdit* edit : edits) {
            edit->setText(values[pick(10)]);
            typed << edit->text();
        }
        const bool ok = chance(70);
        log(QString("  %1 %2").arg(ok ? "OK" : "cancel", typed.join(',')));
        return ok ? QDialog::Accepted : QDialog::Rejected;
    }
    // Any dialog of another kind is rejected.
    return QDialog::Rejected;
}

// Checks -------------------------------------------------------------------

QString Walker::check()
{
    // Leaving comparison mode, by the button or by starting an analysis,
    // leaves the source panel's file on screen.
    if (mWasComparing && !mWindow->mCompareMode) {
        // On leaving comparison, the model expects the file of the source panel and a visible
        // source panel.
        mExpected = mPanelFile[SourcePanel];
        mUserHidSource = false;
    }
    // The mode and panel are logged only when the mode changes, or when the window's current panel
    // changes while comparing.
    if (mWindow->mCompareMode != mWasComparing || (mWasComparing && mWindow->mCurPid != mLoggedPid))
        log(QString("  [comparison %1, panel %2 current, model %3]")
                .arg(mWindow->mCompareMode ? "on" : "off")
                .arg(mWindow->mCurPid)
                .arg(mCurrentPanel));
    mLoggedPid = mWindow->mCurPid;
    mWasComparing = mWindow->mCompareMode;
    // A compared panel hidden by Panel Selection hands over to the other.
    const int other = 1 - mCurrentPanel;
    // If the current compared panel is hidden and the other one is visible, the model hands over
    // to the other.
    if (mWasComparing && !mWindow->mVideoView->isPidVisible(mCurrentPanel) && mWindow->mVideoView->isPidVisible(other))
        mCurrentPanel = other;

    // The checks run in a fixed order and each runs only if every earlier one passed, so a box
    // error is reported before a stall.
    QString broken = checkBoxes();
    if (broken.isEmpty() && mStepStall > stallLimitMs)
        broken = QString("the window did not serve its events for %1 ms").arg(mStepStall);
    if (broken.isEmpty())
        broken = checkSourcePanel();
    if (broken.isEmpty())
        broken = checkDocks();
    if (broken.isEmpty())
        broken = checkSharpness();
    return broken;
}

QString Walker::checkBoxes()
{
    // mBoxesChecked persists between steps, so each recorded box is logged and checked exactly
    // once.
    for (; mBoxesChecked < mModal.boxes.size(); ++mBoxesChecked) {
        const RecordingModal::BoxRecord& box = mModal.boxes[mBoxesChecked];
        log("  box " + box.title + ": " + QString(box.text).replace('\n', ' '));
        for (const char* internal : kInternalTexts)
            if (box.title.contains(internal) || box.text.contains(internal))
                return QString("a box holds \"%1\": %2: %3").arg(internal, box.title, box.text);
    }
    return QString();
}

QString Walker::checkSourcePanel()
{
    Vantorel& w = *mWindow;
    VideoView& view = *w.mVideoView;
    // In comparison mode, the only requirement is that the current panel is visible whenever
    // either compared panel is.
    if (w.mCompareMode) {
        // A hidden panel is never current.
        if ((view.isPidVisible(SourcePanel) || view.isPidVisible(DestinationPanel)) && !view.isPidVisible(w.mCurPid))
            return QString("the hidden panel %1 is current").arg(w.mCurPid);
        return QString();
    }
    // Until a file has been opened or clicked, nothing is expected.
    if (mExpected.isEmpty())
        return QString();
    if (w.mCurPid != SourcePanel)
        return QString("panel %1 is current outside comparison mode").arg(w.mCurPid);
    if (w.mCurFile != mExpected)
        return QString("the window is on %1, not on %2").arg(shortName(w.mCurFile), shortName(mExpected));
    if (!mUserHidSource && !view.isPidVisible(SourcePanel))
        return "the source panel is hidden";
    // Names, those holding line breaks included, on one line.
    if (w.windowTitle().contains('\n') || !w.windowTitle().contains(shortName(mExpected)))
        return QString("the title is \"%1\", not of %2").arg(w.windowTitle(), shortName(mExpected));
    const QString caption = view.caption(SourcePanel)->text();
    // The caption's first line must be the whole path on one line, followed by a line break.
    if (!caption.startsWith(PlainText::oneLine(mExpected) + '\n'))
        return QString("the caption \"%1\" is not of %2").arg(caption.section('\n', 0, 0), shortName(mExpected));
    const WalkFile* file = fileOf(mExpected);
    const QSize shown = view.panel(SourcePanel)->imageSize();
    if (file && shown != file->size)
        return QString("the source panel shows a picture of %1 x %2 for %3")
            .arg(shown.width())
            .arg(shown.height())
            .arg(shortName(mExpected));
    // A visible focused cell must belong to the expected file and the frame on screen.
    for (const Thumbnail* cell : w.findChildren<Thumbnail*>())
        if (cell->isVisible() && cell->isFocusedCell()
            && (cell->viewId().name != mExpected || cell->itemNr() != w.mCurFrame))
            return QString("the strip highlights %1 while %2 is shown")
                .arg(frameName(cell->viewId().name, cell->itemNr()), frameName(mExpected, w.mCurFrame));
    return QString();
}

QString Walker::checkDocks()
{
    const Vantorel& w = *mWindow;
    const KvtFrame& frame = w.mFrames[w.mCurPid];
    // A YUV frame's size comes from the frame's width and height; any other frame's size comes
    // from its Mat's columns and rows.
    const bool yuv = frame.rawType & KVT_RAW_YUV;
    const QSize picture = yuv ? QSize(frame.width, frame.height) : QSize(frame.mat.cols, frame.mat.rows);
    const QPoint point(w.mRoiX, w.mRoiY);
    for (const GraphView* dock : shownAnalysisDocks()) {
        const GraphView::Subject& subject = dock->subject();
        // A dock that has no result and no subject file is skipped.
        if (!dock->hasResult()) {
            // Nothing of an earlier result: the read-out says why, the
            // canvas and the data are blank.
            if (subject.file.isEmpty())
                continue;
            if (dock->whyNoResult().trimmed().isEmpty() || readout(dock) != dock->whyNoResult())
                return QString("%1 has no result but reads \"%2\"").arg(dock->name(), readout(dock));
            if (dock->graph()->hasSvg() || !dock->graph()->shownImage().isNull())
                return QString("%1 has no result but draws a graph").arg(dock->name());
            const auto* data = dock->findChild<QTextBrowser*>("data");
            if (data && data->isVisible() && !data->toPlainText().isEmpty())
                return QString("%1 has no result but lists data").arg(dock->name());
            continue;
        }
        if (subject.file != w.mCurFile || subject.frame != w.mCurFrame)
            return QString("%1 shows a result of %2 while %3 is shown")
                .arg(dock->name(), frameName(subject.file, subject.frame), frameName(w.mCurFile, w.mCurFrame));
        // Only docks that follow the point are compared, and only when the picked point lies
        // inside the picture; the result region's top-left corner must then equal that point.
        if (followsThePoint(dock) && QRect(QPoint(), picture).contains(point)
            && subject.region.tl() != cv::Point(point.x(), point.y()))
            return QString("%1 shows the point (%2, %3) while (%4, %5) is picked")
                .arg(dock->name())
                .arg(subject.region.x)
                .arg(subject.region.y)
                .arg(point.x())
                .arg(point.y());
    }
    return QString();
}

QString Walker::checkSharpness()
{
    const Vantorel& w = *mWindow;
    const auto layers = w.mVideoView->panel(SourcePanel)->layers();
    const auto points = layers.find("Points");
    // The source panel shows the current file outside comparison, or when it is the current panel.
    const bool sourceShowsCurrent = !w.mCompareMode || w.mCurPid == SourcePanel;
    if (sourceShowsCurrent && points != layers.end() && points->visible && w.mCurFile != w.mSharpFile)
        return QString("regions of %1 are outlined on %2").arg(shortName(w.mSharpFile), shortName(w.mCurFile));
    const QString& legend = w.mSharpnessView->mCaption;
    // The legend is checked only while the sharpness dock is shown and the legend is not empty.
    if (Vantorel::isShown(w.mSharpnessView) && !legend.isEmpty()
        && !legend.startsWith(PlainText::oneLine(w.mSharpFile)))
        return QString("the curve's legend \"%1\" does not name %2").arg(legend, shortName(w.mSharpFile));
    return QString();
}
