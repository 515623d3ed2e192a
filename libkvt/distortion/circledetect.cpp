#include "distortion/circlegrid.h"

#include "kvt/log.h"

#include <opencv2/imgproc.hpp>

namespace {

// Low enough that dots of radius 10 px gather enough votes on the blurred
// edge picture; a clean grid of such dots gets about 30 to 40.
constexpr int kAccumulatorThreshold = 30;

} // namespace

void getCirclesV1(const cv::Mat& plane, std::vector<cv::Vec4f>& circles)
{
    const double m = cv::mean(plane)[0];
    if (kvtLog)
        kvtLog("mean is %d\n", int(m));
    cv::Mat edges;
    cv::threshold(plane, edges, m - 10, 255, cv::THRESH_BINARY);
    cv::Canny(edges, edges, m - 20, m + 20, 3);
    cv::GaussianBlur(edges, edges, cv::Size(7, 7), 2.0);
    std::vector<cv::Vec3f> found;
    cv::HoughCircles(edges, found, cv::HOUGH_GRADIENT, 2.0, 50, 100, kAccumulatorThreshold, 5, 26);
    circles.clear();
    for (const cv::Vec3f& c : found)
        circles.emplace_back(c[0], c[1], c[2], 0.f);
}
