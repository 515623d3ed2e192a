// The sharpness curve in its dock: each measured frame added and drawn,
// zooming into a range of frames, the value under the mouse, and the
// regions of the frame shown outlined on the source panel.
#include "vantorel/vantorel.h"

#include "graphview/graphwidget.h"
#include "vantorel/analysisthread.h"
#include "vantorel/sharpnessview.h"
#include "videoview/vblock.h"
#include "videoview/videoview.h"

#include <algorithm>

namespace {

const QString kPointsLayer = QStringLiteral("Points");
// The plot leaves this much of the dock to its borders and title.
constexpr int kPlotMargin = 50;
// A drag over fewer frames than this is taken for a click.
constexpr int kSmallestZoom = 5;

std::vector<float> series(const QVector<float>& values)
{
    return std::vector<float>(values.begin(), values.end());
}

} // namespace

void Vantorel::onAnaUpdate(const QString& type, int index, const QVector<DRect>& pts, float val, int)
{
    if (mAnalysisThread && mAnalysisThread->stopRequested()) {
        mSharpnessView->hide();
        return;
    }
    if (type != kSharpnessUpdate)
        return;
    if (index >= 0) {
        // Entry k is frame k: frames that sent nothing (not read, not
        // measured) stand at 0 without regions.
        if (index >= mSharpValues.size()) {
            mSharpValues.resize(index + 1);
            mSharpRects.resize(index + 1);
        }
        mSharpValues[index] = val;
        mSharpRects[index] = pts;
    }

    mSharpMax = std::max(mSharpMax, val);
    // Both curves share the y range: it grows with the reference as the
    // current curve reaches along it.
    const qsizetype last = mSharpValues.size() - 1;
    if (!mRefValues.isEmpty() && last >= 0 && mRefValues.size() > last)
        mSharpMax = std::max(mSharpMax, mRefValues[last]);
    drawSharpnessCurve(mCurFile + QStringLiteral("(0-%1)").arg(mSharpRects.size() - 1), Plotter::kAutoFrom,
                       Plotter::kAutoTo);
    mSharpnessView->show();
}

void Vantorel::onGraphRoi(int sx, int, int ex, int)
{
    const int lo = std::min(sx, ex);
    const int hi = std::max(sx, ex);
    if (hi - lo < kSmallestZoom)
        return;
    drawSharpnessCurve(mCurFile + QStringLiteral("(%1-%2)").arg(lo).arg(hi), lo, hi);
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

void Vantorel::drawSharpnessCurve(const QString& caption, int xFrom, int xTo)
{
    const QRect dock = mSharpnessView->geometry();
    const int width = dock.width() - kPlotMargin;
    const int height = dock.height() - kPlotMargin;
    Plotter::SvgInfo info;
    if (mRefValues.isEmpty())
        info = Plotter::plot(width, height, series(mSharpValues), caption.toStdString(), 1, xFrom, xTo);
    else
        info = Plotter::multiplot(width, height, {series(mSharpValues), series(mRefValues)},
                                  {caption.toStdString(), "Reference"}, {1, 2}, mSharpMax, 1.0f, xFrom, xTo);
    mSharpnessView->mSvgInfo = info;
    mSharpnessView->mCaption = caption;
    if (info.svg.empty())
        mSharpnessView->mpGraph->render(0, caption);
    else
        mSharpnessView->mpGraph->render(0, mSharpnessView->mSvgInfo, caption);
}

void Vantorel::outlineSharpnessRegions(int index)
{
    QList<VBlock*> blocks;
    if (mSharpnessView->isVisible() && index < mSharpRects.size()) {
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
