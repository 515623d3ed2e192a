#include "kvt/blockaverage.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

// The same levels as OpenCV's area average at a whole factor, exactly:
// sides it sums itself and ones it hands on, one to four channels and deep
// samples, rows and columns left over, and a region of a larger picture;
// random pixels put sums on every rounding case, the largest side summed
// reaches the top of 16 bits.
TEST(BlockAverage, sameAsOpenCvsAreaAverage)
{
    const struct {
        int w, h, type, side;
    } cases[] = {
        {3840, 2160, CV_8UC3, 3}, {1283, 725, CV_8UC3, 4}, {640, 361, CV_8UC1, 5}, {500, 300, CV_8UC4, 7},
        {131, 70, CV_8UC2, 3},    {97, 45, CV_8UC3, 16},   {120, 60, CV_8UC3, 17}, {640, 360, CV_8UC3, 2},
        {64, 48, CV_16UC3, 3},    {5, 4, CV_8UC3, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " type " << c.type << " side " << c.side);
        cv::Mat picture(c.h + 2, c.w + 3, c.type);
        cv::randu(picture, 0, c.type == CV_16UC3 ? 65536 : 256);
        const cv::Mat pixels = picture(cv::Rect(1, 2, c.w, c.h));
        cv::Mat blocks;
        kvtAverageBlocks(pixels, c.side, blocks);
        const cv::Size count(c.w / c.side, c.h / c.side);
        ASSERT_EQ(blocks.size(), count);
        if (count.empty())
            continue;
        cv::Mat want;
        cv::resize(pixels(cv::Rect(0, 0, count.width * c.side, count.height * c.side)), want, count, 0, 0,
                   cv::INTER_AREA);
        ASSERT_EQ(blocks.type(), c.type);
        EXPECT_EQ(cv::norm(blocks, want, cv::NORM_INF), 0);
    }
    cv::Mat white(32, 32, CV_8UC1, cv::Scalar(255)), blocks;
    kvtAverageBlocks(white, 16, blocks);
    EXPECT_EQ(cv::countNonZero(blocks != 255), 0);
}

// Blocks of one level each keep it; a block of two levels takes their mean.
TEST(BlockAverage, blocksOfKnownLevels)
{
    cv::Mat pixels(9, 12, CV_8UC3, cv::Scalar(10, 200, 255));
    pixels(cv::Rect(0, 0, 3, 3)).setTo(cv::Scalar(0, 0, 0));
    pixels(cv::Rect(3, 0, 3, 3)).setTo(cv::Scalar(30, 60, 90));
    pixels(cv::Rect(3, 0, 3, 1)).setTo(cv::Scalar(120, 150, 180)); // one row of three: mean 60, 90, 120
    cv::Mat blocks;
    kvtAverageBlocks(pixels, 3, blocks);
    ASSERT_EQ(blocks.size(), cv::Size(4, 3));
    EXPECT_EQ(blocks.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(blocks.at<cv::Vec3b>(0, 1), cv::Vec3b(60, 90, 120));
    EXPECT_EQ(blocks.at<cv::Vec3b>(2, 3), cv::Vec3b(10, 200, 255));
}
