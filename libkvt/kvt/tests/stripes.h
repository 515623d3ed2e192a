#pragma once

// Pictures of vertical stripes, each of one BGR colour and a number of
// columns: every level count of such a picture is known beforehand.

#include <opencv2/core.hpp>

#include <vector>

struct Stripe {
    cv::Vec3b bgr;
    int cols;
};

inline cv::Mat stripes(int rows, const std::vector<Stripe>& list)
{
    int cols = 0;
    for (const Stripe& s : list)
        cols += s.cols;
    cv::Mat picture(rows, cols, CV_8UC3);
    int x = 0;
    for (const Stripe& s : list) {
        picture.colRange(x, x + s.cols).setTo(cv::Scalar(s.bgr[0], s.bgr[1], s.bgr[2]));
        x += s.cols;
    }
    return picture;
}
