#include "batch/measurement.h"
#include "batch/reportwriters.h"

#include "colorchecker/colorcheck.h"
#include "colorchecker/labreference.h"
#include "colorchecker/patchfinder.h"
#include "colorchecker/singlepatch.h"

#include <cstdio>
#include <sstream>

namespace {

constexpr int kChartRows = 4;
constexpr int kChartColumns = 6;

// Boxes as test 1 prints them: "+row_column_x0_y0_x1_y1" per patch. Tokens
// that do not read as six numbers, or name a cell outside the 4 x 6 chart,
// are skipped; cells no token names stay zero.
cv::Mat readPatches(const std::string& text)
{
    cv::Mat boxes = cv::Mat::zeros(kChartRows, kChartColumns, CV_16UC4);
    std::stringstream tokens(text);
    for (std::string token; std::getline(tokens, token, '+');) {
        int row, col, x0, y0, x1, y1;
        char end;
        if (std::sscanf(token.c_str(), "%d_%d_%d_%d_%d_%d%c", &row, &col, &x0, &y0, &x1, &y1, &end) != 6)
            continue;
        if (row < 0 || row >= kChartRows || col < 0 || col >= kChartColumns)
            continue;
        boxes.at<cv::Vec4w>(row, col) = cv::Vec4w(cv::saturate_cast<ushort>(x0), cv::saturate_cast<ushort>(y0),
                                                  cv::saturate_cast<ushort>(x1), cv::saturate_cast<ushort>(y1));
    }
    return boxes;
}

} // namespace

void reportPatches(const Measurement& m, Report& report)
{
    cv::Rect region = m.region;
    cv::Mat patches;
    if (!kvtGetColorPatches(m.picture, region, patches))
        return;
    for (int row = 0; row < patches.rows; ++row)
        for (int col = 0; col < patches.cols; ++col) {
            const cv::Vec4w box = patches.at<cv::Vec4w>(row, col);
            std::fprintf(report.out(), "+%d_%d_%d_%d_%d_%d", row, col, box[0], box[1], box[2], box[3]);
        }
}

void reportColorChecker(const Measurement& m, Report& report)
{
    cv::Mat patches;
    if (m.test == kTestColorChecker) {
        patches = readPatches(m.patches);
    } else {
        cv::Rect whole = m.region;
        if (!kvtGetColorPatches(m.picture, whole, patches))
            return;
    }
    KvtColorChecker cc;
    if (kvtCheckColor(m.picture, patches, &cc))
        plotColorChecker(report, m.picturePath.c_str(), cc);
}

void reportSinglePatch(const Measurement& m, Report& report)
{
    const int type = m.numbers.empty() ? 0 : m.numbers[0];
    KvtColorChecker cc;
    if (!kvtCheckSFS(m.picture, m.region, type, &cc))
        return;
    FILE* out = report.out();
    if (cc.patchIndex < 4)
        std::fprintf(out,
                     "<b>SFS Evaluation Result</b><br><pre>Summary on <b>%s</b>:<br>   Delta C*ab = %f, Delta E = "
                     "%f<br>   Saturation is %f<br><br><br></pre>",
                     htmlEscape(kvtGetSFSName(cc.patchIndex)).c_str(), cc.maxDeltaC, cc.maxDeltaE, cc.saturation);
    else
        std::fprintf(out,
                     "<b>SFS Evaluation Result</b><br><pre>Summary on <b>%s</b>:<br>   Delta C*ab = %f, Delta E = "
                     "%f<br><br><br></pre>",
                     htmlEscape(kvtGetSFSName(cc.patchIndex)).c_str(), cc.maxDeltaC, cc.maxDeltaE);

    float L = 75, a, b;
    kvtGetCabValues(cc.patchIndex, L, a, b);
    report.linkPng(report.newFile(m.picturePath, ".color_error.png"), colorErrorPicture(cc, cc.patchIndex, L, true),
                   "<img src='%s' border='0'><br>");
    std::fflush(out);
}
