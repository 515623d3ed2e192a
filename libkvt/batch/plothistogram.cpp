/*
 * Writes the histogram section: the over- and under-exposure shares from kvtAnalyzeHist with
 * thresholds 245 and 10, then one chart of the red, green, blue and grey histograms, linked
 * through the report.
 */
#include "batch/reportwriters.h"

#include "charts/charts.h"
#include "kvt/hist.h"

void plotHistogram(Report& report, const char* name, const KvtHist& hist)
{
    KvtHistStat stat;
    // The thresholds must be set before kvtAnalyzeHist runs, since it reads them from stat.
    stat.overThreshold = 245;
    stat.underThreshold = 10;
    kvtAnalyzeHist(hist, &stat);
    std::fprintf(report.out(),
                 "<b>Histogram: </b><br><pre>    Over exposure: %.2f<br>    Under exposure: %.2f<br></pre>",
                 stat.overExposure, stat.underExposure);

    const std::string chart = report.newFile(name, ".hist.svg");
    const std::vector<cv::Mat> series
        = {hist.hist[KVT_HIST_RED], hist.hist[KVT_HIST_GREEN], hist.hist[KVT_HIST_BLUE], hist.hist[KVT_HIST_GRAY]};
    // Titles and styles pair with the series by position, so adding a series needs an entry in
    // each list.
    const Plotter::SvgInfo info = plotCvMats(640, 480, series, chart.c_str(), {"Red", "Green", "Blue", "Luma"},
                                             {1, 2, 3, kLumaSeriesStyle}, cv::Mat(), 100, true, 2.2f);
    report.linkSvg(chart, info.svg, "HIST:<br><img src='%s' border='0'><br>");
}
