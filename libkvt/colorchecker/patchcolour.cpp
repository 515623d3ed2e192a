/*
 * Measures the patches of an 8-bit BGR picture and turns the means into L*a*b* distances against
 * the reference table. checkedBoxes validates every box up front, and the measuring functions then
 * walk the same boxes in row-major order. kvtLabOfMeans converts the means to L*a*b*,
 * getColorDistance and getSaturation pair each cell with reference patch offset + i * cols + j,
 * and kvtSetDistanceRange folds a distance matrix into the record's six error fields.
 */
#include "colorchecker/patchcolour.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "colorchecker/labreference.h"
#include "kvt/matutil.h"

namespace {

// Blue, green and red weights of COLOR_BGR2GRAY.
constexpr double kGreyWeights[3] = {0.114, 0.587, 0.299};

void requireBgr8(const cv::Mat& img)
{
    if (img.type() != CV_8UC3)
        CV_Error(cv::Error::StsBadArg, "ColorChecker needs an 8-bit 3-channel picture, got " + getMatTypeString(img));
}

void requireInside(const cv::Mat& img, const cv::Rect& box, const std::string& what)
{
    const cv::Rect picture(0, 0, img.cols, img.rows);
    // The intersection differs from the box whenever any part lies outside, so a box overlapping
    // the edge is refused as well as one wholly outside.
    if (box.empty() || (box & picture) != box)
        CV_Error(cv::Error::StsBadArg,
                 cv::format("ColorChecker %s (%d, %d, %d, %d) is empty or outside the %dx%d picture", what.c_str(),
                            box.x, box.y, box.x + box.width, box.y + box.height, img.cols, img.rows));
}

cv::Vec3d meanInside(const cv::Mat& img, const cv::Rect& box)
{
    // cv::mean yields four channels; the fourth is zero for a three-channel picture and is
    // dropped.
    const cv::Scalar m = cv::mean(img(box));
    return cv::Vec3d(m[0], m[1], m[2]);
}

void referenceRange(const cv::Mat& lab, int offset)
{
    // The last cell must still be a chart patch: a 1 x 6 matrix at offset 18 ends at patch 23,
    // while at offset 19 it would need a 25th and throws.
    if (offset < 0 || offset + int(lab.total()) > kColorCheckerPatches)
        CV_Error(cv::Error::StsOutOfRange,
                 cv::format("ColorChecker has no reference patches %d to %d", offset, offset + int(lab.total()) - 1));
}

} // namespace

// Every box of the matrix, row by row, all checked before any is measured,
// so that a bad one leaves nothing half measured.
std::vector<cv::Rect> checkedBoxes(const cv::Mat& img, const cv::Mat& patches)
{
    requireBgr8(img);
    if (patches.type() != CV_16UC4)
        CV_Error(cv::Error::StsBadArg,
                 "ColorChecker patch boxes must be 16-bit (x0, y0, x1, y1), got " + getMatTypeString(patches));
    std::vector<cv::Rect> boxes;
    for (int i = 0; i < patches.rows; ++i)
        for (int j = 0; j < patches.cols; ++j) {
            const cv::Vec4w b = patches.at<cv::Vec4w>(i, j);
            // x1 below x0 stays a negative width, so it is refused as empty.
            const cv::Rect box(b[0], b[1], b[2] - b[0], b[3] - b[1]);
            requireInside(img, box, cv::format("patch (%d, %d) box", i, j));
            boxes.push_back(box);
        }
    return boxes;
}

cv::Mat kvtMeasurePatchMeans(const cv::Mat& img, const cv::Mat& patches)
{
    // boxes is in the same row-major order as the loops below, so the iterator stays in step with
    // (i, j).
    const std::vector<cv::Rect> boxes = checkedBoxes(img, patches);
    cv::Mat means(patches.rows, patches.cols, CV_64FC3);
    auto box = boxes.begin();
    for (int i = 0; i < patches.rows; ++i)
        for (int j = 0; j < patches.cols; ++j)
            means.at<cv::Vec3d>(i, j) = meanInside(img, *box++);
    return means;
}

