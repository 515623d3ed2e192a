/*
 * Builds the five histograms of an 8-bit BGR or BGRA picture in one pass over its pixels.
 * kvtCalcHist converts the picture to grey with cv::cvtColor and splits the rows into bands. Each
 * band is counted in parallel into its own integer tables, and the tables are then summed.
 * storeChannel turns each channel's counts into a float histogram row with its mean, standard
 * deviation, min and max. kvtAnalyzeHist reads the grey row of such a record for the exposure
 * shares.
 */
#include "kvt/hist.h"

#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <vector>

namespace {

using Counts = std::array<std::array<int64_t, 256>, KVT_HIST_CHANNELS>;

// The HSV saturation of an 8-bit pixel exactly as cv::cvtColor's
// COLOR_BGR2HSV computes it, so that one pass gives it with the other
// counts. The grey plane comes from cv::cvtColor itself, whose rounding
// depends on the OpenCV build.
constexpr int kSaturationShift = 12;

// of[v] is (255 << 12) / v rounded, and of[0] is 0 so that a black pixel has saturation 0 without
// a division. For example, hi 200 and lo 100 give of[200] = 5222 and (100 * 5222 + 2048) >> 12 =
// 127.
struct SaturationDivisors {
    int of[256];
    SaturationDivisors()
    {
        of[0] = 0;
        for (int v = 1; v < 256; ++v)
            of[v] = cv::saturate_cast<int>((255 << kSaturationShift) / double(v));
    }
};

void countRows(const cv::Mat& bgr, const cv::Mat& grey, int from, int to, Counts& counts)
{
    // Built once, on first use; the initialisation of a local static is thread-safe, so bands that
    // start together share one table.
    static const SaturationDivisors divisors;
    const int cn = bgr.channels();
    auto& red = counts[KVT_HIST_RED];
    auto& green = counts[KVT_HIST_GREEN];
    auto& blue = counts[KVT_HIST_BLUE];
    auto& greyCounts = counts[KVT_HIST_GRAY];
    auto& saturation = counts[KVT_HIST_SATURATION];
    for (int y = from; y < to; ++y) {
        const uchar* p = bgr.ptr<uchar>(y);
        const uchar* level = grey.ptr<uchar>(y);
        for (int x = 0; x < bgr.cols; ++x, p += cn) {
            const int b = p[0], g = p[1], r = p[2];
            ++blue[b];
            ++green[g];
            ++red[r];
            ++greyCounts[level[x]];
            const int hi = std::max(b, std::max(g, r));
            const int lo = std::min(b, std::min(g, r));
            ++saturation[((hi - lo) * divisors.of[hi] + (1 << (kSaturationShift - 1))) >> kSaturationShift];
        }
    }
}

// Histogram row and statistics of one channel from its exact counts.
void storeChannel(const std::array<int64_t, 256>& counts, int index, KvtHist* h)
{
    double n = 0, sum = 0;
    int lo = -1, hi = -1;
    h->hist[index] = cv::Mat(1, 256, CV_32F); // never into pixels a copy of the record shares
    for (int k = 0; k < 256; ++k) {
        h->hist[index].at<float>(0, k) = float(counts[k]);
        if (counts[k] == 0)
            continue;
        n += double(counts[k]);
        sum += double(counts[k]) * k;
        lo = lo < 0 ? k : lo;
        hi = k;
    }
    // The asserted non-empty picture puts every pixel into every channel, so n is above 0 and lo
    // is a real bin.
    const double mean = sum / n;
    double squares = 0;
    // Deviations from the exact mean are summed in a second pass; dividing by n gives the
    // population standard deviation.
    for (int k = lo; k <= hi; ++k)
        squares += double(counts[k]) * (k - mean) * (k - mean);
    h->mean[index] = float(mean);
    h->stddev[index] = float(std::sqrt(squares / n));
    h->min[index] = float(lo);
    h->max[index] = float(hi);
}

} // namespace

KvtHist* kvtCalcHist(const cv::Mat& bgr, KvtHist* h)
{
    CV_Assert(!bgr.empty() && bgr.depth() == CV_8U && (bgr.channels() == 3 || bgr.channels() == 4));
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    // Bands of rows counted in parallel, each into counts of its own.
    const int bands = std::min(bgr.rows, 4 * std::max(1, cv::getNumThreads()));
    std::vector<Counts> partial(size_t(bands), Counts {});
    // Band b covers rows rows * b / bands up to rows * (b + 1) / bands, computed in 64 bits. For
    // example, 10 rows in 4 bands give 0-2, 2-5, 5-7 and 7-10. Each band writes only its own
    // counts, so no locking is needed.
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        for (int band = range.start; band < range.end; ++band)
            countRows(bgr, grey, int(int64_t(bgr.rows) * band / bands), int(int64_t(bgr.rows) * (band + 1) / bands),
                      partial[size_t(band)]);
    });
    Counts total {};
    for (const Counts& counts : partial)
        for (int c = 0; c < KVT_HIST_CHANNELS; ++c)
            for (int k = 0; k < 256; ++k)
                total[c][k] += counts[c][k];
    for (int c = 0; c < KVT_HIST_CHANNELS; ++c)
        storeChannel(total[c], c, h);
    h->width = bgr.cols;
    h->height = bgr.rows;
    return h;
}

KvtHistStat* kvtAnalyzeHist(const KvtHist& h, KvtHistStat* stat)
{
    const cv::Mat& gray = h.hist[KVT_HIST_GRAY];
    CV_Assert(gray.type() == CV_32F && gray.total() == 256 && gray.isContinuous());
    const double pixels = double(h.width) * double(h.height);
    const float* bins = gray.ptr<float>();
    // The shares are fractions of width times height. For example, 20736 pixels in bins from the
    // threshold up, in a 1920 x 1080 picture, give 0.01.
    stat->overExposure = float(kvtSumBins(bins, 256, stat->overThreshold, 256) / pixels);
    stat->underExposure = float(kvtSumBins(bins, 256, 0, stat->underThreshold) / pixels);
    return stat;
}
