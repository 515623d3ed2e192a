/*
 * Moves each dot found on a grey plane to the disc size and position that best match the plane's
 * dark pixels. The plane is thresholded once and seven template discs around the dots' mean radius
 * are drawn once. Each dot then tries every disc at a 10 x 10 grid of offsets, scored by
 * matchScore. A dot with no placement scoring above 0 is dropped.
 */
#include "distortion/circlegrid.h"

#include "kvt/log.h"

#include <opencv2/imgproc.hpp>

namespace {

// Best candidate so far; a score of 0 means no candidate scored.
struct Placement {
    int score = 0;
    int x = 0;
    int y = 0;
    int radius = 0;
};

// Pixels of the n x n window centred on (cx, cy) that equal the template;
// 0 when the window reaches past any edge of the plane.
int matchScore(const cv::Mat& dark, const cv::Mat& disc, int cx, int cy, int centre)
{
    const cv::Rect window(cx - centre, cy - centre, disc.cols, disc.rows);
    // The intersection equals the window only when the window lies wholly inside the plane.
    if ((window & cv::Rect(0, 0, dark.cols, dark.rows)) != window)
        return 0;
    cv::Mat same;
    cv::compare(dark(window), disc, same, cv::CMP_EQ);
    return cv::countNonZero(same);
}

} // namespace

void getCirclesV3(const cv::Mat& plane, std::vector<cv::Vec4f>& circles)
{
    // Also keeps the mean radius below from dividing by zero.
    if (circles.empty())
        return;
    const double m = cv::mean(plane)[0];
    if (kvtLog)
        kvtLog("mean is %d\n", int(m));
    // The dots are dark: invert so that they are 255 like the template discs.
    cv::Mat dark;
    cv::threshold(plane, dark, m - 10, 255, cv::THRESH_BINARY_INV);

    double meanRadius = 0;
    for (const cv::Vec4f& c : circles)
        meanRadius += c[2];
    meanRadius /= double(circles.size());
    // With a mean radius of 10, n = 25 and centre = 12, and the discs have radii 8 to 14.
    const int n = int(2 * meanRadius + 5);
    const int centre = int(meanRadius + 2);

    std::vector<cv::Mat> discs;
    std::vector<int> radii;
    for (int j = -2; j <= 4; ++j) {
        const int radius = std::max(1, cvRound(meanRadius + j));
        cv::Mat disc = cv::Mat::zeros(n, n, CV_8UC1);
        cv::circle(disc, cv::Point(centre, centre), radius, cv::Scalar(255), cv::FILLED);
        discs.push_back(disc);
        radii.push_back(radius);
    }

    std::vector<cv::Vec4f> refined;
    for (const cv::Vec4f& c : circles) {
        Placement best;
        for (size_t k = 0; k < discs.size(); ++k)
            for (int dy = -5; dy <= 4; ++dy)
                for (int dx = -5; dx <= 4; ++dx) {
                    const int x = int(c[0]) + dx, y = int(c[1]) + dy;
                    const int score = matchScore(dark, discs[k], x, y, centre);
                    // Ties go to the later candidate: the larger disc first, then the larger dy,
                    // then the larger dx.
                    if (score > 0 && score >= best.score)
                        best = {score, x, y, radii[k]};
                }
        if (kvtLog)
            kvtLog("maxD = %d, old=(%dx%dx%d), new=(%dx%dx%d)\n", best.score, int(c[0]), int(c[1]), int(c[2]), best.x,
                   best.y, best.radius);
        if (best.score > 0)
            refined.emplace_back(float(best.x), float(best.y), float(best.radius), c[3]);
    }
    circles.swap(refined);
}
