// The chart functions against the recording double of the plotting plug-in,
// which answers every run with a transcript of the command lines and the data
// points it was handed.

#include "charts/charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "plot/tests/transcript.h"

namespace {

using transcript::Lines;

// The transcript from the first line that starts with "cmd <first>", without
// the closing "set output".
Lines runFrom(const Plotter::SvgInfo& info, const std::string& first)
{
    // The rfind(prefix, 0) == 0 test is a prefix match. If no line matches, start is end and the
    // result is empty.
    Lines all = transcript::lines(info.svg);
    auto start
        = std::find_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind("cmd " + first, 0) == 0; });
    Lines out(start, all.end());
    // Dropping the closing set output lets the expectations end at the chart's own last command.
    if (!out.empty() && out.back() == "cmd set output")
        out.pop_back();
    return out;
}

cv::Mat row(std::initializer_list<float> values)
{
    // Copying (true) makes the matrix own its data after the temporary vector is gone; reshape(1,
    // 1) turns the n by 1 column into one row.
    return cv::Mat(std::vector<float>(values), true).reshape(1, 1);
}

cv::Mat column(std::initializer_list<float> values)
{
    return cv::Mat(std::vector<float>(values), true);
}

TEST(Charts, barsOneBoxPerValueColouredByIndex)
{
    // Each data line is "data 3 index value colour", where the colour is index + 1 for lc
    // variable. The apostrophe in the series title is doubled inside gnuplot quotes. The 0..10
    // range is set before the plot and autoscaling is restored after it.
    const Plotter::SvgInfo info = plotBars(640, 300, {1.5f, 2.0f, 0.25f}, "Delta E", 0, 10, 0.8f, "it's");
    const Lines expected = {
        "cmd set title 'Delta E'",
        "cmd set boxwidth 0.8",
        "cmd set style fill solid",
        "cmd set yrange [0:10]",
        "cmd plot '-' using 1:2:3 title 'it''s' with boxes lc variable",
        "data 3 0 1.5 1",
        "data 3 1 2 2",
        "data 3 2 0.25 3",
        "end",
        "cmd set autoscale y",
    };
    EXPECT_EQ(runFrom(info, "set title"), expected);

    // With no title, no series title and a 0..0 range, no title, yrange or autoscale lines appear
    // and the plot ends with notitle.
    const Plotter::SvgInfo bare = plotBars(640, 300, {4.0f}, nullptr, 0, 0, 0.5f, nullptr);
    const Lines expectedBare = {
        "cmd set boxwidth 0.5",
        "cmd set style fill solid",
        "cmd plot '-' using 1:2:3 with boxes lc variable notitle",
        "data 3 0 4 1",
        "end",
    };
    EXPECT_EQ(runFrom(bare, "set boxwidth"), expectedBare);
}

TEST(Charts, noBarsNoRun)
{
    // The first run leaves its commands in plotter.cmds. The empty call must leave them as they
    // were, so no run happened.
    plotBars(100, 100, {1.0f}, "before", 0, 0, 1.0f, nullptr);
    const std::vector<std::string> lastRun = plotter.cmds;
    const Plotter::SvgInfo info = plotBars(100, 100, {}, "t", 0, 10, 1.0f, "s");
    // An empty value list gives a default SvgInfo: empty svg and zero fields.
    EXPECT_TRUE(info.svg.empty());
    EXPECT_EQ(info.plotRight, 0);
    EXPECT_EQ(info.yMax, 0);
    EXPECT_EQ(info.canvasTop, 0);
    EXPECT_EQ(plotter.cmds, lastRun);
}

