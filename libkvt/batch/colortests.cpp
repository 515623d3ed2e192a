/*
 * Holds the three ColorChecker tests. reportPatches prints the patch boxes found in the region.
 * reportColorChecker grades boxes, taken from the measurement for test 4 and otherwise found in
 * the region. reportSinglePatch grades one patch against a reference and links a colour-error
 * picture. Each writes nothing when its measurement fails.
 */
#include "batch/measurement.h"
#include "batch/reportwriters.h"

#include "colorchecker/colorcheck.h"
#include "colorchecker/labreference.h"
#include "colorchecker/patchfinder.h"
#include "colorchecker/singlepatch.h"

#include <cstdio>

void reportPatches(const Measurement& m, Report& report)
{
    cv::Rect region = m.region;
    cv::Mat patches;
    if (!kvtGetColorPatches(m.picture, region, patches))
        return;
    for (int row = 0; row < patches.rows; ++row)
        for (int col = 0; col < patches.cols; ++col) {
            const cv::Vec4w box = patches.at<cv::Vec4w>(row, col);
            // Boxes run together with no separator but '+': row 0, column 1 with box (10, 20, 30,
            // 40) gives "+0_1_10_20_30_40".
            std::fprintf(report.out(), "+%d_%d_%d_%d_%d_%d", row, col, box[0], box[1], box[2], box[3]);
        }
}

void reportColorChecker(const Measurement& m, Report& report)
{
    cv::Mat patches = m.patches;
    if (m.test != kTestColorChecker) {
        // Any other test finds its boxes inside the measurement's region.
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
    KvtColorChecker cc;
    if (!kvtCheckSFS(m.picture, m.region, m.targetType, &cc))
        return;
    FILE* out = report.out();
    // Only a patch index below 4 adds the saturation line.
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

    // L starts at 75 and goes with a and b to kvtGetCabValues, and all three then feed the
    // colour-error picture.
    float L = 75, a, b;
    kvtGetCabValues(cc.patchIndex, L, a, b);
    report.linkPng(report.newFile(m.picturePath, ".color_error.png"), colorErrorPicture(cc, cc.patchIndex, L, true),
                   "<img src='%s' border='0'><br>");
    std::fflush(out);
}
