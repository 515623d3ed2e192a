/*
 * Passes a measurement to the report writer for its test number. Two pairs of test numbers share a
 * writer, and kTestNothing writes nothing.
 */
#include "batch/measurement.h"

void runMeasurement(const Measurement& m, Report& report)
{
    switch (m.test) {
    case kTestPatches: reportPatches(m, report); break;
    case kTestUniformity: reportUniformity(m, report); break;
    case kTestLca: reportLca(m, report); break;
    case kTestColorChecker:
    case kTestFindAndCheckColor: reportColorChecker(m, report); break;
    case kTestNothing: break;
    case kTestSinglePatch: reportSinglePatch(m, report); break;
    case kTestMtf: reportMtf(m, report); break;
    case kTestHistogram: reportHistogram(m, report); break;
    case kTestSharpness: reportSharpness(m, report); break;
    case kTestNoise:
    case kTestNoise2: reportNoise(m, report); break;
    // An unknown test number still writes a line: the picture's width and height, such as
    // "640x480".
    default: std::fprintf(report.out(), "%dx%d\n", m.picture.cols, m.picture.rows);
    }
}
