/*
 * Prints the mean and standard deviation of the first three channels of a noise record as one HTML
 * block. It prints nothing when either record holds fewer than three values.
 */
#include "batch/reportwriters.h"

#include "sharpness/noise.h"

void printNoise(FILE* out, const char* /*name*/, const KvtNoise& noise)
{
    if (noise.mean.total() < 3 || noise.stddev.total() < 3)
        return;
    // Both records are read by index with at<double>, so they must hold doubles.
    const auto mean = [&](int c) { return noise.mean.at<double>(c); };
    const auto stddev = [&](int c) { return noise.stddev.at<double>(c); };
    std::fprintf(out,
                 "<b>Noise Result</b><br><pre> Summary:<br>   Mean: (%.2f, %.2f, %.2f)   StdDev: (%.2f, %.2f, "
                 "%.2f)</pre>",
                 mean(0), mean(1), mean(2), stddev(0), stddev(1), stddev(2));
}
