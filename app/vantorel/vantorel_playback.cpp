// Playback: stepping through the frames of a video or raw dump, one at a time
// or on a timer.
#include "vantorel/vantorel.h"

#include "vantorel/toolbar.h"

#include <QAction>
#include <QTimer>

namespace {

constexpr int kPlaybackStepMs = 33;

} // namespace

void Vantorel::onPlayBtn()
{
    auto* action = qobject_cast<QAction*>(sender());
    // A step that arrives while another one runs (a box opened by the display
    // re-enters the event loop) is dropped; a timed step is re-armed instead,
    // or playback would stall with its mode still set.
    if (!mPlayMutex.tryLock()) {
        if (!action && mPlayMode != 0)
            QTimer::singleShot(kPlaybackStepMs, this, &Vantorel::onPlayBtn);
        return;
    }
    if (action) {
        const QString step = action->data().toString();
        if (step == ">") {
            mPlayMode = 0;
            showFrame(mCurFrame + 1, QString(), -1);
        } else if (step == "<") {
            mPlayMode = 0;
            showFrame(mCurFrame - 1, QString(), -1);
        } else if (step == "||") {
            mPlayMode = 0;
        } else if (step == "<<" || step == ">>") {
            if (mPlayMode == 0)
                QTimer::singleShot(kPlaybackStepMs, this, &Vantorel::onPlayBtn);
            mPlayMode = step == ">>" ? 1 : -1;
        }
    } else if (mPlayMode != 0) {
        if (showFrame(mCurFrame + mPlayMode, QString(), -1))
            QTimer::singleShot(kPlaybackStepMs, this, &Vantorel::onPlayBtn);
        else
            mPlayMode = 0;
    }
    mPlayMutex.unlock();
}

void Vantorel::setPlaybackVisible(bool visible)
{
    if (ToolBar* playback = mToolBars.value("Playback"))
        playback->setVisible(visible);
}