cv::Mat kvtMeasurePatchGreyDeviations(const cv::Mat& img, const cv::Mat& patches)
{
    const std::vector<cv::Rect> boxes = checkedBoxes(img, patches);
    const cv::Matx13d weights(kGreyWeights[0], kGreyWeights[1], kGreyWeights[2]);
    cv::Mat deviations(patches.rows, patches.cols, CV_64F);
    auto box = boxes.begin();
    for (int i = 0; i < patches.rows; ++i)
        for (int j = 0; j < patches.cols; ++j) {
            cv::Mat colours, grey;
            // The colours are converted to double before the weighting so the grey of each pixel
            // keeps its fraction.
            img(*box++).convertTo(colours, CV_64F);
            // A 1 x 3 matrix turns each three-channel pixel into one weighted sum, the same grey
            // kvtGreyOfMean gives for a mean.
            cv::transform(colours, grey, weights);
            cv::Scalar mean, deviation;
            cv::meanStdDev(grey, mean, deviation);
            deviations.at<double>(i, j) = deviation[0];
        }
    return deviations;
}

cv::Mat kvtMeasureRegionMean(const cv::Mat& img, const cv::Rect& region)
{
    requireBgr8(img);
    requireInside(img, region, "region");
    return cv::Mat(1, 1, CV_64FC3, cv::Scalar(meanInside(img, region)));
}

cv::Mat kvtLabOfMeans(const cv::Mat& means, int fullScale)
{
    cv::Mat unit;
    // The means are scaled into 0 to 1, the range cvtColor expects for float input; with fullScale
    // 255 a mean of 255 becomes 1.
    means.convertTo(unit, CV_32F, 1.0 / fullScale);
    cv::Mat lab;
    cv::cvtColor(unit, lab, cv::COLOR_BGR2Lab);
    return lab;
}

double kvtGreyOfMean(const cv::Vec3d& mean)
{
    return kGreyWeights[0] * mean[0] + kGreyWeights[1] * mean[1] + kGreyWeights[2] * mean[2];
}

void getColorDistance(const cv::Mat& lab, int offset, cv::Mat& distance)
{
    referenceRange(lab, offset);
    distance.create(lab.size(), CV_32FC3);
    for (int i = 0; i < lab.rows; ++i)
        for (int j = 0; j < lab.cols; ++j) {
            const cv::Vec3f m = lab.at<cv::Vec3f>(i, j);
            const float* ref = lab_GretagMacbeth[offset + i * lab.cols + j];
            const float dL = m[0] - ref[0], da = m[1] - ref[1], db = m[2] - ref[2];
            const float chroma2 = da * da + db * db;
            // Channel 0 is Delta C*ab and channel 1 Delta E*ab; da = 3, db = 4, dL = 12 gives (5,
            // 13, 0).
            distance.at<cv::Vec3f>(i, j) = cv::Vec3f(std::sqrt(chroma2), std::sqrt(chroma2 + dL * dL), 0.0f);
        }
}

cv::Mat getSaturation(const cv::Mat& lab, int offset)
{
    referenceRange(lab, offset);
    cv::Mat sat(lab.size(), CV_32FC2);
    for (int i = 0; i < lab.rows; ++i)
        for (int j = 0; j < lab.cols; ++j)
            sat.at<cv::Vec2f>(i, j)
                = cv::Vec2f(COLOR_CF(lab.ptr<float>(i, j)), COLOR_CF(lab_GretagMacbeth[offset + i * lab.cols + j]));
    return sat;
}

void kvtSetDistanceRange(const cv::Mat& distance, KvtColorChecker* cc)
{
    // Means over all patches per channel: channel 0 gives the mean Delta C*ab and channel 1 the
    // mean Delta E*ab; the zero third channel is not read.
    const cv::Scalar mean = cv::mean(distance);
    cc->meanDeltaC = float(mean[0]);
    cc->meanDeltaE = float(mean[1]);
    cv::Mat plane;
    double lo, hi;
    // minMaxLoc needs one channel, so each plane is extracted before its extremes are taken.
    cv::extractChannel(distance, plane, 0);
    cv::minMaxLoc(plane, &lo, &hi);
    cc->minDeltaC = float(lo);
    cc->maxDeltaC = float(hi);
    cv::extractChannel(distance, plane, 1);
    cv::minMaxLoc(plane, &lo, &hi);
    cc->minDeltaE = float(lo);
    cc->maxDeltaE = float(hi);
}
