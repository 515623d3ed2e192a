/*
 * Draws one filled box per value through a Plotter and returns its SVG. A fixed y range is set
 * before the plot and put back to autoscale after it.
 */
#include "charts/charts.h"

Plotter::SvgInfo plotBars(int width, int height, const std::vector<float>& values, const char* title, int ymin,
                          int ymax, float boxWidth, const char* seriesTitle)
{
    // With no values, no Plotter is made or run.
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
