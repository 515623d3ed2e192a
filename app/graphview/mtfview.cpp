/*
 * Measures the slanted-edge MTF of a region: processSelf crops the frame to the cv::Rect it is
 * passed, runs kvtCheckMTF and keeps the result in mMtf, then shows MTF50 and the chosen curve.
 * When the measurement fails, mMtf is reset and the read-out gives the reason; a dock that is not
 * behind a tab also shows a warning dialog. showGraph draws the edge profile or the MTF against
 * frequency, picked by two radio buttons, and draws nothing unless mMtf's status is KVT_MTF_OK.
 */
#include "graphview/mtfview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "charts/charts.h"
#include "common/modal.h"
#include "graphview/dockcontrols.h"
#include "graphview/explanations.h"
#include "graphview/graphwidget.h"

namespace {

// The codes of 8-bit pictures are taken as sRGB-like.
constexpr double kCodeGamma = 2.2;
// One line width for both curves.
constexpr float kCurveLineWidth = 1.9f;

} // namespace

MtfView::MtfView(QWidget* parent)
    : GraphView(parent)
    , mGraphName {QStringLiteral("Edge Profile"), QStringLiteral("MTF")}
{
    setWindowTitle(tr("MTF View"));
    mExplanation = graphExplanation(QStringLiteral("MTF"));
}

void MtfView::setupSelf()
{
    mpSettings->hide();
    QWidget* controls = mpMsg->parentWidget();
    QVBoxLayout* layout = addReadoutLayout(0);
    mpMsg->show();

    auto* row = new QHBoxLayout;
    // The initially checked button is mGraphType, so the buttons match the first graph drawn.
    QButtonGroup* graphs = addRadioButtons(row, controls, mGraphName, 2, mGraphType);
    connectGuarded(graphs, &QButtonGroup::buttonClicked, [this](QAbstractButton* b) { onChangeType(b); });
    row->addStretch();
    layout->addLayout(row);
}

void MtfView::processSelf(void* arg)
{
    // arg must point at a cv::Rect; the crop below uses it directly.
    const cv::Rect region = *static_cast<const cv::Rect*>(arg);
    const QString heading = QString::asprintf("MTF Result(Position: %dx%d, Size: %dx%d)\n", region.x, region.y,
                                              region.width, region.height);
    KvtMTF mtf;
    // kCodeGamma is passed to the measurement along with the cropped region.
    const bool found = kvtCheckMTF(mFrame.mat(region), &mtf, kCodeGamma);
    // The last result belongs to another region: a region without an edge
    // shows none.
    mMtf = found ? mtf : KvtMTF();
    // A failure ends here, before the read-out and the chart that follow.
    if (!found) {
        // The region's size is not the cause: a large one can hold no edge,
        // or two.
        const QString why = mtf.status == KVT_MTF_NO_EDGE ? tr("The region holds no single slanted edge across it.")
                                                          : QString::fromUtf8(kvtMtfRefusal(mtf.status)) + ".";
        // The heading keeps the region's position and size next to the reason.
        showNoResult(heading + "   " + why);
        // A dock the user cannot see reports in its read-out alone.
        if (!isBehindTab())
            Modal::warning(this, tr("Error"),
                           mtf.status == KVT_MTF_NO_EDGE ? tr("Cannot find edge!!!\n") + why
                                                         : tr("Cannot measure the MTF of this region:\n") + why);
        return;
    }
    // MTF50 in cycles per pixel, with two decimals.
    mpMsg->setPlainText(heading + QString::asprintf("   MTF50: %.2f Cy/Pxl", mMtf.mtf50));
    showGraph(-1);
}

void MtfView::onChangeType(QAbstractButton* button)
{
    mGraphType = labelIndex(button, mGraphName, 2, mGraphType);
    showGraph(-1);
}

void MtfView::showGraph(int)
{
    // After a failed measurement mMtf is a default KvtMTF, so a mode switch draws nothing.
    if (mMtf.status != KVT_MTF_OK)
        return;
    const int w = getRecommendedW(mpGraph->width());
    const int h = getRecommendedH(w);
    if (mGraphType == 1) {
        // The MTF is plotted against mMtf.freq; the edge profile below is given an empty matrix in
        // that place.
        Plotter::SvgInfo info = plotCvMat(w, h, mMtf.mtf, nullptr, nullptr, 1, mMtf.freq, nullptr, kCurveLineWidth, -1);
        drawGraph(info, tr("MTF"));
    } else {
        Plotter::SvgInfo info = plotCvMat(w, h, mMtf.esf, nullptr, nullptr, 1, cv::Mat(), nullptr, kCurveLineWidth, -1);
        drawGraph(info, tr("MTF Edge Profile"));
    }
}
