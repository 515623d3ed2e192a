/*
 * Chart and picture helpers shared by the report writers: one series plotted at 640x480, and the
 * a*b* error picture of a ColorChecker.
 */
#include "batch/reportwriters.h"

#include "charts/charts.h"
#include "colorchecker/chartpainters.h"
#include "colorchecker/colorcheck.h"

Plotter::SvgInfo plotReportSeries(const std::string& title, const cv::Mat& m, const char* seriesTitle,
                                  const cv::Mat& xAxis)
{
    Plotter plotter(title.c_str(), 640, 480, 1.0f);
    plotMat(plotter, m, seriesTitle, 1, xAxis);
    return plotter.exec();
}

cv::Mat colorErrorPicture(const KvtColorChecker& cc, int offset, float L, bool withCctCurve)
{
    cv::Mat picture;
    // The a*b* plane is drawn first. The optional CCT curve and then the colour marks are drawn
    // over it, so this order keeps the marks on top.
    kvtGenerateCabPic(picture, L, 210, 3);
    if (withCctCurve)
        kvtGenerateCctCurve(picture, 255, 3);
    kvtMarkLabColorPosition(picture, cc.lab, offset, L, 3);
    return picture;
}
