/*
 * Feeds one cv::Mat into an already set-up Plotter as one inline data block and leaves running the
 * plotter to the caller. A matrix with at least two rows and two columns becomes a gnuplot splot
 * surface; anything else becomes a 2-D line. plotMat writes the command, hands the points to
 * addSurface or addSeries, then closes the block with set_e. Only the first channel is plotted.
 */
#include "charts/charts.h"

#include <opencv2/imgproc.hpp>

#include "kvt/matutil.h"

namespace {

// Value of element (row, col) of the first channel, rounded to single precision.
double seriesValue(const cv::Mat& m, int row, int col)
{
    return double(float(getMatElement(m, row, col, 0)));
}

void addSeries(Plotter& plotter, const cv::Mat& m, const cv::Mat& xAxis)
{
    // More than one row means the first column is walked downward; otherwise the first row is
    // walked. A matrix with no rows or no columns gives n = 0 and no points.
    const bool column = m.rows > 1;
    const int n = column ? m.rows : m.cols;
    // The x axis is used only when its width matches and it has enough rows; otherwise the index
    // stands in. For example, a 3-row column with a 2-row axis is plotted against 0, 1, 2.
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
    // After doubling, each point is placed at half its resized index, so x and y span the original
    // column and row range.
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
    if (seriesTitle)
        plotter.cmd("%s '-'%s title '%s' with lines ls %d", command, columns, Plotter::escapeTitle(seriesTitle).c_str(),
                    style);
    else
        plotter.cmd("%s '-'%s with lines ls %d notitle", command, columns, style);
    if (surface)
        addSurface(plotter, m);
    else
        addSeries(plotter, m, xAxis);
    plotter.set_e();
}
