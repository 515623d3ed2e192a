/*
 * Draws annotations straight into the caller's picture with OpenCV's primitives: white
 * anti-aliased segments, circle or square markers each with a dot at its centre and an optional
 * index label, red rectangles read from a four-channel matrix, and text. Marker colours carry an
 * alpha of 255 and segments the given alpha, which only four-channel pictures receive.
 */
#include "kvt/draw.h"

#include <string>

#include <opencv2/imgproc.hpp>

#include "kvt/matutil.h"

namespace {

enum class Marker { Circle, Square };

void drawMarkers(cv::Mat& picture, const std::vector<cv::Vec4f>& entries, Marker marker, bool labels,
                 const cv::Scalar& colour)
{
    for (const cv::Vec4f& e : entries) {
        const cv::Point centre(cvRound(e[0]), cvRound(e[1]));
        const int r = cvRound(e[2]);
        // The centre dot has radius 2 whatever the marker's size.
        cv::circle(picture, centre, 2, colour, 1, cv::LINE_8);
        if (marker == Marker::Circle)
            cv::circle(picture, centre, r, colour, 1, cv::LINE_8);
        else
            cv::rectangle(picture, centre - cv::Point(r, r), centre + cv::Point(r, r), colour, 1, cv::LINE_8);
        if (labels) {
            // int truncates, so index 4 is labelled 5.
            const std::string label = std::to_string(int(e[3] + 1));
            // The label starts to the right of the marker, half a radius below the centre: centre
            // (10, 10) and r 6 put it at (16, 13).
            drawText(picture, label.c_str(), float(centre.x + r), float(centre.y + r / 2),
                     cv::FONT_HERSHEY_SCRIPT_SIMPLEX, 0.3f, colour);
        }
    }
}

} // namespace

void drawLines(cv::Mat& picture, const std::vector<cv::Vec4i>& segments, int thickness, int alpha)
{
    for (const cv::Vec4i& s : segments)
        cv::line(picture, cv::Point(s[0], s[1]), cv::Point(s[2], s[3]), cv::Scalar(255, 255, 255, alpha), thickness,
                 cv::LINE_AA, 0);
}

void drawCircles(cv::Mat& picture, const std::vector<cv::Vec4f>& circles, bool labels, int blue, int green, int red)
{
    drawMarkers(picture, circles, Marker::Circle, labels, cv::Scalar(blue, green, red, 255));
}

void drawSquares(cv::Mat& picture, const std::vector<cv::Vec4f>& squares, bool labels, int blue, int green, int red)
{
    drawMarkers(picture, squares, Marker::Square, labels, cv::Scalar(blue, green, red, 255));
}

void drawPatches(cv::Mat& picture, const cv::Mat& rectangles)
{
    if (rectangles.dims != 2 || rectangles.channels() != 4)
        return;
    for (int c = 0; c < rectangles.cols; ++c) {
        for (int r = 0; r < rectangles.rows; ++r) {
            const cv::Point p1(int(getMatElement(rectangles, r, c, 0)), int(getMatElement(rectangles, r, c, 1)));
            const cv::Point p2(int(getMatElement(rectangles, r, c, 2)), int(getMatElement(rectangles, r, c, 3)));
            cv::rectangle(picture, p1, p2, cv::Scalar(0, 0, 255, 255), 1, cv::LINE_8);
        }
    }
}

void drawText(cv::Mat& picture, const char* text, float x, float y, int fontFace, float scale, const cv::Scalar& colour)
{
    if (!text)
        return;
    cv::putText(picture, text, cv::Point(int(x), int(y)), fontFace, scale, colour, 1, cv::LINE_8, false);
}
