// Comparison mode: two frames side by side in the source and destination
// panels, their pixel-by-pixel difference with PSNR and MSSIM, and a
// composite split along a line through the comparison panel's anchors.
#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "graphview/graphview.h"
#include "kvt/compare.h"
#include "kvt/log.h"
#include "kvt/merge.h"
#include "thumbnail/thumbnailview.h"
#include "vantorel/diffdlg.h"
#include "videoview/shownpicture.h"
#include "videoview/videoview.h"
#include "videoview/yuvwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

namespace {

// The comparison settings, in the order of the status-bar edits.
enum DiffSetting { LeftX, LeftY, RightX, RightY, Width, Height, DiffSettings };
using DiffValues = std::array<int, DiffSettings>;

DiffValues typedSettings(QLineEdit* const (&edits)[DiffSettings])
{
    DiffValues typed;
    for (int i = 0; i < DiffSettings; ++i)
        typed[i] = edits[i]->text().toInt(nullptr, 10);
    return typed;
}

// The settings fitted to both frames: each corner inside its frame or on its
// far edge, the size no larger than the room right of and below both corners,
// so that a region may end flush with the frames' edges. Everything is
// clamped before any sum: typed values near the int limits cannot overflow.
DiffValues fittedSettings(const DiffValues& typed, cv::Size source, cv::Size reference)
{
    DiffValues fitted;
    fitted[LeftX] = std::clamp(typed[LeftX], 0, source.width);
    fitted[LeftY] = std::clamp(typed[LeftY], 0, source.height);
    fitted[RightX] = std::clamp(typed[RightX], 0, reference.width);
    fitted[RightY] = std::clamp(typed[RightY], 0, reference.height);
    fitted[Width]
        = std::clamp(typed[Width], 0, std::min(source.width - fitted[LeftX], reference.width - fitted[RightX]));
    fitted[Height]
        = std::clamp(typed[Height], 0, std::min(source.height - fitted[LeftY], reference.height - fitted[RightY]));
    return fitted;
}

// Differences too faint to see are brightened for display only.
double brightening(float meanDifference)
{
    if (meanDifference < 10.0f)
        return 3.0;
    if (meanDifference < 30.0f)
        return 2.0;
    return 1.0;
}

// The split line through the two anchors, in degrees, computed in the single
// precision the composite is drawn with.
int splitAngle(int x0, int y0, int x1, int y1)
{
    if (x0 == x1)
        return 90;
    if (y0 == y1)
        return 0;
    const float theta = std::atan(float(x1 - x0) / float(y1 - y0));
    return int(double(theta * 180.0f) / CV_PI + 90.0);
}

// The difference and the composite are 8-bit BGR pictures: a default frame
// would be drawn as YUV.
KvtFrame comparisonFrame(const cv::Mat& pixels)
{
    KvtFrame frame;
    frame.rawType = KVT_RGB;
    frame.validBits = 8;
    frame.mat = pixels;
    frame.width = pixels.cols;
    frame.height = pixels.rows;
    return frame;
}

// Where a point of a full-size picture falls once the picture is scaled to
// the shown size, pixel centre on pixel centre.
cv::Point shownPoint(cv::Point point, cv::Size full, cv::Size shown)
{
    return cv::Point(cvRound((point.x + 0.5) * shown.width / full.width - 0.5),
                     cvRound((point.y + 0.5) * shown.height / full.height - 0.5));
}

QString number(int value)
{
    return Vantorel::tr("%1").arg(value);
}

} // namespace

void Vantorel::onCompare()
{
    onCompare(true);
}

void Vantorel::onCompare(bool tb)
{
    if (tb && mCompareMode) {
        leaveComparison();
        return;
    }
    // A sharpness analysis stops before the panels change under it.
    if (mAnalysisThread)
        onAnalyze();
    if (!mCompareMode && !chooseComparedFrames())
        return;
    showPanels(mPanelMask);
    onDiffSettings();
    mPanelChanged = false;
}

