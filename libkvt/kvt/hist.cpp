#include "kvt/hist.h"

#include <opencv2/imgproc.hpp>

namespace {

void planeStatistics(const cv::Mat& plane, int index, KvtHist* h)
{
    const int channels[] = {0};
    const int bins[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::Mat column;
    cv::calcHist(&plane, 1, channels, cv::Mat(), column, 1, bins, ranges, true, false);
    h->hist[index] = column.t();

    cv::Scalar mean, stddev;
    cv::meanStdDev(plane, mean, stddev);
    double lo = 0, hi = 0;
    cv::minMaxLoc(plane, &lo, &hi);
    h->mean[index] = float(mean[0]);
    h->stddev[index] = float(stddev[0]);
    h->min[index] = float(lo);
    h->max[index] = float(hi);
}

} // namespace

KvtHist* kvtCalcHist(const cv::Mat& bgr, KvtHist* h)
{
    cv::Mat planes[3];
    cv::split(bgr, planes);
    planeStatistics(planes[2], KVT_HIST_RED, h);
    planeStatistics(planes[1], KVT_HIST_GREEN, h);
    planeStatistics(planes[0], KVT_HIST_BLUE, h);

    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    planeStatistics(gray, KVT_HIST_GRAY, h);

    cv::Mat hsv;
    cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV);
    cv::split(hsv, planes);
    planeStatistics(planes[1], KVT_HIST_SATURATION, h);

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
    stat->overExposure = float(kvtSumBins(bins, 256, stat->overThreshold, 256) / pixels);
    stat->underExposure = float(kvtSumBins(bins, 256, 0, stat->underThreshold) / pixels);
    return stat;
}
