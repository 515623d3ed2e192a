/*
 * Draws the gamma chart of a grading with gnuplot multiplot. The first six entries of the log
 * reference and log captured greys form one line. The fitted line gammaSlope * reference +
 * gammaOffset, taken over the same reference values, is overlaid as a second line. If either log
 * vector holds fewer than six entries, it returns an empty SvgInfo and no Plotter is made.
 */
#include "charts/charts.h"

namespace {

// The six patches of the neutral row.
constexpr size_t kNeutralPatches = 6;

} // namespace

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

    plotter.cmd("set key at -0.5, -0.25");
    plotter.cmd("plot '-' using 1:2 title 'gamma' ls 3 with lp");
    for (size_t k = 0; k < kNeutralPatches; ++k)
        plotter.add_data(reference[k], checker.gammaSlope * reference[k] + checker.gammaOffset);
    plotter.set_e();
    plotter.cmd("unset multiplot");
    return plotter.exec();
}
