// The patch finder on charts drawn from their reference values, and its line
// steps on hand-made segments.

#include "colorchecker/gridlines.h"
#include "colorchecker/patchfinder.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "renderedchart.h"

namespace {

struct FinderCase {
    const char* name;
    cv::Size picture;
    cv::Rect area; // where the chart is drawn
    int margin; // surround taken into the region round the frame
    bool blurAndNoise;
};

cv::Mat chartPicture(const FinderCase& c, const renderedchart::Layout& layout)
{
    cv::Mat picture = renderedchart::draw(c.picture, layout, renderedchart::referenceCodes());
    if (c.blurAndNoise) {
        cv::GaussianBlur(picture, picture, cv::Size(), 1.5);
        cv::Mat noise(picture.size(), CV_16SC3);
        cv::RNG rng(15);
        rng.fill(noise, cv::RNG::NORMAL, 0, 2);
        cv::Mat noisy;
        picture.convertTo(noisy, CV_16SC3);
        noisy += noise;
        noisy.convertTo(picture, CV_8UC3);
    }
    return picture;
}

TEST(PatchFinder, findsEveryPatchOfTheChart)
{
    const FinderCase cases[] = {
        {"plain", {1000, 700}, {50, 50, 900, 600}, 0, false},
        {"noise and blur", {1000, 700}, {50, 50, 900, 600}, 0, true},
        {"with surround", {1000, 700}, {50, 50, 900, 600}, 30, false},
        {"large, far from the origin", {6000, 4000}, {2500, 1700, 3040, 2080}, 0, false},
    };
    for (const FinderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const renderedchart::Layout layout = renderedchart::layoutIn(c.area);
        const cv::Mat picture = chartPicture(c, layout);
        cv::Rect roi = c.picture.width > 1000
            ? c.area
            : layout.frame + cv::Size(2 * c.margin, 2 * c.margin) - cv::Point(c.margin, c.margin);
        cv::Mat patches;
        ASSERT_EQ(kvtGetColorPatches(picture, roi, patches), 1);
        ASSERT_EQ(patches.type(), CV_16UC4);
        ASSERT_EQ(patches.size(), cv::Size(6, 4));
        for (int k = 0; k < renderedchart::kPatches; ++k) {
            const cv::Vec4w b = patches.at<cv::Vec4w>(k / 6, k % 6);
            const cv::Rect box(cv::Point(b[0], b[1]), cv::Point(b[2], b[3]));
            const cv::Rect& truth = layout.patches[k];
            EXPECT_EQ(box & truth, box) << "patch " << k << ": box " << box << " true patch " << truth;
            // Well inside, yet not a sliver.
            EXPECT_GT(box.area(), truth.area() / 10) << "patch " << k << ": box " << box;
        }
    }
}

TEST(PatchFinder, refusesRegionsWithoutAFullChart)
{
    const renderedchart::Layout layout = renderedchart::layoutIn({50, 50, 900, 600});
    const cv::Mat picture = renderedchart::draw({1000, 700}, layout, renderedchart::referenceCodes());
    const cv::Rect& row2 = layout.patches[12];
    const cv::Rect& row3 = layout.patches[18];
    struct Case {
        const char* name;
        cv::Rect roi;
    };
    const Case cases[] = {
        {"uniform surround", {0, 0, 1000, 45}},
        // Down to the middle of the gap under the third row: four boundaries.
        {"three patch rows", {layout.frame.x, layout.frame.y, layout.frame.width, (row2.br().y + row3.y) / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat patches(1, 1, CV_8UC1, cv::Scalar(7));
        const uchar* before = patches.data;
        cv::Rect roi = c.roi;
        EXPECT_EQ(kvtGetColorPatches(picture, roi, patches), 0);
        EXPECT_EQ(patches.data, before);
        EXPECT_EQ(patches.at<uchar>(0, 0), 7);
    }
}

TEST(PatchFinderLines, onlyNearlyAxisParallelSegmentsStay)
{
    struct Case {
        cv::Vec4i segment;
        size_t horizontal, vertical; // kept
    };
    const Case cases[] = {
        {{0, 0, 45, 1}, 0, 0}, // 45 times as long as high: too steep
        {{0, 0, 46, 1}, 1, 0},  {{0, 0, 1, 45}, 0, 0}, {{0, 0, 1, 46}, 0, 1}, {{0, 3, 80, 3}, 1, 0}, // no slope at all
        {{0, 0, 10, 10}, 0, 0}, // as wide as high: counted vertical, then dropped
        {{5, 5, 5, 5}, 0, 0}, // no length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segment);
        KvtLines horizontal, vertical;
        kvtSplitSegments({c.segment}, horizontal, vertical);
        kvtKeepStraightLines(horizontal, vertical);
        EXPECT_EQ(horizontal.size(), c.horizontal);
        EXPECT_EQ(vertical.size(), c.vertical);
    }
}

TEST(PatchFinderLines, duplicatesWithinNinePixelsAreFused)
{
    struct Case {
        int apart;
        KvtLines horizontal, vertical; // after fusing
    };
    const Case cases[] = {
        {9, {{0, 104, 130, 104}}, {{104, 0, 104, 130}}},
        // Not fused; the lists come back last first.
        {10, {{70, 110, 130, 110}, {0, 100, 60, 100}}, {{110, 70, 110, 130}, {100, 0, 100, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apart);
        const int d = c.apart;
        KvtLines horizontal {{0, 100, 60, 100}, {70, 100 + d, 130, 100 + d}};
        KvtLines vertical {{100, 0, 100, 60}, {100 + d, 70, 100 + d, 130}};
        kvtFuseDuplicateLines(horizontal, vertical);
        EXPECT_EQ(horizontal, c.horizontal);
        EXPECT_EQ(vertical, c.vertical);
    }
}

TEST(PatchFinderLines, closeLinesCollapseIntoOneBoundary)
{
    // Spacing threshold int(int(400 / 7) * 0.8) = 45: 100, 105 and 110 are
    // each close to the one before and end up as one line.
    KvtLines horizontal {{0, 300, 9, 300}, {0, 0, 9, 0},     {0, 105, 9, 105}, {0, 400, 9, 400},
                         {0, 100, 9, 100}, {0, 200, 9, 200}, {0, 110, 9, 110}};
    KvtLines vertical {{40, 0, 40, 9}, {0, 0, 0, 9}};
    removeInvalidLines(horizontal, vertical);
    const KvtLines expected {{0, 0, 9, 0}, {0, 106, 9, 106}, {0, 200, 9, 200}, {0, 300, 9, 300}, {0, 400, 9, 400}};
    EXPECT_EQ(horizontal, expected);
    EXPECT_EQ(vertical, (KvtLines {{0, 0, 0, 9}, {40, 0, 40, 9}}));

    KvtLines none;
    const KvtLines unsorted = vertical = {{40, 0, 40, 9}, {0, 0, 0, 9}};
    removeInvalidLines(none, vertical);
    EXPECT_EQ(vertical, unsorted);
}

TEST(PatchFinderLines, cellsBecomeInsetBoxesInThePicture)
{
    // 7 horizontal and 5 vertical lines: cells 70 wide and 60 high.
    KvtLines horizontal, vertical;
    for (int j = 0; j < 7; ++j)
        horizontal.push_back({0, 60 * j, 280, 60 * j});
    for (int i = 0; i < 5; ++i)
        vertical.push_back({70 * i, 0, 70 * i, 360});

    const cv::Mat boxes = kvtPatchBoxes(horizontal, vertical, 1.0f, {0, 0});
    ASSERT_EQ(boxes.size(), cv::Size(4, 6));
    // Inset by 70 / 3.5 = 20 left and right and by 60 / 3 = 20 top and bottom.
    EXPECT_EQ(boxes.at<cv::Vec4w>(0, 0), cv::Vec4w(20, 20, 50, 40));
    EXPECT_EQ(boxes.at<cv::Vec4w>(5, 3), cv::Vec4w(230, 320, 260, 340));

    // From a working picture at a third of the size whose origin is (1000, 500).
    const cv::Mat mapped = kvtPatchBoxes(horizontal, vertical, 0.3f, {1000, 500});
    EXPECT_EQ(mapped.at<cv::Vec4w>(0, 0), cv::Vec4w(1067, 567, 1167, 633));
}

} // namespace