bool Vantorel::chooseComparedFrames()
{
    DiffDlg dialog(mThumbnailView, this);
    if (Modal::execDialog(&dialog) != QDialog::Accepted)
        return false;
    // The reference takes the destination panel: a colour trial there ends.
    if (isShown(mCcmView))
        mCcmView->hide();
    mCompareMode = true;
    // Both compared panels are shown from here on, so that neither counts as
    // hidden while its frame is read; the comparison panels follow once the
    // settings fit both frames.
    mPanelMask = ShowSource | ShowDestination;
    const QString src = DiffDlg::chosenKey(dialog.mSrcList);
    const QString ref = DiffDlg::chosenKey(dialog.mRefList);

    ViewID a, b;
    mThumbnailView->getCellVid(src, 0, a);
    mCurPid = SourcePanel;
    showFrame(0, a.name, a.type);
    mPanelSources[SourcePanel] = {mCurFile, mCurFrame};
    mCurPid = DestinationPanel;
    mThumbnailView->getCellVid(ref, 0, b);
    showFrame(0, b.name, b.type);
    // The panels report a click only on a panel other than the one they
    // last took as active: it must be the current one, or the first click
    // on the source panel would go unheard.
    YuvWindow::mActivePid = mCurPid;

    for (int i = LeftX; i <= RightY; ++i)
        mDiffEdits[i]->setText(number(0));
    mDiffEdits[Width]->setText(number(std::min(a.width, b.width)));
    mDiffEdits[Height]->setText(number(std::min(a.height, b.height)));

    // Entering always computes the difference afresh, whatever was compared
    // before with the same settings.
    for (cv::Mat& picture : mDiffPictures)
        picture.release();

    mPanelMask = ShowAllPanels;
    if (mPixelInfoView)
        mPixelInfoView->hide();
    changeToolBarStatus();
    return true;
}

void Vantorel::leaveComparison()
{
    const PanelSource shown {mCurFile, mCurFrame};
    const PanelSource source = mCurPid == SourcePanel ? shown : mPanelSources[SourcePanel];
    mCurPid = SourcePanel;
    YuvWindow::mActivePid = mCurPid;
    mPanelMask = ShowSource;
    if (mKindLabel)
        mKindLabel->clear();
    mCompareMode = false;
    changeToolBarStatus();
    showPanels(mPanelMask);

    // What is left on screen is what the analysis tools measure and what
    // playback steps through: the source panel's frame and file.
    mWorkFrame = mFrames[SourcePanel];
    mCurFrame = source.frame;
    // Another frame of the same file too: the strip and the docks follow it.
    if (!source.file.isEmpty() && (source.file != shown.file || source.frame != shown.frame))
        showFrame(source.frame, source.file, mInputType[SourcePanel]);
}

cv::Size Vantorel::comparedSize(int pid)
{
    try {
        return mComparedPictures[pid].of(mFrames[pid]).size();
    } catch (const std::exception& e) {
        kvtReportException("comparedSize", __LINE__, e);
        return cv::Size();
    }
}

void Vantorel::onDiffSettings()
{
    try {
        const cv::Mat& source = mComparedPictures[SourcePanel].of(mFrames[SourcePanel]);
        const cv::Mat& reference = mComparedPictures[DestinationPanel].of(mFrames[DestinationPanel]);
        const DiffValues fitted = fittedSettings(typedSettings(mDiffEdits), source.size(), reference.size());
        if (fitted[Width] == 0 || fitted[Height] == 0)
            CV_Error(cv::Error::StsBadSize, "the compared region is empty");
        const cv::Mat a = source(cv::Rect(fitted[LeftX], fitted[LeftY], fitted[Width], fitted[Height]));
        const cv::Mat b = reference(cv::Rect(fitted[RightX], fitted[RightY], fitted[Width], fitted[Height]));

        showComposite(a, b);

        const bool shown = std::equal(fitted.begin(), fitted.end(), mDiffValues) && !mPanelChanged
            && source.data == mDiffPictures[SourcePanel].data && reference.data == mDiffPictures[DestinationPanel].data;
        if (!shown) {
            cv::Mat difference = kvtMinus(a, b);
            difference.convertTo(difference, -1, brightening(float(cv::mean(difference)[0])));
            mFrames[DifferencePanel] = comparisonFrame(difference);
            const float psnr = float(kvtCalcPSNR(a, b));
            const cv::Scalar mssim = kvtCalcMSSIM(a, b);
            const QString caption = "Pixel-By-Pixel Difference\n" + tr("PSNR: %1\n").arg(psnr)
                + tr("MSSIM: %1, %2, %3").arg(mssim[0]).arg(mssim[1]).arg(mssim[2]);
            mVideoView->render(DifferencePanel, wrapPixels(mFrames[DifferencePanel].mat), caption, false);
            mDiffPictures[SourcePanel] = source;
            mDiffPictures[DestinationPanel] = reference;
        }

        std::copy(fitted.begin(), fitted.end(), mDiffValues);
        // The user sees the size actually compared.
        mDiffEdits[Width]->setText(number(fitted[Width]));
        mDiffEdits[Height]->setText(number(fitted[Height]));
    } catch (const std::exception& e) {
        kvtReportException("onDiffSettings", 2873, e);
        Modal::warning(this, "Technical Error", "Comparison Failed. Please change configuration.");
    }
}

