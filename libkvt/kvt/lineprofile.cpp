/*
 * Extracts one row or column of a picture as per-colour level rows with their statistics, and
 * reduces long level rows to per-run extremes for drawing. kvtEnvelope and kvtEnvelopePositions
 * cut a line with the same runStart arithmetic, so their outputs pair index for index.
 */
#include "kvt/lineprofile.h"

#include <cstdint>

KvtLineProfile* kvtGetLineProfile(const cv::Mat& bgr, bool vertical, int x, int y, KvtLineProfile* profile)
{
    CV_Assert(bgr.depth() == CV_8U && (bgr.channels() == 3 || bgr.channels() == 4));
    cv::Mat line;
    if (vertical) {
        CV_Assert(x >= 0 && x < bgr.cols);
        // Transposing the column makes both directions a 1 x n row, so split gives planes in order
        // along the line.
        line = bgr.col(x).t();
    } else {
        CV_Assert(y >= 0 && y < bgr.rows);
        line = bgr.row(y).clone();
    }
    // Four planes, so a BGRA line splits too; the alpha plane is not used.
    cv::Mat planes[4];
    cv::split(line, planes);
    for (int c = 0; c < 3; ++c) {
        // BGR planes, stored red first.
        profile->level[c] = planes[2 - c];
        cv::Scalar mean, stddev;
        cv::meanStdDev(profile->level[c], mean, stddev);
        profile->mean[c] = mean[0];
        profile->stddev[c] = stddev[0];
    }
    return profile;
}

namespace {

bool keptWhole(int samples, int columns)
{
    // columns below 1 keeps the line whole, so runStart never divides by zero.
    return columns < 1 || samples <= 2 * columns;
}

// Run k of a line of n samples cut into `columns` runs: [start, end).
int runStart(int k, int samples, int columns)
{
    // Computed in 64 bits so that k * samples cannot overflow. For example, 10 samples in 3
    // columns give starts 0, 3, 6 and an end of 10.
    return int(int64_t(k) * samples / columns);
}

} // namespace

cv::Mat kvtEnvelope(const cv::Mat& levels, int columns)
{
    CV_Assert(levels.rows == 1 && levels.channels() == 1);
    if (keptWhole(levels.cols, columns)) {
        cv::Mat values;
        levels.convertTo(values, CV_32F);
        return values;
    }
    // The extremes are read where the levels lie: a long line is not
    // converted, nor copied, whole.
    cv::Mat kept(1, 2 * columns, CV_32F);
    for (int k = 0; k < columns; ++k) {
        const int start = runStart(k, levels.cols, columns), end = runStart(k + 1, levels.cols, columns);
        double lowest = 0, highest = 0;
        cv::Point low, high;
        cv::minMaxLoc(levels.colRange(start, end), &lowest, &highest, &low, &high);
        // Keeps the extremes in the order they occur along the run; a flat run, whose extremes
        // share a position, stores the low first.
        const bool lowFirst = low.x <= high.x;
        kept.at<float>(2 * k) = float(lowFirst ? lowest : highest);
        kept.at<float>(2 * k + 1) = float(lowFirst ? highest : lowest);
    }
    return kept;
}

cv::Mat kvtEnvelopePositions(int samples, int columns)
{
    if (keptWhole(samples, columns))
        return cv::Mat();
    cv::Mat x(1, 2 * columns, CV_32F);
    for (int k = 0; k < columns; ++k) {
        const int start = runStart(k, samples, columns), end = runStart(k + 1, samples, columns);
        x.at<float>(2 * k) = float(start);
        // The second place is the run's middle, so run [3, 6) is placed at 3 and 4.5.
        x.at<float>(2 * k + 1) = float(start + end) / 2;
    }
    return x;
}
