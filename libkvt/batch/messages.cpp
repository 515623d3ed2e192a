#include "batch/messages.h"

#include "plugins/video/vidlet_abi.h"
#include "uniformity/uniformity.h"

namespace {

void printDetail(const BatchRun& run, const std::string& what)
{
    if (run.where.empty())
        std::fprintf(stderr, "%s\n", what.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", run.where.c_str(), what.c_str());
}

} // namespace

int wrongInput(const BatchRun& run, const std::string& what)
{
    std::fputs("Wrong input\n", stderr);
    printDetail(run, what);
    return 1;
}

int cannotOpenFile(const BatchRun& run, const std::string& path, const std::string& why)
{
    std::fprintf(stderr, "Cannot open file: %s\n", path.c_str());
    printDetail(run, why);
    return 1;
}

int cannotWrite(const BatchRun& run, const std::string& what)
{
    printDetail(run, what);
    return 1;
}

void printUsage(FILE* out)
{
    std::fprintf(out,
                 "usage: vantorel-batch REPORT TEST PICTURE [ARGUMENTS...]   one measurement\n"
                 "       vantorel-batch ARGUMENT-FILE                        a measurement on each line:\n"
                 "                                                           NAME REPORT TEST PICTURE [ARGUMENTS...]\n"
                 "       vantorel-batch --help                               this text\n"
                 "REPORT is an HTML file (\"\": standard output); TEST and its ARGUMENTS:\n"
                 "  1    [x y w h]             ColorChecker patch boxes\n"
                 "  2    [mode [cols [rows]]]  colour uniformity (mode 1: against the mean block; grid up to %dx%d)\n"
                 "  3                          lateral chromatic aberration of a dot chart\n"
                 "  4    BOXES                 ColorChecker grading of the boxes test 1 printed\n"
                 "  5                          nothing\n"
                 "  6    [x y w h type]        one patch against a reference (type 0 to 4)\n"
                 "  7    [x y w h]             slanted-edge MTF\n"
                 "  8                          exposure and histograms\n"
                 "  9                          sharpness\n"
                 "  10   [x y w h]             noise\n"
                 "  11                         noise of a whole picture that need not be flat\n"
                 "  100                        finds the ColorChecker and grades it\n"
                 "  other whole numbers        the picture's size\n"
                 "Pictures of more pixels than %s (default %lld) are refused.\n",
                 kKvtMaxUniformityGrid, kKvtMaxUniformityGrid, kPixelLimitVariable,
                 static_cast<long long>(VIDLET_DEFAULT_MAX_PIXELS));
}