void Vantorel::showComposite(const cv::Mat& source, const cv::Mat& reference)
{
    mFrames[SideBySidePanel]
        = comparisonFrame(kvtMergeMats(source, reference, cv::Point(mAnchorX, mAnchorY), mSplitAngle));
    // The panel draws the composite's own pixels: no copy of it is made.
    mVideoView->render(SideBySidePanel, wrapPixels(mFrames[SideBySidePanel].mat),
                       "Side-By-Side Comparison\nYou can drag an anchor or select a rectangle to compare.", false);
    mVideoView->showRect(SideBySidePanel, true);
    mVideoView->showAnchorPad(SideBySidePanel, true);
}

bool Vantorel::redrawComposite()
{
    // Settings typed but not applied, a frame changed or an analysis to stop
    // take the whole road, as before.
    if (mPanelChanged || mAnalysisThread || !mVideoView->isPidVisible(SideBySidePanel))
        return false;
    const DiffValues typed = typedSettings(mDiffEdits);
    if (!std::equal(typed.begin(), typed.end(), mDiffValues))
        return false;
    try {
        const cv::Mat& source = mComparedPictures[SourcePanel].of(mFrames[SourcePanel]);
        const cv::Mat& reference = mComparedPictures[DestinationPanel].of(mFrames[DestinationPanel]);
        const cv::Rect a(mDiffValues[LeftX], mDiffValues[LeftY], mDiffValues[Width], mDiffValues[Height]);
        const cv::Rect b(mDiffValues[RightX], mDiffValues[RightY], mDiffValues[Width], mDiffValues[Height]);
        if (a.width <= 0 || a.height <= 0 || (a & cv::Rect(0, 0, source.cols, source.rows)) != a
            || (b & cv::Rect(0, 0, reference.cols, reference.rows)) != b)
            return false;
        if (!redrawShownComposite(a, b, source(a), reference(b)))
            showComposite(source(a), reference(b));
        return true;
    } catch (const std::exception& e) {
        kvtReportException("redrawComposite", __LINE__, e);
        return false;
    }
}

bool Vantorel::redrawShownComposite(const cv::Rect& a, const cv::Rect& b, const cv::Mat& source,
                                    const cv::Mat& reference)
{
    YuvWindow* panel = mVideoView->panel(SideBySidePanel);
    const cv::Size shown(panel->getVideoWidth(), panel->getVideoHeight());
    if (shown.empty() || shown == a.size())
        return false;
    // What is painted is merged from the two regions scaled to the panel
    // once, not scaled down from a full-size composite at every move: only
    // sub-pixel differences along the split line tell them apart. The
    // full-size composite is merged when something reads it.
    const cv::Point anchor(mAnchorX, mAnchorY);
    const float angle = mSplitAngle;
    const cv::Mat composite
        = kvtMergeMats(mComparedPictures[SourcePanel].shownRegion(mFrames[SourcePanel], a, shown),
                       mComparedPictures[DestinationPanel].shownRegion(mFrames[DestinationPanel], b, shown),
                       shownPoint(anchor, a.size(), shown), angle, std::max(1, cvRound(2.0 * shown.width / a.width)));
    return !composite.empty()
        && panel->redraw(QSize(a.width, a.height), composite, [this, source, reference, anchor, angle] {
               mFrames[SideBySidePanel] = comparisonFrame(kvtMergeMats(source, reference, anchor, angle));
               return wrapPixels(mFrames[SideBySidePanel].mat);
           });
}

void Vantorel::onDiffValidate(const QString&)
{
    const DiffValues fitted
        = fittedSettings(typedSettings(mDiffEdits), comparedSize(SourcePanel), comparedSize(DestinationPanel));
    // Each write that changes a text runs this check again; the pass after
    // the last change writes only the same texts and ends the chain.
    for (int i = 0; i < DiffSettings; ++i)
        mDiffEdits[i]->setText(number(fitted[i]));
}

cv::Point Vantorel::comparedRegionCorner(int pid) const
{
    if (!mCompareMode || (pid != DifferencePanel && pid != SideBySidePanel))
        return cv::Point();
    return mCurPid == SourcePanel ? cv::Point(mDiffValues[LeftX], mDiffValues[LeftY])
                                  : cv::Point(mDiffValues[RightX], mDiffValues[RightY]);
}

void Vantorel::onAnchorChanged(int pid, int x0, int y0, int x1, int y1)
{
    if (pid != SideBySidePanel)
        return;
    mSplitAngle = float(splitAngle(x0, y0, x1, y1));
    mAnchorX = (x0 + x1) / 2;
    mAnchorY = (y0 + y1) / 2;
    // A dragged anchor moves only the split: the panels, the compared regions
    // and their difference stay.
    if (mCompareMode && !redrawComposite())
        onCompare(false);
}
