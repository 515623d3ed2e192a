/*
 * Draws the a*b* error chart of a grading: each measured patch as a square, its reference as a
 * circle and a line from the circle to the square, then axes, labels and a legend on top.
 * planePoint maps a* and b* from -100..100 onto 0..200*scale pixels, and the shapes and axes share
 * it, so both must use the same scale.
 */
#include "colorchecker/chartpainters.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <vector>

#include "colorchecker/labreference.h"
#include "kvt/draw.h"

namespace {

// b* is flipped so that +100 lands at the top; with scale 2, (0, 0) maps to (200, 200), where the
// axes cross.
cv::Point2f planePoint(double a, double b, float scale)
{
    return cv::Point2f(float((a + 100.0) * scale), float((100.0 - b) * scale));
}

void drawAxesAndTexts(cv::Mat& img, float L, float s)
{
    const cv::Scalar black(0, 0, 0, 255);
    const int mid = int(100 * s);
    const int full = int(200 * s);
    cv::line(img, cv::Point(0, mid), cv::Point(full, mid), black, 1, cv::LINE_4);
    cv::line(img, cv::Point(mid, 0), cv::Point(mid, full), black, 1, cv::LINE_4);

    // L only appears in the title, cut to a whole number.
    char title[128];
    std::snprintf(title, sizeof title, "Delta C*ab Error(L=%d)", int(L));
    struct Label {
        const char* text;
        float x, y, scale;
    };
    const Label labels[] = {
        {"a*", 200 * s - 70, 100 * s - 10, 1.0f},
        {"-100", 0, 100 * s + 16, 0.8f},
        {"100", 200 * s - 28, 100 * s + 16, 0.8f},
        {"b*", 100 * s + 10, 30, 1.0f},
        {"100", 100 * s - 32, 16, 0.8f},
        {"-100", 100 * s - 40, 200 * s - 4, 0.8f},
        {title, 30, 50, 1.0f},
        {"Captured value", 55, 71, 0.8f},
        {"Reference value", 55, 85, 0.8f},
    };
    for (const Label& label : labels)
        drawText(img, label.text, label.x, label.y, cv::FONT_HERSHEY_PLAIN, label.scale, black);

    // The legend markers sit left of the two legend labels, sized like the chart's squares and
    // circles.
    std::vector<cv::Vec4f> square {cv::Vec4f(40.0f, 66.1f, 1.6f * s, 0.0f)};
    drawSquares(img, square, false, 0, 0, 0);
    std::vector<cv::Vec4f> circle {cv::Vec4f(40.0f, 80.1f, 1.8f * s, 0.0f)};
    drawCircles(img, circle, false, 255, 255, 255);
}

} // namespace

void kvtMarkLabColorPosition(cv::Mat& img, const cv::Mat& lab, int offset, float L, float scale)
{
    CV_Assert(lab.empty() || lab.type() == CV_32FC3);
    std::vector<cv::Vec4f> captured;
    std::vector<cv::Vec4f> references;
    std::vector<cv::Vec4i> errors;
    for (int i = 0; i < lab.rows; ++i) {
        const auto* measured = lab.ptr<cv::Vec3f>(i);
        for (int j = 0; j < lab.cols; ++j) {
            // Patch k of the reference table: with offset 18 and a 1 x 6 lab the row reads patches
            // 18 to 23. Any cell falling outside 0 to 23 is skipped.
            const int k = offset + i * lab.cols + j;
            if (k < 0 || k >= kColorCheckerPatches)
                continue;
            const cv::Point2f ref = planePoint(lab_GretagMacbeth[k][1], lab_GretagMacbeth[k][2], scale);
            const cv::Point2f cap = planePoint(measured[j][1], measured[j][2], scale);
            captured.emplace_back(cap.x, cap.y, 1.6f * scale, float(k));
            references.emplace_back(ref.x, ref.y, 1.8f * scale, float(k));
            errors.emplace_back(cvRound(ref.x), cvRound(ref.y), cvRound(cap.x), cvRound(cap.y));
        }
    }
    drawSquares(img, captured, false, 0, 0, 0);
    drawCircles(img, references, true, 255, 255, 255);
    drawLines(img, errors, 1, 255);
    // The decoration goes last so the axes and texts stay readable over the markers.
    drawAxesAndTexts(img, L, scale);
}
