/*
 * Counts the pixels of an 8-bit colour picture into 256 x 256 chroma histograms in YUV, HSV and
 * Lab and into a 256-bin saturation histogram, filling only those the caller asks for. Each colour
 * space is converted once per call, with HSV shared by both of its outputs. Every histogram is
 * cleared first, so counts never carry over between calls. kvtSaturationShares turns a saturation
 * histogram into percentages.
 */
#include "kvt/chromahist.h"

#include "kvt/hist.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

cv::Mat converted(const cv::Mat& bgr, int code)
{
    cv::Mat out;
    cv::cvtColor(bgr, out, code);
    return out;
}

// Adds one count per pixel to the cell (channel rowChannel, channel colChannel).
void countCells(const cv::Mat& picture, int rowChannel, int colChannel, cv::Mat& hist)
{
    // Converted 8-bit values index the flat matrix directly: U 10 and V 200 land in cell 10 * 256
    // + 200 = 2760.
    int* cells = hist.ptr<int>();
    for (int y = 0; y < picture.rows; ++y) {
        const cv::Vec3b* pixel = picture.ptr<cv::Vec3b>(y);
        for (int x = 0; x < picture.cols; ++x)
            ++cells[pixel[x][rowChannel] * kKvtChromaBins + pixel[x][colChannel]];
    }
}

void reset(cv::Mat& hist)
{
    hist.create(kKvtChromaBins, kKvtChromaBins, CV_32S);
    hist.setTo(0);
}

} // namespace

cv::Mat kvtNewChromaHist()
{
    return cv::Mat::zeros(kKvtChromaBins, kKvtChromaBins, CV_32S);
}

void kvtCountChroma(const cv::Mat& bgr, cv::Mat* uvHist, cv::Mat* hsHist, int* satHist, cv::Mat* abHist)
{
    CV_Assert(bgr.depth() == CV_8U && (bgr.channels() == 3 || bgr.channels() == 4));
    if (uvHist) {
        reset(*uvHist);
        countCells(converted(bgr, cv::COLOR_BGR2YUV), 1, 2, *uvHist);
    }
    if (hsHist || satHist) {
        const cv::Mat hsv = converted(bgr, cv::COLOR_BGR2HSV);
        if (hsHist) {
            reset(*hsHist);
            countCells(hsv, 0, 1, *hsHist);
        }
        if (satHist) {
            std::fill(satHist, satHist + kKvtChromaBins, 0);
            for (int y = 0; y < hsv.rows; ++y) {
                const cv::Vec3b* pixel = hsv.ptr<cv::Vec3b>(y);
                for (int x = 0; x < hsv.cols; ++x)
                    ++satHist[pixel[x][1]];
            }
        }
    }
    if (abHist) {
        reset(*abHist);
        countCells(converted(bgr, cv::COLOR_BGR2Lab), 2, 1, *abHist);
    }
}

KvtSaturationShares kvtSaturationShares(const int* satHist, double total, int highThreshold, int lowThreshold)
{
    KvtSaturationShares shares;
    // A total of 0 or less leaves both shares at 0; otherwise, with a high threshold of 200, 150
    // pixels at S 200 and above out of 1000 give 15.
    if (total > 0) {
        shares.high = 100.0 * kvtSumBins(satHist, kKvtChromaBins, highThreshold, kKvtChromaBins) / total;
        shares.low = 100.0 * kvtSumBins(satHist, kKvtChromaBins, 0, lowThreshold) / total;
    }
    return shares;
}
