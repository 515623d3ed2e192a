/*
 * Measures how evenly a picture's colour is spread: it averages the picture over a grid of equal
 * blocks and takes each block's distance to a reference. kvtCheckColorUniformity runs the steps in
 * order. chooseGrid fixes and checks the grid, blockValues averages each block (converting colour
 * to L*a*b*), referenceOf picks the centre block or the mean, and distanceOf compares each block
 * with it. Every step that can throw runs before *out is written, so a refused call leaves the
 * record untouched.
 */
#include "uniformity/uniformity.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The grid used when the picture's width/height lies within 0.001 of ratio.
struct AutomaticGrid {
    float ratio; // columns / rows of the picture
    int cols, rows;
};

// Chosen so that blocks come out square on the common camera formats.
const AutomaticGrid kAutomaticGrids[] = {{4.0f / 3.0f, 20, 15}, {1.5f, 24, 16}, {16.0f / 9.0f, 32, 18}};
const cv::Size kOtherRatioGrid(20, 15);

cv::Size automaticGrid(const cv::Size& picture)
{
    // An empty picture gets the fallback grid, which chooseGrid then refuses because its 20
    // columns exceed 0.
    if (picture.height <= 0)
        return kOtherRatioGrid;
    const float ratio = float(picture.width) / float(picture.height);
    for (const AutomaticGrid& g : kAutomaticGrids)
        if (std::abs(ratio - g.ratio) < 0.001f)
            return {g.cols, g.rows};
    return kOtherRatioGrid;
}

cv::Size chooseGrid(const cv::Mat& img, int cols, int rows)
{
    // A count of 0 or less in either position makes both counts automatic.
    const cv::Size grid = (cols > 0 && rows > 0) ? cv::Size(cols, rows) : automaticGrid(img.size());
    // The cap is checked first, so an over-large grid gives StsOutOfRange even on a small picture.
    if (grid.width > kKvtMaxUniformityGrid || grid.height > kKvtMaxUniformityGrid)
        CV_Error(cv::Error::StsOutOfRange,
                 cv::format("the uniformity grid has more than %d blocks across or down", kKvtMaxUniformityGrid));
    if (grid.width > img.cols || grid.height > img.rows)
        CV_Error(cv::Error::StsBadSize, "the uniformity grid is finer than the picture: some blocks would be empty");
    return grid;
}

// Block means: CV_32F for one channel, L*a*b* (CV_32FC3) for colour.
cv::Mat blockValues(const cv::Mat& img, const cv::Size& grid)
{
    // Integer division: pixels right of and below the last whole block are never read.
    const int bw = img.cols / grid.width, bh = img.rows / grid.height;
    const bool single = img.channels() == 1;
    cv::Mat values(grid, single ? CV_32F : CV_32FC3);
    for (int i = 0; i < grid.height; ++i)
        for (int j = 0; j < grid.width; ++j) {
            const cv::Scalar m = cv::mean(img(cv::Rect(j * bw, i * bh, bw, bh)));
            if (single)
                values.at<float>(i, j) = float(m[0]);
            else
                values.at<cv::Vec3f>(i, j) = cv::Vec3f(float(m[0] / 255), float(m[1] / 255), float(m[2] / 255));
        }
    if (!single)
        cv::cvtColor(values, values, cv::COLOR_BGR2Lab);
    return values;
}

cv::Vec3f referenceOf(const cv::Mat& values, int refMode)
{
    if (refMode == KVT_REF_MEAN) {
        // Every block weighs the same; for one channel cv::mean fills only m[0], so the a* and b*
        // slots come back 0.
        const cv::Scalar m = cv::mean(values);
        return {float(m[0]), float(m[1]), float(m[2])};
    }
    // Any mode other than KVT_REF_MEAN lands here.
    const int i = values.rows / 2, j = values.cols / 2;
    if (values.channels() == 1)
        return {values.at<float>(i, j), 0, 0};
    return values.at<cv::Vec3f>(i, j);
}

double distanceOf(const cv::Mat& values, int i, int j, const cv::Vec3f& ref)
{
    if (values.channels() == 1)
        return std::abs(double(values.at<float>(i, j)) - ref[0]);
    // Only chroma counts: L* (brightness fall-off) is left out.
    const cv::Vec3f& lab = values.at<cv::Vec3f>(i, j);
    // e.g. a block at (12, -9) against a reference at (0, 0) is 15 apart.
    return std::hypot(double(lab[1]) - ref[1], double(lab[2]) - ref[2]);
}

} // namespace

KvtColorUniformity* kvtCheckColorUniformity(const cv::Mat& img, KvtColorUniformity* out, int refMode, int cols,
                                            int rows)
{
    const cv::Size grid = chooseGrid(img, cols, rows);
    const cv::Mat values = blockValues(img, grid);
    const cv::Vec3f ref = referenceOf(values, refMode);

    cv::Mat distance(grid, CV_32F);
    double sum = 0, largest = 0;
    for (int i = 0; i < grid.height; ++i)
        for (int j = 0; j < grid.width; ++j) {
            const double d = distanceOf(values, i, j, ref);
            distance.at<float>(i, j) = float(d);
            sum += d;
            largest = std::max(largest, d);
        }

    // Written only after every step has succeeded; the grid is at most 128 each way, so the
    // int16_t casts hold.
    out->cols = int16_t(grid.width);
    out->rows = int16_t(grid.height);
    out->maxD = float(largest);
    out->meanD = float(sum / (double(grid.width) * grid.height));
    out->distance = distance;
    out->refMode = refMode;
    for (int c = 0; c < 3; ++c)
        out->ref[c] = ref[c];
    return out;
}
