/*
 * Runs one measurement chosen by test number and writes any result to the report's stream. Tests
 * 3, 9, 10 and 11 print only when their check succeeds, and test 5 prints nothing. Any number
 * without a case prints the picture's size.
 */
#include "batch/measurement.h"

#include "batch/reportwriters.h"
#include "distortion/lca.h"
#include "sharpness/noise.h"
#include "sharpness/sharpness.h"

#include <opencv2/imgproc.hpp>

void runMeasurement(const Measurement& m, Report& report)
{
    FILE* out = report.out();
    switch (m.test) {
    case kTestLca: {
        KvtLCA lca;
        if (kvtCheckLCA(m.picture, &lca))
            std::fprintf(out, "LCA: maxD=%f, meanD=%f\n", lca.maxD, lca.meanD);
        break;
    }
    case kTestNothing: break;
    case kTestSharpness: {
        // The measurement takes one channel: the grey of the picture.
        cv::Mat grey;
        cv::cvtColor(m.picture, grey, cv::COLOR_BGR2GRAY);
        KvtSharpness sharpness;
        if (kvtCheckSharpness(grey, &sharpness, 0))
            std::fprintf(out, "<b>Sharpness Result</b><br><pre> Summary:<br>   Mean: %.2f, Max: %d<br></pre>",
                         sharpness.meanSquare, int(sharpness.maxLaplacian));
        break;
    }
    case kTestNoise: {
        KvtNoise noise;
        // Test 10 measures only the region's pixels; test 11 gets the whole picture with the
        // region passed beside it.
        if (kvtCheckNoise(m.picture(m.region), &noise))
            printNoise(out, m.picturePath.c_str(), noise);
        break;
    }
    case kTestNoise2: {
        KvtNoise noise;
        if (kvtCheckNoise2(m.picture, m.region, &noise))
            printNoise(out, m.picturePath.c_str(), noise);
        break;
    }
    // A 640 x 480 picture, for example, gives "640x480".
    default: std::fprintf(out, "%dx%d\n", m.picture.cols, m.picture.rows);
    }
}
