// Which panels are shown, and which of the source and destination panels is
// current: the one that frames are shown in.
#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "vantorel/choicedialog.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>

void Vantorel::showPanels(unsigned mask)
{
    for (int pid = SourcePanel; pid <= SideBySidePanel; ++pid)
        mVideoView->setPidVisible(pid, mask & (1u << pid));
    // A hidden panel is never current: frames and tools would go where no
    // one sees them. The other compared panel takes over while it shows.
    const int other = mCurPid == SourcePanel ? DestinationPanel : SourcePanel;
    if (mCompareMode && !(mask & (1u << mCurPid)) && (mask & (1u << other))) {
        makeCurrent(other);
        YuvWindow::mActivePid = mCurPid;
    }
}

void Vantorel::onSelectPanel()
{
    static const char* const names[4]
        = {"Source Image", "Destination Image", "Pixel-By-Pixel Difference", "Side-By-Side Comparison"};
    QCheckBox* boxes[4];
    auto* grid = new QGridLayout;
    for (int pid = SourcePanel; pid <= SideBySidePanel; ++pid) {
        boxes[pid] = new QCheckBox(names[pid]);
        boxes[pid]->setChecked(mPanelMask & (1u << pid));
        grid->addWidget(boxes[pid], pid / 2, pid & 1);
    }
    QDialog dialog;
    layOutChoiceDialog(dialog, "Panel Selection", "Please select the panel(s) to show:", grid);

    Modal::execDialog(&dialog);
    mPanelMask = 0;
    for (int pid = SourcePanel; pid <= SideBySidePanel; ++pid)
        if (boxes[pid]->checkState() == Qt::Checked)
            mPanelMask |= 1u << pid;
    showPanels(mPanelMask);

    // Frames shown while both comparison panels were hidden were not
    // compared: what comes back into view is compared afresh.
    if (mCompareMode && (mPanelMask & (ShowDifference | ShowSideBySide))) {
        mPanelChanged = true;
        onCompare(false);
    }
}

void Vantorel::onPanelChange(int pid)
{
    // The difference and side-by-side panels never become current; outside
    // comparison mode the source panel stays current, also when a click
    // lands on a colour trial's corrected picture: what is opened or
    // clicked next is shown there.
    if (mCompareMode && (pid == SourcePanel || pid == DestinationPanel) && mVideoView->isPidVisible(pid))
        makeCurrent(pid);
}

void Vantorel::makeCurrent(int pid)
{
    const int previous = mCurPid;
    mCurPid = pid;
    mPanelChanged = true;
    if (!mCompareMode || pid == previous)
        return;

    // Each compared panel steps through its own source: its file and frame
    // become current again, and its frame is read again when another one is
    // shown (another file, or another frame of the same one), so that the
    // video decoder, the tools' working frame, the strip and the docks
    // follow the panel.
    const PanelSource shown {mCurFile, mCurFrame};
    mPanelSources[previous] = shown;
    const PanelSource source = mPanelSources[pid];
    if (source.file.isEmpty())
        return;
    mCurFrame = source.frame;
    if (source.file != shown.file || source.frame != shown.frame)
        showFrame(source.frame, source.file, mInputType[pid]);
}
