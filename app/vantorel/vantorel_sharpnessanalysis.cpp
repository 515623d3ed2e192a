// The sharpness analysis of the current file: starting it from the tool
// action, stopping it, and its end. Only the analysis in progress reaches
// the window; whatever a stopped one still had on its way is dropped, and
// the curve of what it measured until then stays.
#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "common/plaintext.h"
#include "detection/facefinder.h"
#include "thumbnail/thumbnailview.h"
#include "thumbnail/viewid.h"
#include "vantorel/analysissettings.h"
#include "vantorel/analysisthread.h"
#include "vantorel/sharpnessview.h"

#include <QAction>
#include <QComboBox>

namespace {

// Below any sharpness: the first value measured becomes the maximum.
constexpr float kSharpMaxUnset = -88888.0f;

} // namespace

void Vantorel::onAnalyze()
{
    if (mAnalysisThread) {
        stopAnalysis();
        return;
    }
    // Only the tool action starts an analysis; a comparison only stops one.
    if (!qobject_cast<QAction*>(sender()))
        return;
    // Comparison mode is left for the source panel's file.
    const int kind = mCompareMode ? mInputType[SourcePanel] : mInputType[mCurPid];
    if (kind != VideoInput && kind != YuvFileInput) {
        Modal::warning(this, "Warning", tr("Sharpness analysis measures videos and raw YUV files."));
        return;
    }
    if (mCompareMode)
        onCompare(true);
    AnalysisSettings settings(this);
    if (Modal::execDialog(&settings) != QDialog::Accepted)
        return;
    const QString type = settings.mType->currentText();
    // Otherwise every frame would stand at 0 as if it held no face.
    if (type == kFacesType && !kvtFaceDetectionReady()) {
        Modal::warning(this, "Error",
                       tr("Failed to load face detection: the faces plugin or its cascade files are missing beside "
                          "the program."));
        return;
    }
    startAnalysis(type);
}

void Vantorel::stopAnalysis()
{
    // Stopped before the box, whose event loop would go on drawing: the
    // curve keeps the frames it had when the user asked, and whatever the
    // thread still sends is dropped.
    mAnalysisThread->stopMe(1);
    disconnect(mAnalysisThread, &AnalysisThread::updateData, this, nullptr);
    mSharpnessView->flushRedraw();
    Modal::warning(nullptr, "Warning", tr("Stopping analysis."));
    // The box's event loop may have delivered the end of the analysis.
    if (!mAnalysisThread)
        return;
    // A running thread leaves after the frame it is measuring, and its
    // "Done" clears the pointer.
    if (mAnalysisThread->isFinished()) {
        destroyThread(mAnalysisThread);
        mAnalysisThread = nullptr;
    }
}

void Vantorel::startAnalysis(const QString& type)
{
    // A reference cancelled or unreadable starts nothing: the curve on
    // screen, and what saving it would write, stay as they are.
    if (type == kReferenceDataType && !loadSharpnessData())
        return;
    mSharpMax = kSharpMaxUnset;
    mSharpValues.clear();
    mSharpRects.clear();
    const KvtFrame& source = mFrames[SourcePanel];
    // The picture's size: a YUV frame's matrix also holds its chroma planes.
    mSharpWidth = source.width;
    mSharpHeight = source.height;
    mSharpType = type;
    mSharpFile = mCurFile;
    // The regions and the curve of the analysis before leave the screen:
    // nothing of them belongs to this one.
    outlineSharpnessRegions(mCurFrame);
    clearSharpnessCurve();

    // A raw file is read as the settings its thumbnails were made with.
    KvtFrame rawSettings;
    ViewID first;
    if (mThumbnailView->getCellVid(ViewID::getID(mCurFile, -1), 0, first) && first.frame)
        rawSettings = *first.frame;
    auto* thread = new AnalysisThread(this, type, mCurFile, mInputType[mCurPid], source.rawType, rawSettings);
    thread->mFrameLimit = mSharpnessFrameLimit;
    mAnalysisThread = thread;
    const int run = ++mAnalysisRun;

    if (type == kReferenceDataType) {
        if (mRefWidth != mSharpWidth || mRefHeight != mSharpHeight)
            Modal::warning(this, "Error",
                           tr("Reference has different resolution %1x%2(%3x%4)")
                               .arg(mRefWidth)
                               .arg(mRefHeight)
                               .arg(mSharpWidth)
                               .arg(mSharpHeight));
        thread->mRefRects = mRefRects;
    }

    // Qt delivers what was queued before a disconnect, even from a deleted
    // sender: each connection knows its run and drops what is not current.
    connect(
        thread, &AnalysisThread::updateData, this,
        [this, run](const QString& kind, int index, const QVector<DRect>& pts, float val, int maxval) {
            if (isCurrentAnalysis(run) && !mAnalysisThread->stopRequested())
                onAnaUpdate(kind, index, pts, val, maxval);
        },
        Qt::QueuedConnection);
    connect(
        thread, &AnalysisThread::analysisEnded, this,
        [this, run](bool cutAtFrameLimit) {
            if (isCurrentAnalysis(run))
                onAnaDone(cutAtFrameLimit);
        },
        Qt::QueuedConnection);
    thread->start(QThread::InheritPriority);
}

bool Vantorel::isCurrentAnalysis(int run) const
{
    return mAnalysisThread && run == mAnalysisRun;
}

void Vantorel::onAnaDone(bool cutAtFrameLimit)
{
    if (!mAnalysisThread)
        return;
    const bool stopped = mAnalysisThread->stopRequested();
    mAnalysisThread->stopMe(1);
    mAnalysisThread = nullptr;
    mSharpnessView->flushRedraw();
    // An analysis that ran to its end without one frame measured (a file
    // gone since it was opened, a reference of no frames) says so once.
    if (!stopped && mSharpValues.isEmpty())
        Modal::warning(this, "Warning",
                       tr("Sharpness analysis measured no frame of %1.").arg(PlainText::oneLine(mSharpFile)));
    else if (!stopped && cutAtFrameLimit)
        Modal::warning(this, "Warning",
                       tr("Sharpness analysis stopped after the first %1 frames of %2, as many as a sharpness-data "
                          "file holds; the frames after them were not measured.")
                           .arg(QString::number(mSharpnessFrameLimit), PlainText::oneLine(mSharpFile)));
}
