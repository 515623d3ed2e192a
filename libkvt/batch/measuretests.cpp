/*
 * Holds the per-test report writers. Each runs one measurement on the measurement's picture and
 * writes an HTML fragment to the report's stream. A chart is written to a file whose name
 * report.newFile forms from the picture path, and it is then linked into the report through a
 * format whose %s takes the chart's place. LCA, histogram, sharpness and noise write nothing when
 * their check fails, while MTF writes why it failed.
 */
#include "batch/measurement.h"
#include "batch/reportwriters.h"

#include "charts/charts.h"
#include "distortion/lca.h"
#include "kvt/hist.h"
#include "mtf/mtf.h"
#include "sharpness/noise.h"
#include "sharpness/sharpness.h"
#include "uniformity/uniformity.h"

#include <opencv2/imgproc.hpp>

void reportUniformity(const Measurement& m, Report& report)
{
    KvtColorUniformity u;
    // The grid's width and height go in as columns and rows; 0 x 0 leaves them to the picture's
    // aspect ratio.
    kvtCheckColorUniformity(m.picture, &u, m.referenceMode, m.grid.width, m.grid.height);
    const std::string chart = report.newFile(m.picturePath, ".coloruniformity.svg");
    const Plotter::SvgInfo info = plotReportSeries(chart, u.distance, "Color Uniformity", cv::Mat());
    std::fprintf(report.out(),
                 "<pre>Color Uniformity:<br>   reference type: %s, value: (%f, %f, %f)<br>   maxD=%f, meanD=%f, "
                 "block_size=%dx%d<br></pre>",
                 u.refMode == KVT_REF_MEAN ? "Mean" : "Center", u.ref[0], u.ref[1], u.ref[2], u.maxD, u.meanD, u.cols,
                 u.rows);
    report.linkSvg(chart, info.svg, "graphs: <br>coloruniformity<img src='%s' border='0'>");
}

void reportLca(const Measurement& m, Report& report)
{
    KvtLCA lca;
    if (kvtCheckLCA(m.picture, &lca))
        std::fprintf(report.out(), "LCA: maxD=%f, meanD=%f\n", lca.maxD, lca.meanD);
}

void reportMtf(const Measurement& m, Report& report)
{
    KvtMTF mtf;
    FILE* out = report.out();
    if (!kvtCheckMTF(m.picture(m.region), &mtf, 2.2)) {
        std::fputs("<b>MTF Calculation Failed</b><br>", out);
        // A missing edge gets its own text, and every other status gets kvtMtfRefusal's text.
        if (mtf.status == KVT_MTF_NO_EDGE)
            std::fputs("<b>Failed to find the edge</b><br>", out);
        else
            std::fprintf(out, "<b>%s</b><br>", kvtMtfRefusal(mtf.status));
        return;
    }
    // The position and size printed are the measurement's region, the same pixels the MTF was
    // taken from.
    std::fprintf(
        out,
        "<b>MTF Result</b><br><pre> Summary:<br>   Position: %d, %d, Size: %d, %d<br>   MTF50: %f Cy/Pxl<br></pre>",
        m.region.x, m.region.y, m.region.width, m.region.height, mtf.mtf50);
    // Two charts follow: the edge profile, with no x values given, and the MTF plotted against
    // mtf.freq.
    const std::string edge = report.newFile(m.picturePath, ".edge.svg");
    report.linkSvg(edge, plotReportSeries(edge, mtf.esf, "Edge", cv::Mat()).svg,
                   "Edge Profile:<br><img src='%s' border='0'><br>");
    const std::string curve = report.newFile(m.picturePath, ".mtf.svg");
    report.linkSvg(curve, plotReportSeries(curve, mtf.mtf, "MTF", mtf.freq).svg,
                   "MTF:<br><img src='%s' border='0'><br>");
}

void reportHistogram(const Measurement& m, Report& report)
{
    KvtHist hist;
    if (kvtCalcHist(m.picture, &hist))
        plotHistogram(report, m.picturePath.c_str(), hist);
}

void reportSharpness(const Measurement& m, Report& report)
{
    // The measurement takes one channel: the grey of the picture.
    cv::Mat grey;
    cv::cvtColor(m.picture, grey, cv::COLOR_BGR2GRAY);
    KvtSharpness sharpness;
    if (kvtCheckSharpness(grey, &sharpness, 0))
        std::fprintf(report.out(), "<b>Sharpness Result</b><br><pre> Summary:<br>   Mean: %.2f, Max: %d<br></pre>",
                     sharpness.meanSquare, int(sharpness.maxLaplacian));
}

void reportNoise(const Measurement& m, Report& report)
{
    KvtNoise noise;
    // Test 11 gets the whole picture with the region beside it, and any other test measures the
    // region's pixels alone; a non-null result counts as measured.
    const bool measured = m.test == kTestNoise2 ? kvtCheckNoise2(m.picture, m.region, &noise) != nullptr
                                                : kvtCheckNoise(m.picture(m.region), &noise) != nullptr;
    if (measured)
        printNoise(report.out(), m.picturePath.c_str(), noise);
}
