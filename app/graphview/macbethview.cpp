/*
 * Grades a ColorChecker: processSelf passes the frame and the patch boxes in arg to kvtCheckColor,
 * keeps the result in mChecker, fills the per-patch tables and writes the summary text. showGraph
 * draws one of two graphs picked by radio buttons: the captured patches marked on a cached a*b*
 * chart, or the gamma curve of the six neutral patches. showNoChart resets mChecker, so later
 * redraws do nothing until the next grading. Both graphs read only mChecker, mChart and the
 * frame's bit depth.
 */
#include "graphview/macbethview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "charts/charts.h"
#include "colorchecker/chartpainters.h"
#include "graphview/dockcontrols.h"
#include "graphview/explanations.h"
#include "graphview/graphwidget.h"
#include "kvt/matutil.h"

namespace {

// Lightness of the a*b* plane that is drawn; the chart's caption repeats it.
constexpr int kChartLightness = 75;
// The same scale is used to build the chart and to mark it, so the marks fall on the chart's own
// coordinates.
constexpr float kChartScale = 2.0f;
constexpr float kGammaLineWidth = 2.9f;
// The gamma plot needs exactly this many log values, both captured and reference.
constexpr size_t kNeutralPatches = 6;

// One HTML table row per patch row, one cell per patch.
QString patchTable(const cv::Mat& values, const char* cellFormat, int channels)
{
    // Each cell reads a cv::Vec3f, so values must be a three-channel float matrix; an empty matrix
    // gives an empty table.
    QString html = QStringLiteral("<table border='1'>");
    for (int r = 0; r < values.rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < values.cols; ++c) {
            const cv::Vec3f v = values.at<cv::Vec3f>(r, c);
            // channels sets how many values follow the format: 2 prints only the first two, as in
            // the DeltaCab/DeltaE table, so the format must hold that many %f.
            html += channels == 3 ? QString::asprintf(cellFormat, v[0], v[1], v[2])
                                  : QString::asprintf(cellFormat, v[0], v[1]);
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

} // namespace

MacbethView::MacbethView(QWidget* parent)
    : GraphView(parent)
    , mGraphName {QStringLiteral("Color Accuracy"), QStringLiteral("Contrast/Gamma")}
{
    setWindowTitle(tr("Macbeth Color Checker"));
    mExplanation = graphExplanation(QStringLiteral("Macbeth"));
}

void MacbethView::setupSelf()
{
    mpSettings->hide();
    QWidget* controls = mpMsg->parentWidget();
    QVBoxLayout* layout = addReadoutLayout(50);
    mpMsg->show();

    auto* row = new QHBoxLayout;
    // Two radio buttons with the first checked, matching mGraphType's default of 0.
    QButtonGroup* graphs = addRadioButtons(row, controls, mGraphName, 2, 0);
    connectGuarded(graphs, &QButtonGroup::buttonClicked, [this](QAbstractButton* b) { onChangeGraph(b); });
    mpShowData->show();
    row->addWidget(mpShowData);
    row->addStretch();
    layout->addLayout(row);
}

void MacbethView::processSelf(void* arg)
{
    // Graded aside: a chart that cannot be graded leaves the last result.
    KvtColorChecker checker;
    // arg must point at a cv::Mat; the frame and the boxes go to kvtCheckColor together.
    kvtCheckColor(mFrame.mat, *static_cast<const cv::Mat*>(arg), &checker);
    mChecker = checker;
    // The tables are written even when the grading has no Lab values; those tables come out empty.
    updateDataArea();
    // Written once per grading: a redraw on every resize would lay the dock out again.
    if (!mChecker.lab.empty()) {
        const KvtToneCurveText tone = kvtToneCurveText(mChecker, 2);
        mpMsg->setPlainText(QString::asprintf("ColorChecker:\n   Max. Delta C*ab = %.2f, Max. Delta E = %.2f\n"
                                              "   AWB: %.3f\n   Exposure error: %s\n"
                                              "   Gamma is %s\n   Saturation is %.2f\n",
                                              mChecker.maxDeltaC, mChecker.maxDeltaE, mChecker.grayMaxDeltaC,
                                              tone.exposure.c_str(), tone.gamma.c_str(), mChecker.saturation));
    }
    // Redraws the graph that is currently selected.
    showGraph(-1);
}

void MacbethView::showNoChart()
{
    mChecker = KvtColorChecker();
    mpData->clear();
    // mpData is cleared here because showNoResult is only given the message text.
    showNoResult(tr("ColorChecker:\n   No chart found in the region.\n"));
}

void MacbethView::onChangeGraph(QAbstractButton* button)
{
    // The clicked button's place in mGraphName picks the graph, and the current type is passed
    // along to labelIndex.
    mGraphType = labelIndex(button, mGraphName, 2, mGraphType);
    showGraph(-1);
}

void MacbethView::showGraph(int)
{
    if (mChecker.lab.empty())
        return; // nothing graded yet
    // Peak code value from the bit depth: 8 bits give 255, 10 give 1023.
    const int peak = (1 << getMatBpp(mFrame.mat)) - 1;
    if (mGraphType == 1) {
        const QString caption = tr("Gamma on gray patches(19-24).\n");
        Plotter::SvgInfo info;
        // With any other count of log values nothing is plotted, info.svg stays empty and the
        // nullptr overload is called.
        if (mChecker.logCaptured.size() == kNeutralPatches && mChecker.logReference.size() == kNeutralPatches) {
            const int w = getRecommendedW(mpGraph->width());
            info = plotGamma(w, getRecommendedH(w), nullptr, mChecker, kGammaLineWidth);
        }
        if (info.svg.empty())
            drawGraph(nullptr, caption);
        else
            drawGraph(info, caption);
        return;
    }

    // The a*b* chart is built only while mChart is empty or tiny, so the peak of the first frame
    // that needs it stays in the chart.
    if (mChart.rows < 10 || mChart.cols < 10) {
        kvtGenerateCabPic(mChart, kChartLightness, peak, kChartScale);
        kvtGenerateCctCurve(mChart, peak, kChartScale);
    }
    // Marks go on a clone, so the cached mChart stays unmarked for the next grading.
    mWorkChart = mChart.clone();
    kvtMarkLabColorPosition(mWorkChart, mChecker.lab, 0, kChartLightness, kChartScale);
    drawGraph(&mWorkChart, tr("Distance on Lab chart.\n L = %1").arg(kChartLightness));
}

void MacbethView::updateDataArea()
{
    const QString html = QStringLiteral("Captured Values(CIE Lab):")
        + patchTable(mChecker.lab, "<td>%.2f,%.2f,%.2f</td>", 3)
        + QStringLiteral("<br><br><br>Distance to reference(DeltaCab/DeltaE):")
        + patchTable(mChecker.distance, "<td>%.2f/%.2f</td>", 2);
    mpData->setHtml(html);
}
