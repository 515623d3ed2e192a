// The analysis tools: each checks what it needs of the window's state, hands
// its dock the working frame with a region, a point or patch boxes, and puts
// its overlay on the source panel. Region changes and new frames re-run the
// docks that are open.
#include "vantorel/vantorel.h"

#include "colorchecker/patchfinder.h"
#include "common/modal.h"
#include "graphview/graphview.h"
#include "graphview/macbethview.h"
#include "kvt/log.h"
#include "kvt/rawconvert.h"
#include "videoview/videoview.h"

#include <QTextBrowser>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

// Names the failing step in the box of a ColorChecker search that throws.
constexpr int kPatchSearchStep = 2305;
constexpr int kChartRows = 4;
constexpr int kChartCols = 6;
// The smallest side of a region that MTF, Noise and the ColorChecker measure.
constexpr int kMinRegionSide = 5;
// Qt's dash-dot pen style, in colour 0.
const QVector<float> kWaveformPen = {0.0f, 4.0f};

bool isBayer(const KvtFrame& frame)
{
    return frame.rawType & KVT_RAW_BAYER;
}

// The picture a tool reads from a frame: YUV frames store their planes one
// above the other, everything else pixel for pixel.
cv::Size shownSize(const KvtFrame& frame)
{
    if (frame.rawType & KVT_RAW_YUV)
        return cv::Size(frame.width, frame.height);
    return cv::Size(frame.mat.cols, frame.mat.rows);
}

// The rectangle cut to the picture of frame; false when its corner lies
// outside. The region is one for the window, so in comparison mode it may
// come from a larger panel. A click is a region of no size whose corner
// still names the point.
bool cutToPicture(const cv::Rect& rect, const KvtFrame& frame, cv::Rect& cut)
{
    const cv::Size picture = shownSize(frame);
    if (!cv::Rect(cv::Point(), picture).contains(rect.tl()))
        return false;
    cut = cv::Rect(rect.tl(), cv::Point(std::min(rect.br().x, picture.width), std::min(rect.br().y, picture.height)));
    return true;
}

// The region cut to the picture, when it holds at least the smallest sides.
bool measurableRegion(const cv::Rect& rect, const KvtFrame& frame, cv::Rect& region)
{
    return cutToPicture(rect, frame, region) && region.width >= kMinRegionSide && region.height >= kMinRegionSide;
}

// The one 8-bit rule, then one grey channel: what the patch finder searches.
cv::Mat greyPicture(const KvtFrame& frame)
{
    const cv::Mat picture = kvtToBgr8(frame);
    if (picture.channels() == 1)
        return picture;
    cv::Mat grey;
    cv::cvtColor(picture, grey, picture.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    return grey;
}

QString pointOutside()
{
    return Vantorel::tr("The point picked lies outside this picture: click on the picture to measure it.");
}

} // namespace

cv::Rect Vantorel::storedRegion() const
{
    return cv::Rect(mRoiX, mRoiY, mRoiWidth, mRoiHeight);
}

bool Vantorel::regionForTool(const KvtFrame& frame, cv::Rect& region)
{
    if (measurableRegion(storedRegion(), frame, region))
        return true;
    // The size is the cause: the least that is measured, and what was selected.
    const QString selected = cutToPicture(storedRegion(), frame, region)
        ? tr("the one selected holds %1 x %2 pixels of the picture")
              .arg(QString::number(region.width), QString::number(region.height))
        : tr("the one selected starts outside the picture");
    Modal::warning(
        this, "Warning",
        tr("Please select a region of at least %1 x %1 pixels; %2.").arg(QString::number(kMinRegionSide), selected));
    return false;
}

void Vantorel::runDock(GraphView* dock, void* arg, const cv::Rect& region)
{
    dock->setSubject({mCurFile, mCurFrame, region, mOpenings});
    dock->doProcess(mWorkFrame, arg);
}

void Vantorel::runWholeFrameTool(GraphView* dock)
{
    if (isBayer(mWorkFrame))
        return;
    mVideoView->showTabs(DestinationPanel, false);
    runDock(dock, nullptr);
}

void Vantorel::onDoHistogram()
{
    runWholeFrameTool(analysisDock(mHistogramView));
}

void Vantorel::onDoVectorScope()
{
    runWholeFrameTool(analysisDock(mVectorScopeView));
}

void Vantorel::onDoColorUniformity()
{
    runWholeFrameTool(analysisDock(mUniformityView));
}

void Vantorel::onDoMTF()
{
    if (isBayer(mWorkFrame))
        return;
    mVideoView->showTabs(DestinationPanel, false);
    cv::Rect region;
    if (regionForTool(mWorkFrame, region))
        runDock(analysisDock(mMtfView), &region, region);
}

