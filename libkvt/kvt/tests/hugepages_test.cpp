// Large matrices on huge-page mappings behave as any matrix: every byte is
// theirs, copies are independent, views share, and matrices made before the
// switch are still freed by their own allocator.
#include <cstdint>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "kvt/hugepages.h"

namespace {

bool onHugePageBoundary(const cv::Mat& m)
{
    return reinterpret_cast<uintptr_t>(m.data) % (uintptr_t(2) << 20) == 0;
}

TEST(HugePages, LargeMatricesAreWholeAndSmallOnesUsual)
{
    cv::Mat before(2160, 3840, CV_8UC3, cv::Scalar(1, 2, 3));
    kvtUseHugePages();
    kvtUseHugePages();

    // A 4K BGR frame, an odd size and a 16-bit one: all written and read to the last byte.
    for (const cv::Size size : {cv::Size(3840, 2160), cv::Size(4097, 1023), cv::Size(1920, 1081)}) {
        cv::Mat frame(size, size.width == 1920 ? CV_16UC3 : CV_8UC3);
        ASSERT_GE(frame.total() * frame.elemSize(), kvtHugePageMinBytes);
        EXPECT_TRUE(onHugePageBoundary(frame));
        cv::randu(frame, 0, 200);
        cv::Mat copy = frame.clone();
        EXPECT_TRUE(onHugePageBoundary(copy));
        EXPECT_EQ(cv::norm(frame, copy, cv::NORM_INF), 0);
        const cv::Scalar copied = cv::sum(copy);
        frame.setTo(cv::Scalar::all(7));
        EXPECT_EQ(cv::sum(copy), copied);
        // The last pixels belong to the matrix too.
        const cv::Rect corner(size.width - 3, size.height - 2, 3, 2);
        frame(corner).setTo(cv::Scalar::all(9));
        EXPECT_EQ(cv::norm(frame(corner), cv::NORM_INF), 9);
        EXPECT_EQ(cv::norm(frame(cv::Rect(0, 0, 4, 4)), cv::NORM_INF), 7);
    }

    cv::Mat small(10, 10, CV_8UC1, cv::Scalar(5));
    EXPECT_EQ(cv::sum(small)[0], 500);
    // External pixels stay where they are.
    uchar pixels[4] = {1, 2, 3, 4};
    cv::Mat wrapped(2, 2, CV_8UC1, pixels);
    EXPECT_EQ(wrapped.data, pixels);

    EXPECT_EQ(before.at<cv::Vec3b>(2159, 3839), cv::Vec3b(1, 2, 3));
    before.release();
}

// A freed frame's mapping is kept for the next frame of its size, and given
// back when asked; small matrices are never kept.
TEST(HugePages, KeptMappingsAreReusedAndReleased)
{
    kvtUseHugePages();
    kvtReleaseKeptPages();
    EXPECT_EQ(kvtKeptPageBytes(), 0u);

    const uchar* first = nullptr;
    {
        cv::Mat frame(2160, 3840, CV_8UC3);
        first = frame.data;
        cv::Mat small(10, 10, CV_8UC1);
    }
    EXPECT_GE(kvtKeptPageBytes(), size_t(2160) * 3840 * 3);
    {
        cv::Mat again(2160, 3840, CV_8UC3);
        EXPECT_EQ(again.data, first) << "the kept mapping is reused";
        EXPECT_EQ(kvtKeptPageBytes(), 0u);
    }
    kvtReleaseKeptPages();
    EXPECT_EQ(kvtKeptPageBytes(), 0u);
    cv::Mat after(2160, 3840, CV_8UC3, cv::Scalar(4, 5, 6));
    EXPECT_EQ(after.at<cv::Vec3b>(2159, 3839), cv::Vec3b(4, 5, 6)) << "fresh mappings still work";
}

} // namespace
