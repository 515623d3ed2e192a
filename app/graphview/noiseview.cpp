/*
 * Measures noise in a region: processSelf crops the frame to the rect it is passed and runs
 * kvtCheckNoise. On success it keeps the figures and sets mValid, which gates showGraph. showGraph
 * turns each RGB channel's standard deviation into a PSNR against the frame's peak code value and
 * widens the y range kept in mMinPsnr and mMaxPsnr. It then draws a bar chart and writes a table
 * of mean, StdDev and PSNR.
 */
#include "graphview/noiseview.h"

#include <QPushButton>
#include <QTextBrowser>

#include <cmath>
#include <limits>
#include <vector>

#include "charts/charts.h"
#include "graphview/explanations.h"
#include "graphview/graphwidget.h"
#include "kvt/matutil.h"

namespace {

// The PSNR of a channel without any deviation: 2^31.
constexpr float kFlatPsnr = 2147483648.0f;
constexpr float kBarWidth = 0.3f;

// True for [INT_MIN, INT_MAX + 1), where truncating to int is defined: 2147483647.5 fits,
// 2147483648.0 does not.
bool fitsInt(double value)
{
    return value >= double(std::numeric_limits<int>::min()) && value < double(std::numeric_limits<int>::max()) + 1.0;
}

} // namespace

NoiseView::NoiseView(QWidget* parent)
    : GraphView(parent)
{
    setWindowTitle(tr("Noise View"));
    mExplanation = graphExplanation(QStringLiteral("Noise"));
}

void NoiseView::setupSelf()
{
    mpSettings->hide();
    addReadoutLayout(50);
    mpMsg->show();
}

void NoiseView::processSelf(void* arg)
{
    // arg must point at a cv::Rect; the crop below uses it directly.
    const cv::Rect region = *static_cast<const cv::Rect*>(arg);
    // Measured aside: a failure leaves the last figures, but redraws stop.
    mValid = false;
    KvtNoise noise;
    if (!kvtCheckNoise(mFrame.mat(region), &noise))
        return;
    mNoise = noise;
    mValid = true;
    showGraph(-1);
}

void NoiseView::showGraph(int)
{
    if (!mValid)
        return;
    // ldexp gives 2^bpp exactly in double: 8 bits give a peak of 255.
    const double peak = std::ldexp(1.0, getMatBpp(mFrame.mat)) - 1;
    // Red, green and blue: planes 2, 1 and 0 of the BGR frame.
    const int planes[3] = {2, 1, 0};
    std::vector<float> psnr;
    float sum = 0;
    for (int plane : planes) {
        const float s = float(mNoise.stddev.at<double>(plane));
        // Peak 255 and StdDev 2.55 give 20·log10(100) = 40 dB; a deviation under 0.0001 takes
        // kFlatPsnr.
        const float value = s < 0.0001f ? kFlatPsnr : float(20 * std::log10(peak / s));
        mMaxPsnr = std::max(mMaxPsnr, value);
        mMinPsnr = std::min(mMinPsnr, value);
        psnr.push_back(value);
        sum += value;
    }
    // The maximum is capped at the sum of this measurement's three PSNRs.
    mMaxPsnr = std::min(mMaxPsnr, sum);

    // A flat channel's PSNR leaves no int y range: the chart then finds its own.
    const double yMin = double(mMinPsnr) - 0.5;
    const double yMax = double(mMaxPsnr) + 0.999;
    // PSNRs from 38.2 to 41.6 give yMin 37.7 and yMax 42.599, which truncate to 37 and 42.
    const bool ranged = fitsInt(yMin) && fitsInt(yMax);
    const int w = getRecommendedW(mpGraph->width());
    Plotter::SvgInfo info = plotBars(w, getRecommendedH(w), psnr, nullptr, ranged ? int(yMin) : 0,
                                     ranged ? int(yMax) : 0, kBarWidth, nullptr);

    QString msg = QStringLiteral("Noise Measurement:\n=============\n\n\tmean\tStdDev\tPSNR(db)\n");
    const char letters[3] = {'R', 'G', 'B'};
    for (int i = 0; i < 3; ++i)
        msg += QString::asprintf("%c:\t%.1f\t%.2f\t%.2f\n", letters[i], mNoise.mean.at<double>(planes[i]),
                                 mNoise.stddev.at<double>(planes[i]), double(psnr[i]));
    mpMsg->setPlainText(msg);
    // The read-out is written before the chart.
    drawGraph(info, tr("Noise Bar Graph"));
}
