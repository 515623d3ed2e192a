/*
 * Tests the aberration check on synthetic charts whose colour planes are dot grids shifted by
 * known whole pixels. Incomplete grids and unusable pictures must fail with both figures reset.
 * The log hook must name the planes in blue, green, red order and fall silent once cleared.
 * getResultMat must sort scattered dots into cells and refuse anything but one dot per cell.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "distortion/circlegrid.h"
#include "distortion/lca.h"
#include "kvt/log.h"
#include "kvt/tests/logcapture.h"

namespace {

// Dot centres fall at 80 to 400 in x and 80 to 320 in y, so a 480 x 400 plane leaves one pitch of
// margin on every side.
constexpr int kRows = 4, kCols = 5, kPitch = 80;

// One plane of a chart of dark dots on a light ground, every dot moved by
// (dx, dy); the dot at (skipRow, skipCol) is left out.
cv::Mat dotPlane(int radius, int dx, int dy, int skipRow = -1, int skipCol = -1)
{
    // The ground is 220 and the dots 35, so the dots lie far below the plane's mean and turn white
    // under the inverse threshold at mean minus 10.
    cv::Mat plane((kRows + 1) * kPitch, (kCols + 1) * kPitch, CV_8UC1, cv::Scalar(220));
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col)
            if (row != skipRow || col != skipCol)
                cv::circle(plane, cv::Point(kPitch + col * kPitch + dx, kPitch + row * kPitch + dy), radius,
                           cv::Scalar(35), cv::FILLED, cv::LINE_AA);
    return plane;
}

cv::Mat chart(const cv::Mat& blue, const cv::Mat& green, const cv::Mat& red)
{
    cv::Mat bgr;
    cv::merge(std::vector<cv::Mat> {blue, green, red}, bgr);
    return bgr;
}

} // namespace

TEST(CheckLCA, MeasuresRedAndBlueDisplacementsFromGreen)
{
    // Several radii are tried, since the refinement's template discs follow the mean radius.
    for (int radius : {10, 15, 22}) {
        SCOPED_TRACE("radius " + std::to_string(radius));
        // Red 3 px to the right, blue 2 px down: per cell 3 and 2 px.
        KvtLCA lca;
        // Sentinels of -1 show that a success overwrites both figures.
        lca.maxD = lca.meanD = -1;
        ASSERT_NE(kvtCheckLCA(chart(dotPlane(radius, 0, 2), dotPlane(radius, 0, 0), dotPlane(radius, 3, 0)), &lca), 0);
        // The tolerance is half a pixel, as the refined centres are whole pixels.
        EXPECT_NEAR(lca.maxD, 3.0, 0.5);
        EXPECT_NEAR(lca.meanD, 2.5, 0.5);

        // Identical planes give zero displacement in every cell.
        ASSERT_NE(kvtCheckLCA(chart(dotPlane(radius, 0, 0), dotPlane(radius, 0, 0), dotPlane(radius, 0, 0)), &lca), 0);
        EXPECT_LE(lca.maxD, 0.5);
    }
}

TEST(CheckLCA, IncompleteOrMissingGridsFailWithZeroes)
{
    const int r = 15;
    const cv::Mat flat(dotPlane(r, 0, 0).size(), CV_8UC1, cv::Scalar(220));
    const struct {
        const char* name;
        cv::Mat picture;
    } cases[] = {
        {"a red dot missing", chart(dotPlane(r, 0, 2), dotPlane(r, 0, 0), dotPlane(r, 3, 0, 1, 2))},
        {"a missing corner dot in green", chart(dotPlane(r, 0, 0), dotPlane(r, 0, 0, 0, 0), dotPlane(r, 0, 0))},
        {"blue without dots", chart(flat, dotPlane(r, 0, 0), dotPlane(r, 0, 0))},
        {"grey picture", dotPlane(r, 0, 0)},
        {"empty picture", cv::Mat()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KvtLCA lca;
        // Non-zero sentinels show that the failure path resets both figures.
        lca.maxD = lca.meanD = 7;
        EXPECT_EQ(kvtCheckLCA(c.picture, &lca), 0);
        EXPECT_EQ(lca.maxD, 0);
        EXPECT_EQ(lca.meanD, 0);
    }
}

TEST(CheckLCA, LogNamesEachPlaneByItsColour)
{
    const cv::Mat plane = dotPlane(15, 0, 0);
    capturedLog().clear();
    // Each log call checks the hook for null first, so setting and then clearing it here turns
    // logging on for one check only.
    kvtLog = captureLog;
    KvtLCA lca;
    kvtCheckLCA(chart(plane, plane, plane), &lca);
    kvtLog = nullptr;
    const size_t b = capturedLog().find("detect circles on B\n"), g = capturedLog().find("detect circles on G\n"),
                 r = capturedLog().find("detect circles on R\n");
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(g, std::string::npos);
    ASSERT_NE(r, std::string::npos);
    // Planes are searched in channel order 0, 1, 2, named B, G, R.
    EXPECT_LT(b, g);
    EXPECT_LT(g, r);
    // There are 4 x 5 = 20 dots, with x centres from 80 to 400 in steps of kPitch.
    EXPECT_NE(capturedLog().find("size=20\n"), std::string::npos);
    EXPECT_NE(capturedLog().find("xmin=80, xmax=400, xstep=80\n"), std::string::npos);

    capturedLog().clear();
    kvtCheckLCA(chart(plane, plane, plane), &lca);
    EXPECT_TRUE(capturedLog().empty()) << "nothing is written once the hook is cleared";
}

TEST(ResultMat, ArrangesDotsIntoCellsWhateverTheirOrder)
{
    // Two rows of four columns listed so that no two neighbours in the list
    // are neighbouring columns, with a pixel of jitter.
    const std::vector<cv::Vec4f> circles = {
        {260, 100, 15, 0}, {100, 101, 15, 0}, {260, 180, 15, 0}, {100, 179, 15, 0},
        {340, 100, 15, 0}, {180, 99, 15, 0},  {341, 180, 15, 0}, {180, 180, 15, 0},
    };
    const cv::Mat grid = getResultMat(circles);
    ASSERT_EQ(grid.type(), CV_16UC2);
    // cv::Size takes the width first: four columns, two rows.
    ASSERT_EQ(grid.size(), cv::Size(4, 2));
    // Each cell keeps its dot's own coordinates, jitter included, so row 0 holds both y 101 and y
    // 99.
    EXPECT_EQ(grid.at<cv::Vec2w>(0, 0), cv::Vec2w(100, 101));
    EXPECT_EQ(grid.at<cv::Vec2w>(0, 1), cv::Vec2w(180, 99));
    EXPECT_EQ(grid.at<cv::Vec2w>(1, 3), cv::Vec2w(341, 180));
}

TEST(ResultMat, RejectsWhatIsNotOneDotPerCell)
{
    const struct {
        const char* name;
        std::vector<cv::Vec4f> circles;
    } cases[] = {
        {"none", {}},
        {"a hole", {{100, 100, 9, 0}, {180, 100, 9, 0}, {100, 180, 9, 0}}},
        {"two in a cell, one empty", {{100, 100, 9, 0}, {180, 100, 9, 0}, {100, 180, 9, 0}, {104, 184, 9, 0}}},
        {"outside the 16-bit range", {{-100, 100, 9, 0}}},
    };
    // Each case must yield an empty matrix rather than a partial grid.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(getResultMat(c.circles).empty());
    }
}
