/*
 * Counts the chroma of the whole frame and shows it either as a vector scope or as an HSV wheel,
 * along with the shares of highly and weakly saturated pixels. processSelf fills the UV and HS
 * histograms and the saturation counts in one call, then refreshes the message and the chart.
 * Changing the chart type or the thresholds only redraws from the stored counts; the frame is not
 * counted again.
 */
#include "graphview/vectorscopeview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "graphview/dockcontrols.h"
#include "graphview/explanations.h"
#include "graphview/thresholdsdialog.h"

// Both histograms are created once here and refilled by every processSelf.
VectorScopeView::VectorScopeView(QWidget* parent)
    : GraphView(parent)
    , mUvHist(kvtNewChromaHist())
    , mHsHist(kvtNewChromaHist())
    , mScopeName {QStringLiteral("Vector Scope"), QStringLiteral("HSV")}
{
    setWindowTitle(tr("Vector Scope"));
    mExplanation = graphExplanation(QStringLiteral("Vector Scope"));
}

void VectorScopeView::setupSelf()
{
    QWidget* controls = mpMsg->parentWidget();
    QVBoxLayout* layout = addReadoutLayout(42);
    mpMsg->show();

    auto* row = new QHBoxLayout;
    // mScopeType starts at 0, so the "Vector Scope" button is checked first.
    QButtonGroup* charts = addRadioButtons(row, controls, mScopeName, 2, mScopeType);
    connectGuarded(charts, &QButtonGroup::buttonClicked, [this](QAbstractButton* b) { onChangeType(b); });
    row->addStretch();
    layout->addLayout(row);
}

void VectorScopeView::processSelf(void*)
{
    // Fills mUvHist, mHsHist and mSatHist together, so both charts and the message describe the
    // same frame.
    kvtCountChroma(mFrame.mat, &mUvHist, &mHsHist, mSatHist);
    updateMsg();
    showGraph(-1);
}

void VectorScopeView::updateMsg()
{
    if (mFrame.mat.empty())
        return; // nothing counted yet
    // Shares are taken against the frame's pixel count, with the current high and low thresholds
    // applied to the stored saturation counts.
    const KvtSaturationShares shares
        = kvtSaturationShares(mSatHist, double(mFrame.mat.total()), mHighThreshold, mLowThreshold);
    mpMsg->setPlainText(QStringLiteral("Saturation:\n=============\n")
                        + QString::asprintf("High Saturation: %.1f%%\n", shares.high)
                        + QString::asprintf("Low  Saturation: %.1f%%\n", shares.low));
}

void VectorScopeView::showGraph(int)
{
    // A frame of 9 or fewer rows or columns draws nothing and leaves the previous chart in place.
    if (mFrame.mat.rows <= 9 || mFrame.mat.cols <= 9)
        return;
    QString caption;
    cv::Mat chart;
    if (mScopeType == 1) {
        chart = markSharedChart(SharedChart::HsvWheel, mHsHist, mIgnoreThreshold);
        caption = tr("Chroma histogram in HSV(without V).\nThe more number the color is, the brighter it is.\n");
    } else {
        chart = markSharedChart(SharedChart::VectorScope, mUvHist, mIgnoreThreshold);
        caption = tr("Chroma histogram in Vector Scope.\n(Chart in YUV space without Y)\nThe more number the color "
                     "is, the brighter it is.\nThe distance to center is proportional to saturation.");
    }
    // An empty marked chart is passed as nullptr.
    drawGraph(chart.empty() ? nullptr : &chart, caption);
}

void VectorScopeView::onChangeType(QAbstractButton* button)
{
    // A label that matches neither name keeps the current type.
    mScopeType = labelIndex(button, mScopeName, 2, mScopeType);
    showGraph(-1);
}

void VectorScopeView::onSettings()
{
    // Cancel leaves all three thresholds as they were and triggers no redraw.
    if (editChromaThresholds(this, tr("Vector Scope Settings"), &mHighThreshold, &mLowThreshold, &mIgnoreThreshold)) {
        updateMsg();
        showGraph(-1);
    }
}
