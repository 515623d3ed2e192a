#include "batch/zelkmain.h"

#include "batch/measurement.h"
#include "batch/normalapp.h"
#include "kvt/log.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <exception>

namespace {

int wrongInput()
{
    std::puts("Wrong input");
    return 1;
}

} // namespace

int normal_app(int argc, char** argv)
{
    BatchRun run;
    return normal_app(argc, argv, run);
}

int normal_app(int argc, char** argv, BatchRun& run)
{
    if (argc < 4 || !argv)
        return wrongInput();
    try {
        Measurement m;
        m.picturePath = argv[3];
        m.picture = cv::imread(m.picturePath, cv::IMREAD_COLOR);
        if (m.picture.empty()) {
            std::printf("Cannot open file: %s\n", argv[3]);
            return 1;
        }
        m.test = readNumber(argv[2]);
        if (!parseTestArguments(std::vector<std::string>(argv + 4, argv + argc), m))
            return wrongInput();
        Report report(argv[1], run);
        runMeasurement(m, report);
        return 0;
    } catch (const cv::Exception& e) {
        kvtReportException(__func__, __LINE__, e.what());
    } catch (const std::exception& e) {
        kvtReportException(__func__, __LINE__, e.what());
    }
    return 1;
}
