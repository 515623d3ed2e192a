/*
 * Examines one pixel: processSelf takes the pixel at the corner of the rect it is passed and
 * writes its values in six colour spaces, or a single value for frames with fewer than three
 * channels. For colour frames it also counts the pixel into three chroma histograms. showGraph
 * marks those histograms on the chart picked by three radio buttons: an a*b* chart built and
 * cached here, the HSV wheel or the vector scope. Changing the chart type redraws from the stored
 * histograms without reading the frame again.
 */
#include "graphview/pixelinfoview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "colorchecker/chartpainters.h"
#include "graphview/dockcontrols.h"
#include "graphview/explanations.h"
#include "kvt/chromahist.h"
#include "kvt/matutil.h"

namespace {

// Lightness of the a*b* plane that is drawn.
constexpr float kLabChartLightness = 75.0f;

} // namespace

// The three histograms are made here, before any pixel arrives, so showGraph always has matrices
// to mark.
PixelInfoView::PixelInfoView(QWidget* parent)
    : GraphView(parent)
    , mUvHist(kvtNewChromaHist())
    , mHsHist(kvtNewChromaHist())
    , mAbHist(kvtNewChromaHist())
    , mGraphName {QStringLiteral("CIE Lab"), QStringLiteral("HSV"), QStringLiteral("Vector Scope")}
{
    setWindowTitle(tr("Pixel Information"));
    mExplanation = graphExplanation(QStringLiteral("PixelInfo"));
}

void PixelInfoView::setupSelf()
{
    mpSettings->hide();
    QWidget* controls = mpMsg->parentWidget();
    QVBoxLayout* layout = addReadoutLayout(42);
    mpMsg->show();

    auto* row = new QHBoxLayout;
    // Three radio buttons with the first checked, matching mGraphType's default of 0.
    QButtonGroup* charts = addRadioButtons(row, controls, mGraphName, 3, 0);
    connectGuarded(charts, &QButtonGroup::buttonClicked, [this](QAbstractButton* b) { onChangeGraph(b); });
    row->addStretch();
    layout->addLayout(row);
}

void PixelInfoView::processSelf(void* arg)
{
    // One pixel is examined, at the corner of the record; its size is not read.
    const auto* point = static_cast<const cv::Rect*>(arg);
    // A 1×1 rect at the record's corner, kept in mRect for the location line.
    mRect = cv::Rect(point->x, point->y, 1, 1);
    const cv::Mat pixel = mFrame.mat(mRect);

    QString msg = QString::asprintf("Location: [%d,%d]\n\n", mRect.x, mRect.y);
    msg += QStringLiteral("Color Values:\n=============\n");
    if (pixel.channels() < 3) {
        // The charts keep the marks of the last colour pixel.
        cv::Scalar mean, stddev;
        // For a single pixel the mean is its value; only the first channel is printed, cut to int.
        cv::meanStdDev(pixel, mean, stddev);
        msg += QString::asprintf("Pixel Value: %d\n", int(mean[0]));
    } else {
        kvtGetPixelInfo(pixel, &mInfo);
        // Fills the UV, HS and ab histograms that showGraph marks; the nullptr slot is not filled.
        kvtCountChroma(pixel, &mUvHist, &mHsHist, nullptr, &mAbHist);
        // Each format pairs with a three-float array and takes exactly three values.
        const struct {
            const char* format;
            const float* values;
        } lines[] = {
            {"RGB:\t%.1f\t%.1f\t%.1f\n", mInfo.mean}, {"XYZ:\t%.2f\t%.2f\t%.2f\n", mInfo.xyz},
            {"Lab:\t%.2f\t%.2f\t%.2f\n", mInfo.lab},  {"Luv:\t%.2f\t%.2f\t%.2f\n", mInfo.luv},
            {"HSV:\t%.1f\t%.2f\t%.2f\n", mInfo.hsv},  {"YUV:\t%.1f\t%.1f\t%.1f\n", mInfo.yuv},
        };
        for (const auto& line : lines)
            msg += QString::asprintf(line.format, line.values[0], line.values[1], line.values[2]);
    }
    mpMsg->setPlainText(msg);
    showGraph(-1);
}

void PixelInfoView::showGraph(int)
{
    // No chart for frames 9 pixels or fewer in either dimension.
    if (mFrame.mat.rows <= 9 || mFrame.mat.cols <= 9)
        return;
    QString caption;
    cv::Mat chart;
    if (mGraphType == 2) {
        // Index 2 is the vector scope, in mGraphName's order.
        chart = markSharedChart(SharedChart::VectorScope, mUvHist, 0);
        caption = tr("Position in Vector Scope.\n(Chart in YUV space without Y)\nThe distance to center is "
                     "proportional to saturation.");
    } else if (mGraphType == 1) {
        chart = markSharedChart(SharedChart::HsvWheel, mHsHist, 0);
        caption = tr("Position in HSV(without V).\nCenter is white/gray");
    } else {
        // The a*b* chart is built once, when first needed, with the peak of that frame's bit
        // depth: 8 bits give 255.
        if (mLabChart.rows <= 9 || mLabChart.cols <= 9)
            kvtGenerateCabPic(mLabChart, kLabChartLightness, (1 << getMatBpp(mFrame.mat)) - 1, 1.0f);
        kvtMarkLab(chart, mLabChart, mAbHist, 0, 1.0f);
        caption = tr("Position in CIE Lab(without L).\n");
    }
    // An empty chart is passed as nullptr.
    drawGraph(chart.empty() ? nullptr : &chart, caption);
}

void PixelInfoView::onChangeGraph(QAbstractButton* button)
{
    // The clicked button's place in mGraphName picks the chart; 0 is passed along to labelIndex,
    // not the current type.
    mGraphType = labelIndex(button, mGraphName, 3, 0);
    showGraph(-1);
}
