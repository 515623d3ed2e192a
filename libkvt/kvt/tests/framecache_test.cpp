/*
 * Tests KvtFrameCache, which runs a conversion function on a KvtFrame and keeps the result, so a
 * later call for the same frame returns it without converting again. The counted conversion bumps
 * a file-wide counter that each test resets first. The first test checks that a copy of the frame
 * hits the cache, while a change of layout, valid bits, view, type or pixels misses. The second
 * checks that a released frame is not mistaken for a new one.
 */
#include "kvt/framecache.h"

#include <gtest/gtest.h>

namespace {

int conversions = 0;

cv::Mat countedCopy(const KvtFrame& frame)
{
    ++conversions;
    return frame.mat.clone();
}

KvtFrame frameOf(cv::Mat pixels)
{
    KvtFrame frame;
    frame.rawType = KVT_RGB;
    frame.mat = pixels;
    return frame;
}

} // namespace

TEST(FrameCache, convertsAFrameOnceAndEveryOtherFrameAgain)
{
    conversions = 0;
    KvtFrameCache cache(countedCopy);
    KvtFrame frame = frameOf(cv::Mat(4, 6, CV_8UC3, cv::Scalar(1, 2, 3)));
    EXPECT_FALSE(cache.holds(frame));
    const cv::Mat first = cache.of(frame);
    // Copying a KvtFrame copies its cv::Mat header, which shares the pixel buffer, so the cache
    // must treat the copy as the same frame.
    const KvtFrame copy = frame; // the same pixels
    EXPECT_TRUE(cache.holds(copy));
    EXPECT_EQ(cache.of(copy).data, first.data);
    EXPECT_EQ(conversions, 1);

    struct Case {
        const char* what;
        void (*change)(KvtFrame&);
    };
    const Case cases[] = {
        {"another layout", [](KvtFrame& f) { f.rawType = KVT_RGBA; }},
        {"other valid bits", [](KvtFrame& f) { f.validBits = 10; }},
        {"the same buffer read narrower", [](KvtFrame& f) { f.mat = f.mat.colRange(0, 3); }},
        {"the same bytes read as another type", [](KvtFrame& f) { f.mat = f.mat.reshape(1); }},
        {"new pixels", [](KvtFrame& f) { f.mat = f.mat.clone(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the original frame and changes one thing, so exactly one
        // difference must cause the miss.
        KvtFrame other = frame;
        c.change(other);
        EXPECT_FALSE(cache.holds(other));
        const int before = conversions;
        cache.of(other);
        EXPECT_EQ(conversions, before + 1);
        // Converting the original again after each case makes it the frame last converted before
        // the next change is tried.
        cache.of(frame);
    }
}

TEST(FrameCache, aFrameLoadedWhereAReleasedOneLayIsConvertedAfresh)
{
    conversions = 0;
    KvtFrameCache cache(countedCopy);
    const uchar* firstPixels = nullptr;
    {
        KvtFrame released = frameOf(cv::Mat(8, 8, CV_8UC1, cv::Scalar(1)));
        firstPixels = released.mat.data;
        cache.of(released);
    }
    // The cache still holds the first buffer: a new frame cannot take its place.
    KvtFrame loaded = frameOf(cv::Mat(8, 8, CV_8UC1, cv::Scalar(2)));
    // A different address, the value 2 rather than 1 and a second conversion together show that
    // nothing stale was returned.
    EXPECT_NE(loaded.mat.data, firstPixels);
    EXPECT_EQ(cache.of(loaded).at<uchar>(0, 0), 2);
    EXPECT_EQ(conversions, 2);
}
