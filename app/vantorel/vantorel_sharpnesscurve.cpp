// The sharpness curve in its dock: each measured frame added and drawn,
// zooming into a range of frames, the value under the mouse, and the
// regions of the frame shown outlined on the source panel.
#include "vantorel/vantorel.h"

#include "common/plaintext.h"
#include "graphview/graphwidget.h"
#include "thumbnail/thumbnailview.h"
#include "thumbnail/viewid.h"
#include "vantorel/sharpnessview.h"
#include "videoview/vblock.h"
#include "videoview/videoview.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

const QString kPointsLayer = QStringLiteral("Points");
// The plot leaves this much of the dock to its borders and title.
constexpr int kPlotMargin = 50;
// A drag over fewer frames than this is taken for a click.
constexpr int kSmallestZoom = 5;
// Hairlines: a long curve is drawn as each pixel column's extremes, which
// zigzag in every column, and strokes of that many corners take tens of
// milliseconds to paint.
constexpr float kCurveLineWidth = 0.0f;

} // namespace

void Vantorel::onAnaUpdate(const QString& type, int index, const QVector<DRect>& pts, float val, int)
{
    if (type != kSharpnessUpdate)
        return;
    // A negative index asks for the whole curve again.
    if (index < 0) {
        drawSharpnessCurve(PlainText::oneLine(mSharpFile) + QStringLiteral("(0-%1)").arg(mSharpRects.size() - 1),
                           Plotter::kAutoFrom, Plotter::kAutoTo);
        mSharpnessView->show();
        return;
    }
    // Entry k is frame k: frames that sent nothing (not read, not measured)
    // stand at 0 without regions.
    if (index >= mSharpValues.size()) {
        mSharpValues.resize(index + 1);
        mSharpRects.resize(index + 1);
    }
    mSharpValues[index] = val;
    mSharpRects[index] = pts;
    mSharpnessView->mpSave->setEnabled(true);
    if (std::isfinite(val))
        mSharpMax = std::max(mSharpMax, val);
    mSharpnessView->scheduleRedraw();
}

void Vantorel::onGraphRoi(int sx, int, int ex, int)
{
    const int lo = std::min(sx, ex);
    const int hi = std::max(sx, ex);
    if (hi - lo < kSmallestZoom)
        return;
    drawSharpnessCurve(PlainText::oneLine(mSharpFile) + QStringLiteral("(%1-%2)").arg(lo).arg(hi), lo, hi);
}

void Vantorel::onGraphZoomOut()
{
    onAnaUpdate(kSharpnessUpdate, -1, QVector<DRect>(), -1.0f, -1);
}

void Vantorel::onGetPosInfo(int xx, int, QString& info)
{
    if (xx >= 0 && xx < mSharpValues.size())
        info = tr("At %1: %2").arg(xx).arg(double(mSharpValues[xx]));
}

void Vantorel::onSharpnessCurveClicked(int x, int)
{
    // Only a frame on the curve: a curve of nothing shows no frame.
    if (x < 0 || x >= mSharpValues.size())
        return;
    ViewID analysed;
    if (mSharpFile.isEmpty() || mSharpFile == mCurFile)
        showFrame(x, QString(), -1);
    else if (mThumbnailView->getCellVid(ViewID::getID(mSharpFile, -1), 0, analysed))
        showFrame(x, analysed.name, analysed.type);
}

void Vantorel::drawSharpnessCurve(const QString& caption, int xFrom, int xTo)
{
    const QRect dock = mSharpnessView->geometry();
    const int width = dock.width() - kPlotMargin;
    const int height = dock.height() - kPlotMargin;
    Plotter::SvgInfo info;
    std::vector<std::vector<float>> curves;
    curves.emplace_back(mSharpValues.begin(), mSharpValues.end());
    if (mRefValues.isEmpty()) {
        info = Plotter::plot(width, height, curves[0], caption.toStdString(), 1, xFrom, xTo, kCurveLineWidth);
    } else {
        curves.emplace_back(mRefValues.begin(), mRefValues.end());
        // The y range holds both curves whole.
        info = Plotter::multiplot(width, height, curves, {caption.toStdString(), "Reference"}, {1, 2},
                                  std::max(mSharpMax, mRefMax), kCurveLineWidth, xFrom, xTo);
    }
    mSharpnessView->mSvgInfo = info;
    mSharpnessView->mCaption = caption;
    if (info.svg.empty())
        mSharpnessView->mpGraph->render(0, caption);
    else
        mSharpnessView->mpGraph->render(0, mSharpnessView->mSvgInfo, caption);
}

void Vantorel::clearSharpnessCurve()
{
    mSharpnessView->mSvgInfo = Plotter::SvgInfo();
    mSharpnessView->mCaption.clear();
    mSharpnessView->mpGraph->render(0, QString());
    // Nothing measured is nothing to save.
    mSharpnessView->mpSave->setEnabled(!mSharpValues.isEmpty());
}

void Vantorel::outlineSharpnessRegions(int index)
{
    const bool inView = mSharpnessView->isVisible();
    // Only the source panel is outlined: a frame shown on another panel
    // leaves it as it was.
    if (inView && mCurPid != SourcePanel)
        return;
    QList<VBlock*> blocks;
    if (inView && showsAnalysedFrame(index)) {
        for (const DRect& r : mSharpRects[index]) {
            VBlock* block = VBlock::createVBlock(VBlock::RectBlock);
            block->setValue(r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1, 0.0f);
            blocks << block;
        }
    }
    // The regions of another frame must not stay over this one.
    if (blocks.isEmpty()) {
        mVideoView->showLayer(SourcePanel, kPointsLayer, false);
        return;
    }
    mVideoView->addLayer(SourcePanel, kPointsLayer, blocks);
    mVideoView->showLayer(SourcePanel, kPointsLayer, true);
}

bool Vantorel::showsAnalysedFrame(int index) const
{
    // A file opened again with other raw settings has frames of another size.
    const KvtFrame& shown = mFrames[mCurPid];
    return !mSharpFile.isEmpty() && mCurFile == mSharpFile && shown.width == mSharpWidth && shown.height == mSharpHeight
        && index >= 0 && index < mSharpRects.size();
}