void Vantorel::onDoNoise()
{
    if (isBayer(mWorkFrame))
        return;
    cv::Rect region;
    if (!regionForTool(mWorkFrame, region))
        return;
    mVideoView->showTabs(DestinationPanel, false);
    runDock(analysisDock(mNoiseView), &region, region);
}

void Vantorel::onDoMacbeth()
{
    if (isBayer(mWorkFrame))
        return;
    // The chart is searched for, and outlined, in the source panel.
    const KvtFrame& source = mFrames[SourcePanel];
    cv::Rect region;
    if (!regionForTool(source, region))
        return;
    try {
        cv::Mat patches;
        // The grading takes the chart's 24 patches: any other grid is no chart.
        if (!kvtGetColorPatches(greyPicture(source), region, patches) || patches.rows != kChartRows
            || patches.cols != kChartCols) {
            // The boxes and the grading of an earlier chart are not this region's.
            mVideoView->addLayer(SourcePanel, "Patches", {});
            if (auto* macbeth = qobject_cast<MacbethView*>(mMacbethView))
                macbeth->showNoChart();
            Modal::warning(this, "Warning",
                           "Macbeth Color Checker not detected.\nPlease select an area with Macbeth Color Checker.");
            return;
        }
        QList<VBlock*> boxes;
        for (int r = 0; r < patches.rows; ++r)
            for (int c = 0; c < patches.cols; ++c) {
                const cv::Vec4w box = patches.at<cv::Vec4w>(r, c);
                VBlock* block = VBlock::createVBlock(VBlock::RectBlock);
                block->setValue(box[0], box[1], box[2] - box[0], box[3] - box[1], 0.0f);
                boxes << block;
            }
        mVideoView->addLayer(SourcePanel, "Patches", boxes);
        mVideoView->showLayer(SourcePanel, "Patches", true);
        runDock(analysisDock(mMacbethView), &patches, region);
    } catch (const cv::Exception& e) {
        Modal::warning(this, QString("Runtime Error:%1").arg(kPatchSearchStep),
                       QString::fromLocal8Bit(kvtExceptionText(e)));
    }
}

void Vantorel::onDoWaveform()
{
    if (isBayer(mWorkFrame))
        return;
    cv::Rect region;
    if (!cutToPicture(storedRegion(), mWorkFrame, region)) {
        dropResultOfOtherFrame(mWaveformView, pointOutside());
        return;
    }
    mVideoView->showTabs(DestinationPanel, false);

    // Level and upright lines across the whole source picture through the
    // picked pixel.
    const cv::Size source = shownSize(mFrames[SourcePanel]);
    VBlock* row = VBlock::createVBlock(VBlock::LineBlock);
    row->setValue(0, mRoiY, source.width, 1, kWaveformPen);
    VBlock* column = VBlock::createVBlock(VBlock::LineBlock);
    column->setValue(mRoiX, 0, 1, source.height, kWaveformPen);
    mVideoView->addLayer(SourcePanel, "Waveform", {row, column});
    runDock(analysisDock(mWaveformView), &region, region);
    // Lines through a picture the dock cannot measure would stand for a
    // waveform it does not show.
    mVideoView->showLayer(SourcePanel, "Waveform", mWaveformView->hasResult());
}

void Vantorel::onPixelInfo()
{
    // One pixel: a click without a drag still names it.
    const cv::Rect clicked(mRoiX, mRoiY, mRoiWidth ? mRoiWidth : 1, mRoiHeight ? mRoiHeight : 1);
    const bool bayer = isBayer(mWorkFrame);
    cv::Rect point;
    if (!cutToPicture(clicked, mWorkFrame, point)) {
        // The point of the frame before lies outside this one: neither
        // read-out stands for it.
        if (GraphView* other = bayer ? mPixelInfoView : mBayerInfoView)
            other->hide();
        dropResultOfOtherFrame(bayer ? mBayerInfoView : mPixelInfoView, pointOutside());
        return;
    }
    mVideoView->showTabs(DestinationPanel, false);
    GraphView* dock = analysisDock(bayer ? mBayerInfoView : mPixelInfoView);
    if (GraphView* other = bayer ? mPixelInfoView : mBayerInfoView)
        other->hide();
    runDock(dock, &point, point);
    dock->setVisible(true);
}

void Vantorel::onDoCcm()
{
    if (isBayer(mWorkFrame))
        return;
    // A toggle: the corrected picture is on screen while panel 1 is.
    if (mVideoView->isPidVisible(DestinationPanel)) {
        mVideoView->showTabs(DestinationPanel, false);
        if (mCcmView)
            mCcmView->hide();
        return;
    }
    mVideoView->showTabs(DestinationPanel, true);
    runDock(analysisDock(mCcmView), nullptr);
}

