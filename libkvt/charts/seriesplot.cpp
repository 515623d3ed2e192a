/*
 * Builds whole charts from matrices. plotCvMat draws one matrix and plotCvMats overlays several
 * with multiplot. Each makes its own Plotter, sends any setup commands, passes each matrix to
 * plotMat and returns what exec gives. A y maximum above the threshold fixes the y range from zero
 * before the data, and autoscaling is restored after it.
 */
#include "charts/charts.h"

namespace {

// Below this a y range is taken as unset.
constexpr float kMinFixedYRange = 0.01f;

} // namespace

Plotter::SvgInfo plotCvMat(int width, int height, const cv::Mat& m, const char* title, const char* seriesTitle,
                           int style, const cv::Mat& xAxis, const char* extraCommand, float lineWidth, float ymax)
{
    Plotter plotter(title, width, height, lineWidth);
    if (extraCommand)
        plotter.cmd("%s", extraCommand);
    if (ymax > 0)
        plotter.cmd("set yrange [0:%f]", double(ymax));
    plotMat(plotter, m, seriesTitle, style, xAxis);
    if (ymax > 0)
        plotter.cmd("set autoscale y");
    return plotter.exec();
}

Plotter::SvgInfo plotCvMats(int width, int height, const std::vector<cv::Mat>& mats, const char* title,
                            const std::vector<std::string>& seriesTitles, const std::vector<int>& styles,
                            const cv::Mat& xAxis, float ymax, bool normalise, float lineWidth)
{
    Plotter plotter(title, width, height, lineWidth);
    const bool fixedY = ymax > kMinFixedYRange;
    if (fixedY)
        plotter.cmd("set yrange [0:%f]", double(ymax));
    plotter.cmd("set multiplot");
    for (size_t i = 0; i < mats.size(); ++i) {
        // Missing styles fall back to i + 1 and missing titles to an empty title; for example,
        // styles {5} for two matrices give styles 5 and 2.
        const int style = i < styles.size() ? styles[i] : int(i) + 1;
        const std::string seriesTitle = i < seriesTitles.size() ? seriesTitles[i] : std::string();
        cv::Mat series = mats[i];
        // Min-max stretching onto 0..ymax happens even when ymax is too small to fix the y range.
        if (normalise)
            cv::normalize(mats[i], series, 0, ymax, cv::NORM_MINMAX);
        plotMat(plotter, series, seriesTitle.c_str(), style, xAxis);
    }
    plotter.cmd("unset multiplot");
    if (fixedY)
        plotter.cmd("set autoscale y");
    return plotter.exec();
}
