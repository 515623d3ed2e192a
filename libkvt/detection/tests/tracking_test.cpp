#include "detection/detection.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

// Uniform noise: unrelated 20 x 20 patches score about 0.5, far from a match.
cv::Mat texture()
{
    cv::Mat grey(240, 320, CV_8UC1);
    cv::RNG(5).fill(grey, cv::RNG::UNIFORM, 0, 256);
    return grey;
}

// The picture moved by (dx, dy), the uncovered edge left black.
cv::Mat moved(const cv::Mat& grey, int dx, int dy)
{
    cv::Mat out;
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, dx, 0, 1, dy);
    cv::warpAffine(grey, out, shift, grey.size());
    return out;
}

} // namespace

TEST(TrackObject, FindsTheTemplateWhereItMoved)
{
    const cv::Mat before = texture();
    const cv::Rect previous(100, 100, 20, 20);
    const cv::Mat templ = before(previous).clone();
    cv::Rect found;
    ASSERT_TRUE(kvtTrackObject(moved(before, 7, -5), templ, previous, found));
    EXPECT_EQ(found, cv::Rect(107, 95, 20, 20));
}

TEST(TrackObject, SearchWindowIsClippedAtTheCorner)
{
    // From (5, 5, 20, 20) the window would start at (-15, -15): it starts at
    // (0, 0) and still finds the object moved into the corner.
    const cv::Mat before = texture();
    const cv::Mat templ = before(cv::Rect(5, 5, 20, 20)).clone();
    cv::Rect found;
    ASSERT_TRUE(kvtTrackObject(moved(before, -5, -5), templ, cv::Rect(5, 5, 20, 20), found));
    EXPECT_EQ(found, cv::Rect(0, 0, 20, 20));
}

TEST(TrackObject, NothingFoundClearsTheResult)
{
    const cv::Mat before = texture();
    const cv::Rect previous(100, 100, 20, 20);
    const cv::Mat templ = before(previous).clone();
    cv::Mat bgr;
    cv::cvtColor(before, bgr, cv::COLOR_GRAY2BGR);

    cv::Rect found(1, 2, 3, 4);
    EXPECT_FALSE(kvtTrackObject(moved(before, 25, 0), templ, previous, found)); // beyond the window
    EXPECT_EQ(found, cv::Rect());
    found = cv::Rect(1, 2, 3, 4);
    EXPECT_FALSE(kvtTrackObject(bgr, templ, previous, found));
    EXPECT_EQ(found, cv::Rect());

    found = cv::Rect(1, 2, 3, 4);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(kvtTrackObject(before, templ, cv::Rect(1000, 1000, 20, 20), found)); // no window left
    EXPECT_NE(testing::internal::GetCapturedStderr().find("kvtTrackObject@"), std::string::npos);
    EXPECT_EQ(found, cv::Rect());
}
