/*
 * Measures lateral chromatic aberration by finding the dot grid separately in the blue, green and
 * red planes. Each red and blue dot is then compared with the green dot of the same cell.
 * planeGrid runs the coarse detector, the refinement and the grid arrangement in that order, each
 * on the previous one's circles.
 */
#include "distortion/lca.h"

#include "distortion/circlegrid.h"
#include "kvt/log.h"

#include <algorithm>
#include <cmath>

namespace {

cv::Mat planeGrid(const cv::Mat& plane, const char* name)
{
    if (kvtLog)
        kvtLog("detect circles on %s\n", name);
    std::vector<cv::Vec4f> circles;
    getCirclesV1(plane, circles);
    getCirclesV3(plane, circles);
    return getResultMat(circles);
}

float distance(const cv::Vec2w& a, const cv::Vec2w& b)
{
    // The unsigned coordinates are widened to double before subtracting, so a difference can go
    // negative.
    return float(std::hypot(double(a[0]) - b[0], double(a[1]) - b[1]));
}

} // namespace

int kvtCheckLCA(const cv::Mat& image, KvtLCA* lca)
{
    if (!lca)
        return 0;
    *lca = KvtLCA();
    if (image.empty() || image.depth() != CV_8U || image.channels() < 3)
        return 0;
    std::vector<cv::Mat> planes;
    cv::split(image, planes);
    const cv::Mat blue = planeGrid(planes[0], "B");
    const cv::Mat green = planeGrid(planes[1], "G");
    const cv::Mat red = planeGrid(planes[2], "R");
    if (green.empty() || blue.size() != green.size() || red.size() != green.size())
        return 0;

    float maxD = 0;
    double sum = 0;
    for (int row = 0; row < green.rows; ++row)
        for (int col = 0; col < green.cols; ++col) {
            const cv::Vec2w g = green.at<cv::Vec2w>(row, col);
            for (const cv::Mat* other : {&red, &blue}) {
                const float d = distance(g, other->at<cv::Vec2w>(row, col));
                maxD = std::max(maxD, d);
                sum += d;
            }
        }
    lca->maxD = maxD;
    // There are two distances per cell. Red 3 px right and blue 2 px down give (3 + 2) / 2 = 2.5
    // in every cell.
    lca->meanD = float(sum / (2.0 * green.total()));
    return 1;
}
