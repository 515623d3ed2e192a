#include "charts/charts.h"

#include <opencv2/imgproc.hpp>

#include "kvt/matutil.h"

namespace {

// Below this a y range is taken as unset.
constexpr float kMinFixedYRange = 0.01f;

// The six patches of the neutral row.
constexpr size_t kNeutralPatches = 6;

// Value of element (row, col) of the first channel, rounded to single precision.
double seriesValue(const cv::Mat& m, int row, int col)
{
    return double(float(getMatElement(m, row, col, 0)));
}

void addSeries(Plotter& plotter, const cv::Mat& m, const cv::Mat& xAxis)
{
    const bool column = m.rows > 1;
    // A matrix without elements has no points whatever its other side says
    // (0 x N, N x 0): reading its first row or column would run off it.
    const int n = m.empty() ? 0 : column ? m.rows : m.cols;
    const bool useAxis = m.cols == xAxis.cols && xAxis.rows >= (column ? n : 1);
    for (int i = 0; i < n; ++i) {
        const int row = column ? i : 0, col = column ? 0 : i;
        const double x = useAxis ? seriesValue(xAxis, row, col) : double(i);
        plotter.add_data(x, seriesValue(m, row, col));
    }
}

// One continuous line: along the rows (alternating direction), back up the
// first column, then along the columns (alternating), so that the mesh shows
// both ways.
void addSurface(Plotter& plotter, const cv::Mat& m)
{
    cv::Mat first = m;
    if (m.channels() > 1)
        cv::extractChannel(m, first, 0);
    cv::Mat t;
    cv::resize(first, t, cv::Size(), 2.0, 2.0, cv::INTER_LINEAR);
    const int rows = t.rows, cols = t.cols;
    auto add = [&](int i, int j) { plotter.add_data(0.5 * j, 0.5 * i, getMatElement(t, i, j, 0)); };
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < cols; ++k)
            add(i, i % 2 == 0 ? k : cols - 1 - k);
    for (int i = rows - 1; i >= 0; --i)
        add(i, 0);
    for (int j = 0; j < cols; ++j)
        for (int k = 0; k < rows; ++k)
            add(j % 2 == 0 ? k : rows - 1 - k, j);
}

} // namespace

void plotMat(Plotter& plotter, const cv::Mat& m, const char* seriesTitle, int style, const cv::Mat& xAxis)
{
    const bool surface = m.rows >= 2 && m.cols >= 2;
    const char* command = surface ? "splot" : "plot";
    const char* columns = surface ? "" : " using 1:2";
    // Luma takes the numbered styles' line width, in black: the plot's own
    // default style is drawn thinner than the series beside it.
    const std::string lineStyle = style == kLumaSeriesStyle ? "ls 1 lc rgb 'black'" : "ls " + std::to_string(style);
    if (seriesTitle)
        plotter.cmd("%s '-'%s title '%s' with lines %s", command, columns, Plotter::escapeTitle(seriesTitle).c_str(),
                    lineStyle.c_str());
    else
        plotter.cmd("%s '-'%s with lines %s notitle", command, columns, lineStyle.c_str());
    if (surface)
        addSurface(plotter, m);
    else
        addSeries(plotter, m, xAxis);
    plotter.set_e();
}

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
        const int style = i < styles.size() ? styles[i] : int(i) + 1;
        const std::string seriesTitle = i < seriesTitles.size() ? seriesTitles[i] : std::string();
        // Normalised into a matrix of its own: the caller's stay as they are.
        cv::Mat series;
        if (normalise)
            cv::normalize(mats[i], series, 0, ymax, cv::NORM_MINMAX);
        else
            series = mats[i];
        plotMat(plotter, series, seriesTitle.c_str(), style, xAxis);
    }
    plotter.cmd("unset multiplot");
    if (fixedY)
        plotter.cmd("set autoscale y");
    return plotter.exec();
}

Plotter::SvgInfo plotBars(int width, int height, const std::vector<float>& values, const char* title, int ymin,
                          int ymax, float boxWidth, const char* seriesTitle)
{
    if (values.empty())
        return Plotter::SvgInfo {};
    Plotter plotter(title, width, height, 1.0f);
    plotter.cmd("set boxwidth %.1f", double(boxWidth));
    plotter.cmd("set style fill solid");
    if (ymax > 0)
        plotter.cmd("set yrange [%d:%d]", ymin, ymax);
    if (seriesTitle)
        plotter.cmd("plot '-' using 1:2:3 title '%s' with boxes lc variable",
                    Plotter::escapeTitle(seriesTitle).c_str());
    else
        plotter.cmd("plot '-' using 1:2:3 with boxes lc variable notitle");
    // The block ends with the queue: this is the run's only data.
    for (size_t i = 0; i < values.size(); ++i)
        plotter.add_data(double(i), double(values[i]), double(i + 1));
    if (ymax > 0)
        plotter.cmd("set autoscale y");
    return plotter.exec();
}

Plotter::SvgInfo plotGamma(int width, int height, const char* title, const KvtColorChecker& checker, float lineWidth)
{
    const std::vector<float>& reference = checker.logReference;
    const std::vector<float>& captured = checker.logCaptured;
    if (reference.size() < kNeutralPatches || captured.size() < kNeutralPatches)
        return Plotter::SvgInfo {};

    Plotter plotter(title, width, height, lineWidth);
    plotter.cmd("set multiplot");
    plotter.cmd("set xrange [-1:0]");
    plotter.cmd("set yrange [-2:0]");
    plotter.cmd("set key at -0.5, -0.15");
    plotter.cmd("plot '-' using 1:2 title 'Log(pixel/255)' ls 1 with lp");
    for (size_t k = 0; k < kNeutralPatches; ++k)
        plotter.add_data(reference[k], captured[k]);
    plotter.set_e();

    if (checker.toneCurveValid) {
        plotter.cmd("set key at -0.5, -0.25");
        plotter.cmd("plot '-' using 1:2 title 'gamma' ls 3 with lp");
        for (size_t k = 0; k < kNeutralPatches; ++k)
            plotter.add_data(reference[k], checker.gammaSlope * reference[k] + checker.gammaOffset);
        plotter.set_e();
    }
    plotter.cmd("unset multiplot");
    return plotter.exec();
}