void Vantorel::focusedOn(int pid, int x, int y, int w, int h)
{
    mVideoView->setPos(pid, x, y, w, h);
}

void Vantorel::roiDone(int pid, int x, int y, int w, int h)
{
    mVideoView->setPos(pid, x, y, w, h);
    // Picked on a panel that shows the compared regions: the tools read the
    // working frame, in its own coordinates.
    const cv::Point corner = comparedRegionCorner(pid);
    x += corner.x;
    y += corner.y;
    // Dragged up or left, the size comes negative.
    mRoiX = w < 0 ? x + w : x;
    mRoiWidth = std::abs(w);
    mRoiY = h < 0 ? y + h : y;
    mRoiHeight = std::abs(h);

    // A click picks a point: the region docks keep their last result, and
    // only a region they can measure runs them again.
    cv::Rect region;
    const bool measurable = measurableRegion(storedRegion(), mWorkFrame, region);
    if (isShown(mMtfView) && measurable)
        onDoMTF();
    if (isShown(mNoiseView) && measurable)
        onDoNoise();
    if (isShown(mPixelInfoView) || isShown(mBayerInfoView))
        onPixelInfo();
    if (isShown(mWaveformView))
        onDoWaveform();
}

void Vantorel::dropResultOfOtherFrame(GraphView* dock, const QString& why)
{
    // A dock without a result still reads why for the frame it last saw: that
    // cause is as much another frame's as a result would be.
    if (!isShown(dock))
        return;
    const GraphView::Subject& measured = dock->subject();
    if (measured.file == mCurFile && measured.frame == mCurFrame && measured.opening == mOpenings)
        return;
    dock->setSubject({mCurFile, mCurFrame, measured.region, mOpenings});
    dock->showNoResult(why);
}

void Vantorel::dropResultsOfOtherFrames()
{
    if (isBayer(mWorkFrame)) {
        // Only Bayer Information reads a mosaic: the other docks say so
        // rather than keep figures of the picture before beside it, and a
        // colour trial ends with its picture.
        if (isShown(mCcmView))
            mCcmView->hide();
        for (GraphView* dock : analysisDocks())
            if (dock != mBayerInfoView && dock != mPixelInfoView)
                dropResultOfOtherFrame(dock, tr("Bayer dumps are measured by Bayer Information only."));
    }
    // These docks measure only when asked: a result of the frame shown
    // before is not one of this frame.
    for (GraphView* dock : {mMtfView, mUniformityView, mNoiseView, mMacbethView})
        dropResultOfOtherFrame(dock,
                               tr("This result was of another frame: use the tool again to measure the frame shown."));
    if (isShown(mMacbethView))
        mVideoView->showLayer(SourcePanel, "Patches", mMacbethView->hasResult());
}

bool Vantorel::updateInfo()
{
    dropResultsOfOtherFrames();
    // A picture shows its pixel read-out; comparison mode has the read-out's
    // action off, so there only a dock already open follows.
    if ((mInputType[mCurPid] == ImageInput && !mCompareMode) || isShown(mPixelInfoView) || isShown(mBayerInfoView))
        onPixelInfo();
    if (mExifBrowser->isVisible())
        followExif();
    if (isShown(mHistogramView))
        onDoHistogram();
    if (isShown(mVectorScopeView))
        onDoVectorScope();
    // The toggle closes the trial when the corrected picture is on screen.
    if (isShown(mCcmView))
        onDoCcm();
    if (isShown(mWaveformView))
        onDoWaveform();
    return true;
}

void Vantorel::onApplyCcm(int pid, const QImage& img, const QString& name)
{
    if (pid < SourcePanel || pid > SideBySidePanel)
        return;
    if (img.isNull()) {
        mPanelMask &= ~(1u << pid);
    } else {
        mVideoView->render(pid, img, name, false);
        mPanelMask |= 1u << pid;
    }
    showPanels(mPanelMask);
}

void Vantorel::onHideView(const QString& name)
{
    // Only a dock that was made can be hidden.
    if (mMacbethView && name == mMacbethView->name()) {
        mVideoView->showLayer(SourcePanel, "Patches", false);
    } else if (mCcmView && name == mCcmView->name()) {
        mPanelMask &= ~ShowDestination;
        showPanels(mPanelMask);
    } else if (mWaveformView && name == mWaveformView->name()) {
        mVideoView->showLayer(SourcePanel, "Waveform", false);
    }
}
