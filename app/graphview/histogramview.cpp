/*
 * Shows level histograms of the whole frame for each channel as a line chart, with exposure
 * shares, per-channel statistics and a table of counts per level. processSelf computes the
 * histogram into mHist. onUpdateMsg then writes the text read-outs and showGraph draws the checked
 * channels. The channel check boxes and the threshold settings only redraw or rewrite from the
 * stored mHist, without computing it again. getPosInfo reads the counts at a hovered level from
 * the same mHist.
 */
#include "graphview/histogramview.h"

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
#include "graphview/thresholdsdialog.h"

namespace {

// Series titles and line styles by channel.
const char* const kSeriesTitle[KVT_HIST_CHANNELS] = {"Red", "Green", "Blue", "Luma", "Saturation"};
// Index c means the same channel here, in kSeriesTitle, in kStatisticsRow, in mHist's arrays and
// in mpChannelBox.
const int kSeriesStyle[KVT_HIST_CHANNELS] = {1, 2, 3, kLumaSeriesStyle, 5};
// The four values in each row are mean, StdDev, min and max, in the order onUpdateMsg passes them.
const char* const kStatisticsRow[KVT_HIST_CHANNELS]
    = {"R:\t%.2f\t%.2f\t%.2f\t%.2f\n", "G:\t%.2f\t%.2f\t%.2f\t%.2f\n", "B:\t%.2f\t%.2f\t%.2f\t%.2f\n",
       "Y:\t%.2f\t%.2f\t%.2f\t%.2f\n", "Saturation:\t%.2f\t%.2f\t%.2f\t%.2f\n"};

// onUpdateMsg and getPosInfo read columns 0 to 255 of row 0 in each channel's histogram.
constexpr int kLevels = 256;

} // namespace

HistogramView::HistogramView(QWidget* parent)
    : GraphView(parent)
    , mChannelName {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"), QStringLiteral("Luma"),
                    QStringLiteral("Saturation")}
{
    setWindowTitle(tr("Histogram View"));
    mExplanation = graphExplanation(QStringLiteral("Histogram"));
}

void HistogramView::setupSelf()
{
    QWidget* controls = mpMsg->parentWidget();
    QVBoxLayout* layout = addReadoutLayout(70);

    auto* row = new QHBoxLayout;
    // One check box per channel, stored in mpChannelBox in channel order; showGraph reads them by
    // index.
    addCheckBoxes(row, controls, mChannelName, KVT_HIST_CHANNELS, mpChannelBox);
    for (QCheckBox* box : mpChannelBox)
        connectGuarded(box, &QCheckBox::stateChanged, [this](int state) { showGraph(state); });
    mpShowData->show();
    row->addWidget(mpShowData);
    row->addStretch();
    layout->addLayout(row);

    // 50-pixel tab stops line up the columns of the count table that onUpdateMsg writes.
    mpData->setTabStopDistance(50);
}

void HistogramView::processSelf(void*)
{
    // Measured aside: a failure leaves the last result as it was.
    KvtHist hist;
    kvtCalcHist(mFrame.mat, &hist);
    mHist = hist;
    // The text comes first, then the chart, and both read only mHist.
    onUpdateMsg();
    showGraph(-1);
}

void HistogramView::onUpdateMsg()
{
    if (mHist.width == 0)
        return; // nothing measured yet
    KvtHistStat stat;
    // kvtAnalyzeHist reads the thresholds from stat, so they are set before the call.
    stat.overThreshold = mOverThreshold;
    stat.underThreshold = mUnderThreshold;
    kvtAnalyzeHist(mHist, &stat);

    QString msg = QStringLiteral("Histogram:\n=============\n");
    // The shares are fractions turned into percent: 0.0125 prints as 1.25%.
    msg += QString::asprintf("Over-exposure: %.2f%%, Under-exposure: %.2f%%\n", 100.0 * stat.overExposure,
                             100.0 * stat.underExposure);
    msg += QStringLiteral("\nStatistics:\nChannel\tmean\tStdDev\tmin\tmax\n");
    for (int c = 0; c < KVT_HIST_CHANNELS; ++c)
        msg += QString::asprintf(kStatisticsRow[c], mHist.mean[c], mHist.stddev[c], mHist.min[c], mHist.max[c]);
    mpMsg->setPlainText(msg);
    mpMsg->show();

    QString data = QStringLiteral("(Level)\tR\tG\tB\tY\tSaturation\n");
    // A rule of 99 dashes under the header.
    data += QString(3 * 33, QLatin1Char('-'));
    // Counts are stored as floats in row 0 and are cut to int for the table.
    auto count = [&](int channel, int level) { return int(mHist.hist[channel].at<float>(0, level)); };
    for (int level = 0; level < kLevels; ++level)
        data += QString::asprintf("\n%d:\t%d\t%d\t%d\t%d\t%d", level, count(KVT_HIST_RED, level),
                                  count(KVT_HIST_GREEN, level), count(KVT_HIST_BLUE, level),
                                  count(KVT_HIST_GRAY, level), count(KVT_HIST_SATURATION, level));
    setDataText(data);
}

void HistogramView::showGraph(int)
{
    // Draws nothing unless mHist.width and mHist.height both exceed 15, so the canvas keeps its
    // last content.
    if (mHist.width <= 15 || mHist.height <= 15)
        return;
    std::vector<cv::Mat> series;
    std::vector<std::string> titles;
    std::vector<int> styles;
    for (int c = 0; c < KVT_HIST_CHANNELS; ++c) {
        // Titles and styles are pushed together with each series, so index i of all three vectors
        // describes the same channel.
        if (!mpChannelBox[c]->isChecked())
            continue;
        series.push_back(mHist.hist[c]);
        titles.emplace_back(kSeriesTitle[c]);
        styles.push_back(kSeriesStyle[c]);
    }
    // With every box cleared, the canvas gets an empty image and caption.
    if (series.empty()) {
        mpGraph->render(0, QImage(), QString());
        return;
    }
    const int w = getRecommendedW(mpGraph->width());
    Plotter::SvgInfo info
        = plotCvMats(w, getRecommendedH(w), series, nullptr, titles, styles, cv::Mat(), 100, true, 2.2f);
    drawGraph(info, tr("Histogram"));
}

QString HistogramView::getPosInfo(int x, int)
{
    // Levels outside 0 to 255, or no result yet, give empty text.
    if (x < 0 || x >= kLevels || mHist.width == 0 || !hasResult())
        return QString();
    // Six significant digits, so large counts can print in exponent form.
    auto count = [&](int c) { return QString::number(mHist.hist[c].at<float>(0, x), 'g', 6); };
    return tr("At %1(R:%2,G:%3,B:%4)").arg(x).arg(count(KVT_HIST_RED), count(KVT_HIST_GREEN), count(KVT_HIST_BLUE));
}

void HistogramView::onSettings()
{
    // The read-outs are written again only when editThresholds returns true; the chart does not
    // use the thresholds.
    if (editThresholds(
            this, tr("Histogram Settings"),
            {{tr("Under Exposure threshold:"), &mUnderThreshold}, {tr("Over Exposure threshold:"), &mOverThreshold}}))
        onUpdateMsg();
}
