#pragma once

#include "batch/report.h"

#include <string>
#include <vector>

#include <opencv2/core.hpp>

// One line of the batch driver, checked and ready to run.
struct Measurement {
    int test = 0;
    std::string picturePath;
    cv::Mat picture; // 8-bit BGR
    cv::Rect region; // inside the picture; the whole of it when none was given
    int referenceMode = 0; // test 2
    cv::Size grid; // test 2: columns x rows; 0 x 0 from the aspect ratio
    int targetType = 0; // test 6
    cv::Mat patches; // test 4: 4 x 6 boxes (x0, y0, x1, y1), CV_16UC4, every one inside the picture
};

// The batch tests by number.
enum BatchTest {
    kTestPatches = 1,
    kTestUniformity = 2,
    kTestLca = 3,
    kTestColorChecker = 4,
    kTestNothing = 5,
    kTestSinglePatch = 6,
    kTestMtf = 7,
    kTestHistogram = 8,
    kTestSharpness = 9,
    kTestNoise = 10,
    kTestNoise2 = 11,
    kTestFindAndCheckColor = 100,
};

// A test number: decimal digits and nothing else, held to the range of int.
bool readTestNumber(const std::string& text, int& test);

// A whole decimal number, sign allowed, and nothing else; held to the range
// of int.
bool readWholeNumber(const std::string& text, int& value);

// Reads the test's arguments into m; false, with why, naming the token,
// when they are wrong: not whole numbers, given only in part, a region with
// nothing of the picture in it, a grid finer than the picture or than a chart
// shows, a negative target type, or boxes that are missing, not boxes, or
// not all inside the picture. Arguments a test does not read are ignored.
bool parseTestArguments(const std::vector<std::string>& args, Measurement& m, std::string& why);

// Runs the measurement and writes its result to the report; a measurement
// that finds nothing writes nothing. OpenCV errors reach the caller.
void runMeasurement(const Measurement& m, Report& report);

// The tests of the ColorChecker (colortests.cpp).
void reportPatches(const Measurement& m, Report& report);
void reportColorChecker(const Measurement& m, Report& report);
void reportSinglePatch(const Measurement& m, Report& report);
// The other measurements (measuretests.cpp).
void reportUniformity(const Measurement& m, Report& report);
void reportLca(const Measurement& m, Report& report);
void reportMtf(const Measurement& m, Report& report);
void reportHistogram(const Measurement& m, Report& report);
void reportSharpness(const Measurement& m, Report& report);
void reportNoise(const Measurement& m, Report& report);