TEST(Charts, seriesPointsAndTheirXValues)
{
    // Only the first channel (7 and 9) may appear among the points; 100 and 200 must not.
    cv::Mat twoChannels(1, 2, CV_16UC2);
    twoChannels.at<cv::Vec2w>(0, 0) = {7, 100};
    twoChannels.at<cv::Vec2w>(0, 1) = {9, 200};
    struct Case {
        const char* name;
        cv::Mat m, xAxis;
        Lines data;
    };
    // Matrices with no rows or no columns give no points whatever x axis comes with them. A column
    // uses its x axis only if the axis has at least as many rows. A row uses its x axis only if
    // the axis has the same width.
    const Case cases[] = {
        {"one by one", cv::Mat(1, 1, CV_64F, cv::Scalar(2.5)), cv::Mat(), {"data 2 0 2.5"}},
        {"empty", cv::Mat(), cv::Mat(), {}},
        {"no rows", cv::Mat(0, 5, CV_32F), cv::Mat(), {}},
        {"no rows, with an x axis of its width", cv::Mat(0, 5, CV_32F), row({1, 2, 3, 4, 5}), {}},
        {"no columns", cv::Mat(5, 0, CV_32F), cv::Mat(), {}},
        {"no columns, with an x axis of its height", cv::Mat(5, 0, CV_32F), cv::Mat(5, 0, CV_32F), {}},
        {"column against its index", column({3, 4, 5}), cv::Mat(), {"data 2 0 3", "data 2 1 4", "data 2 2 5"}},
        {"column against its x axis",
         column({3, 4, 5}),
         column({10, 20, 30}),
         {"data 2 10 3", "data 2 20 4", "data 2 30 5"}},
        // One element short: the index stands in rather than a read past it.
        {"column with too short an x axis",
         column({3, 4, 5}),
         column({10, 20}),
         {"data 2 0 3", "data 2 1 4", "data 2 2 5"}},
        {"row against its x axis", row({3, 4}), row({0.5f, 0.75f}), {"data 2 0.5 3", "data 2 0.75 4"}},
        {"row with an x axis of other width", row({3, 4}), row({1, 2, 3}), {"data 2 0 3", "data 2 1 4"}},
        {"first channel only", twoChannels, cv::Mat(), {"data 2 0 7", "data 2 1 9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With seriesTitle "s", style 2 and no y maximum, the run from "plot" holds just the
        // command, the points and end.
        const Plotter::SvgInfo info = plotCvMat(400, 300, c.m, nullptr, "s", 2, c.xAxis, nullptr, 1.0f, 0);
        Lines expected = {"cmd plot '-' using 1:2 title 's' with lines ls 2"};
        expected.insert(expected.end(), c.data.begin(), c.data.end());
        expected.push_back("end");
        EXPECT_EQ(runFrom(info, "plot"), expected);
    }
}

TEST(Charts, surfaceIsOneLineThroughRowsAndColumns)
{
    // Doubled bilinearly with clamped edges, (0 4 / 8 12) becomes
    // t(i, j) = {0, 2, 6, 8}[i] + {0, 1, 3, 4}[j].
    const cv::Mat m = (cv::Mat_<float>(2, 2) << 0, 4, 8, 12);
    const Plotter::SvgInfo info = plotCvMat(400, 300, m, nullptr, nullptr, 3, cv::Mat(), nullptr, 1.0f, 0);
    // The doubled matrix is 4 by 4. Snaking the rows gives 16 points, going back up column 0 gives
    // 4, and snaking the columns gives 16 more.
    const char* order = "00 01 02 03 13 12 11 10 20 21 22 23 33 32 31 30 " // along the rows
                        "30 20 10 00 " // back up column 0
                        "00 10 20 30 31 21 11 01 02 12 22 32 33 23 13 03"; // along the columns
    const int rowPart[] = {0, 2, 6, 8}, colPart[] = {0, 1, 3, 4};
    Lines expected = {"cmd splot '-' with lines ls 3 notitle"};
    std::istringstream cells(order);
    for (std::string ij; cells >> ij;) {
        const int i = ij[0] - '0', j = ij[1] - '0';
        std::ostringstream line;
        // x is 0.5 j and y is 0.5 i. For example, cell "13" gives "data 3 1.5 0.5 6", since 2 + 4
        // = 6.
        line << "data 3 " << 0.5 * j << " " << 0.5 * i << " " << rowPart[i] + colPart[j];
        expected.push_back(line.str());
    }
    expected.push_back("end");
    // 36 points plus the splot line and end.
    ASSERT_EQ(expected.size(), 38u); // 36 points
    EXPECT_EQ(runFrom(info, "splot"), expected);

    const Plotter::SvgInfo titled = plotCvMat(400, 300, m, nullptr, "heights", 1, cv::Mat(), nullptr, 1.0f, 0);
    // A series title goes before "with lines" in place of the trailing notitle.
    EXPECT_EQ(runFrom(titled, "splot").front(), "cmd splot '-' title 'heights' with lines ls 1");
}

TEST(Charts, singleMatrixYRangeAndExtraCommand)
{
    const cv::Mat m = row({1});
    // The extra command passes through "%s", so its percent signs reach the plotter unchanged.
    const Plotter::SvgInfo fixed = plotCvMat(400, 300, m, "T", "s", 1, cv::Mat(), "set format y '%g %s %n'", 2.0f, 5);
    const Lines expected = {
        "set title 'T'",           "set format y '%g %s %n'",
        "set yrange [0:5.000000]", "plot '-' using 1:2 title 's' with lines ls 1",
        "set autoscale y",         "set output",
    };
    EXPECT_EQ(transcript::body(fixed), expected);
    EXPECT_EQ(transcript::commands(fixed).front(), "set style line 1 lt 1 lw 2.000000 lc rgb 'red'");

    // A zero or negative ymax sets no y range and restores no autoscaling.
    for (float ymax : {0.0f, -1.0f}) {
        const Plotter::SvgInfo automatic = plotCvMat(400, 300, m, nullptr, "s", 1, cv::Mat(), nullptr, 1.0f, ymax);
        const Lines expectedAuto = {"plot '-' using 1:2 title 's' with lines ls 1", "set output"};
        EXPECT_EQ(transcript::body(automatic), expectedAuto) << ymax;
    }
}

TEST(Charts, overlaidMatricesYRangeStylesAndNormalising)
{
    const std::vector<cv::Mat> mats = {row({1, 2, 3}), row({10, 30})};
    // Normalising onto 0..100 maps {1, 2, 3} to 0, 50, 100 and {10, 30} to 0, 100.
    const Plotter::SvgInfo fixed = plotCvMats(640, 400, mats, "H", {"a", "b"}, {5}, cv::Mat(), 100, true, 1.5f);
    const Lines expected = {
        "cmd set yrange [0:100.000000]",
        "cmd set multiplot",
        "cmd plot '-' using 1:2 title 'a' with lines ls 5",
        "data 2 0 0",
        "data 2 1 50",
        "data 2 2 100",
        "end",
        "cmd plot '-' using 1:2 title 'b' with lines ls 2", // no style given: i + 1
        "data 2 0 0",
        "data 2 1 100",
        "end",
        "cmd unset multiplot",
        "cmd set autoscale y",
    };
    EXPECT_EQ(runFrom(fixed, "set yrange"), expected);
    EXPECT_EQ(mats[0].at<float>(0, 2), 3.f); // the caller's matrices are not normalised

    // Up to 0.01 no y range is set, yet normalising still stretches to 0..ymax.
    const Plotter::SvgInfo flat = plotCvMats(640, 400, {row({1, 2})}, nullptr, {}, {}, cv::Mat(), 0.01f, true, 1.0f);
    const Lines expectedFlat = {
        "cmd set multiplot",   "cmd plot '-' using 1:2 title '' with lines ls 1", "data 2 0 0", "data 2 1 0.01", "end",
        "cmd unset multiplot",
    };
    EXPECT_EQ(runFrom(flat, "set multiplot"), expectedFlat);
    // The run begins at set multiplot, so no yrange line comes before it.
    EXPECT_EQ(transcript::body(flat).front(), "set multiplot");

    // Without normalising the raw values pass through; entry 2 is the second data line, x 1 and y
    // 2.
    const Plotter::SvgInfo raw = plotCvMats(640, 400, {row({1, 2})}, nullptr, {"r"}, {}, cv::Mat(), 0, false, 1.0f);
    EXPECT_EQ(runFrom(raw, "plot")[2], "data 2 1 2");
}

TEST(Charts, gammaChartOfAGrading)
{
    KvtColorChecker cc;
    // Each captured value is twice its reference, while the fitted line is 2x + 0.25; for example,
    // -0.75 gives -1.25 on the gamma line.
    cc.logReference = {-0.75f, -0.5f, -0.375f, -0.25f, -0.125f, -0.0625f};
    cc.logCaptured = {-1.5f, -1.0f, -0.75f, -0.5f, -0.25f, -0.125f};
    cc.gammaSlope = 2.0f;
    cc.gammaOffset = 0.25f;
    cc.toneCurveValid = true;
    const Plotter::SvgInfo info = plotGamma(500, 400, "Gamma", cc, 2.0f);
    const Lines expected = {
        "cmd set multiplot",
        "cmd set xrange [-1:0]",
        "cmd set yrange [-2:0]",
        "cmd set key at -0.5, -0.15",
        "cmd plot '-' using 1:2 title 'Log(pixel/255)' ls 1 with lp",
        "data 2 -0.75 -1.5",
        "data 2 -0.5 -1",
        "data 2 -0.375 -0.75",
        "data 2 -0.25 -0.5",
        "data 2 -0.125 -0.25",
        "data 2 -0.0625 -0.125",
        "end",
        "cmd set key at -0.5, -0.25",
        "cmd plot '-' using 1:2 title 'gamma' ls 3 with lp",
        "data 2 -0.75 -1.25",
        "data 2 -0.5 -0.75",
        "data 2 -0.375 -0.5",
        "data 2 -0.25 -0.25",
        "data 2 -0.125 0",
        "data 2 -0.0625 0.125",
        "end",
        "cmd unset multiplot",
    };
    EXPECT_EQ(runFrom(info, "set multiplot"), expected);

    // Without a tone curve the measured greys stand alone, clipped black and all.
    KvtColorChecker noCurve = cc;
    noCurve.toneCurveValid = false;
    // -INFINITY is printed as "-inf" in the data line.
    noCurve.logCaptured[0] = -INFINITY;
    // The first 12 lines run through the end of the measured block.
    Lines measuredOnly(expected.begin(), expected.begin() + 12);
    measuredOnly[5] = "data 2 -0.75 -inf";
    measuredOnly.push_back("cmd unset multiplot");
    EXPECT_EQ(runFrom(plotGamma(500, 400, "Gamma", noCurve, 2.0f), "set multiplot"), measuredOnly);

    KvtColorChecker shortLogs = cc;
    // One captured log short of six means no chart, and so does a default KvtColorChecker with
    // empty logs.
    shortLogs.logCaptured.pop_back();
    const Plotter::SvgInfo none = plotGamma(500, 400, "Gamma", shortLogs, 2.0f);
    EXPECT_TRUE(none.svg.empty());
    EXPECT_EQ(none.xMax, 0);
    EXPECT_TRUE(plotGamma(500, 400, "Gamma", KvtColorChecker {}, 2.0f).svg.empty());
}

} // namespace
