/*
 * Plots the red, green and blue levels along one row or one column through a point of the frame,
 * and lists each channel's mean and standard deviation. processSelf only records the region's
 * origin. showGraph computes the line profile from the stored frame each time it runs, so changing
 * the direction, ticking a channel box or resizing all redraw without a new region.
 */
#include "graphview/waveformview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "charts/charts.h"
#include "graphview/dockcontrols.h"
#include "graphview/explanations.h"
#include "graphview/graphwidget.h"
#include "kvt/lineprofile.h"

namespace {

// Series titles by channel; each channel's plot style is its index plus one.
const char* const kSeriesTitle[3] = {"Red", "Green", "Blue"};
// Readout row formats by channel: mean, then standard deviation.
const char* const kReadoutRow[3] = {"R:\t%.1f\t%.1f\n", "G:\t%.1f\t%.1f\n", "B:\t%.1f\t%.1f\n"};

} // namespace

WaveformView::WaveformView(QWidget* parent)
    : GraphView(parent)
    , mDirectionName {QStringLiteral("Horizontal"), QStringLiteral("Vertical")}
{
    setWindowTitle(tr("Waveform View"));
    mExplanation = graphExplanation(QStringLiteral("Waveform"));
}

void WaveformView::setupSelf()
{
    mpSettings->hide();
    QWidget* controls = mpMsg->parentWidget();
    QVBoxLayout* layout = addReadoutLayout(42);
    mpMsg->show();

    auto* row = new QHBoxLayout;
    // Reset before the buttons are built so that "Horizontal" is the checked button.
    mDirection = 0;
    QButtonGroup* directions = addRadioButtons(row, controls, mDirectionName, 2, mDirection);
    connectGuarded(directions, &QButtonGroup::buttonClicked, [this](QAbstractButton* b) { onChangeType(b); });
    row->addStretch();
    const QString channels[3] = {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")};
    // Fills mpChannelBox; showGraph dereferences all three, so setupSelf must run before any graph
    // is shown.
    addCheckBoxes(row, controls, channels, 3, mpChannelBox);
    for (QCheckBox* box : mpChannelBox)
        connectGuarded(box, &QCheckBox::stateChanged, [this](int state) { showGraph(state); });
    layout->addLayout(row);
}

void WaveformView::processSelf(void* arg)
{
    // arg must point to a cv::Rect; only its origin is kept.
    const auto* region = static_cast<const cv::Rect*>(arg);
    mX = region->x;
    mY = region->y;
    showGraph(-1);
}

void WaveformView::onChangeType(QAbstractButton* button)
{
    mDirection = labelIndex(button, mDirectionName, 2, mDirection);
    showGraph(-1);
}

void WaveformView::showGraph(int)
{
    if (mFrame.mat.empty())
        return; // nothing to profile before the first run
    KvtLineProfile profile;
    // A direction of 1 takes the column through mX; anything else takes the row through mY.
    kvtGetLineProfile(mFrame.mat, mDirection == 1, mX, mY, &profile);
    const QString direction = mDirectionName[mDirection == 1 ? 1 : 0];

    // A line of a large frame has more samples than the canvas has pixels:
    // only what shows in each pixel column is plotted and drawn. A resized
    // canvas plots again.
    const int w = getRecommendedW(mpGraph->width());
    // Capped at the widget's width, so the envelope never has more points than visible columns.
    const int columns = std::min(w, mpGraph->width());
    std::vector<cv::Mat> series;
    std::vector<std::string> titles;
    std::vector<int> styles;
    for (int c = 0; c < 3; ++c) {
        if (!mpChannelBox[c]->isChecked())
            continue;
        series.push_back(kvtEnvelope(profile.level[c], columns));
        titles.emplace_back(kSeriesTitle[c]);
        // The style follows the channel, not the position in the list, so a colour stays the same
        // when other channels are unticked.
        styles.push_back(c + 1);
    }
    // Computed from the red profile's length even when no channel is ticked.
    const cv::Mat positions = kvtEnvelopePositions(profile.level[0].cols, columns);
    // Hairlines: a noisy line zigzags in every column, and thin scaled strokes
    // of that many corners take tens of milliseconds to paint.
    Plotter::SvgInfo info
        = plotCvMats(w, getRecommendedH(w), series, nullptr, titles, styles, positions, 255, false, 0.0f);
    // The caption reads, e.g., "Horizontal Line at (10, 20)".
    drawGraph(info, direction + tr(" Line at (%1, %2)").arg(mX).arg(mY));

    QString msg = direction + QStringLiteral(":\n\tMean\tStdDev\n");
    // All three channels are listed whatever the checkboxes say.
    for (int c = 0; c < 3; ++c)
        msg += QString::asprintf(kReadoutRow[c], profile.mean[c], profile.stddev[c]);
    mpMsg->setPlainText(msg);
}
