/*
 * Writes the ColorChecker section of an HTML report: a summary block, the a*b* error picture, the
 * white-balance, exposure and gamma lines, the tone-curve chart and the saturation. The picture
 * and the chart get names beside the picture from report.newFile. They are linked through linkPng
 * and linkSvg, so they reach disk only when the report is committed.
 */
#include "batch/reportwriters.h"

#include "charts/charts.h"
#include "colorchecker/colorcheck.h"

void plotColorChecker(Report& report, const char* name, const KvtColorChecker& cc)
{
    FILE* out = report.out();
    // Exposure and gamma are formatted once as text, then printed both in the summary and in their
    // own lines further down.
    const KvtToneCurveText tone = kvtToneCurveText(cc, 6);
    const char* exposure = tone.exposure.c_str();
    const char* gamma = tone.gamma.c_str();
    std::fprintf(out,
                 "<b>ColorChecker Evaluation Result</b><br><pre>Summary:<br>   Max. Delta C*ab = %f, Max. Delta E = "
                 "%f<br>   AWB: %f<br>   Exposure error: %s<br>   Gamma is %s<br>   Saturation is "
                 "%f<br><br><br></pre>",
                 cc.maxDeltaC, cc.maxDeltaE, cc.grayMaxDeltaC, exposure, gamma, cc.saturation);

    const std::string picture = report.newFile(name, ".color_error.png");
    // Offset 0 marks the patches from the first one on, at lightness 75, without the CCT curve.
    const cv::Mat errors = colorErrorPicture(cc, 0, 75, false);
    std::fprintf(out,
                 "<b>Color Accuracy</b>(Delta C*ab error)<br><pre>   Delta C*ab: (max = %f, mean = %f)<br>   Delta "
                 "E: (max = %f, mean = %f)<br></pre>",
                 cc.maxDeltaC, cc.meanDeltaC, cc.maxDeltaE, cc.meanDeltaE);
    report.linkPng(picture, errors, "<img src='%s' border='0'><br>");
    std::fprintf(out, "<pre>AWB Accuracy: %f<br></pre>", cc.grayMaxDeltaC);
    std::fprintf(out, "<pre>Exposure error: %s<br></pre>", exposure);
    std::fprintf(out, "<pre>Contrast(gamma): %s<br></pre>", gamma);

    const std::string chart = report.newFile(name, ".gamma.svg");
    // plotGamma is given the chart's file name. An empty SVG makes linkSvg leave the image tag out
    // and fail the line at commit.
    report.linkSvg(chart, plotGamma(640, 480, chart.c_str(), cc, 1.0f).svg,
                   "<br>Gamma Graph<br><img src='%s' border='0'>");
    std::fprintf(out, "<pre>Saturation: %f<br></pre>", cc.saturation);
}
