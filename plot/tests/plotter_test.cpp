// The bridge against the recording double of the plug-in (plotter_double.cpp),
// which answers every run with a transcript of what it was handed.

#include "plot/plotter.h"
#include "plot/tests/transcript.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string programDir()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path(buf, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1);
}

using transcript::body;
using transcript::commands;
using transcript::lines;
using transcript::Lines;

TEST(PlotterBridge, ConstructorQueuesStylesSizeAndTitle)
{
    Plotter p("Chart", 320, 200, 2.5f);
    auto info = p.exec();
    Lines expected = {
        "set style line 1 lt 1 lw 2.500000 lc rgb 'red'",
        "set style line 2 lt 1 lw 2.500000 lc rgb 'green'",
        "set style line 3 lt 1 lw 2.500000 lc rgb 'blue'",
        "set style line 4 lt 1 lw 2.500000 lc rgb 'white'",
        "set style line 5 lt 1 lw 2.500000 lc rgb 'cyan'",
        "set style line 6 lt 1 lw 2.500000 lc rgb 'yellow'",
        "set style line 7 lt 1 lw 2.500000 lc rgb 'magenta'",
        "set style line 8 lt 1 lw 2.500000 lc rgb '#8b4513'",
        "set style line 9 lt 1 lw 2.500000 lc rgb '#d3d3d3'",
        "set term svg size 320, 200",
        "set title 'Chart'",
        "set output",
    };
    EXPECT_EQ(commands(info), expected);
    // No data queued: the plug-in gets no data callback.
    EXPECT_EQ(lines(info.svg).front(), "prepare data=null");
}

TEST(PlotterBridge, PlotAreasArgumentOrder)
{
    Plotter p(nullptr, 10, 10, 1.0f);
    auto info = p.exec();
    // Argument k of plot_areas was given k * 10 by the double.
    EXPECT_EQ(info.plotLeft, 10);
    EXPECT_EQ(info.plotRight, 20);
    EXPECT_EQ(info.plotBottom, 30);
    EXPECT_EQ(info.plotTop, 40);
    EXPECT_EQ(info.canvasLeft, 50);
    EXPECT_EQ(info.canvasRight, 60);
    EXPECT_EQ(info.canvasBottom, 70);
    EXPECT_EQ(info.canvasTop, 80);
    EXPECT_EQ(info.xMin, 90);
    EXPECT_EQ(info.xMax, 100);
    EXPECT_EQ(info.yMin, 110);
    EXPECT_EQ(info.yMax, 120);
    EXPECT_EQ(info.auxMin, 130);
    EXPECT_EQ(info.auxMax, 140);
}

TEST(PlotterBridge, DataBlocksReachTheirCommands)
{
    Plotter p(nullptr, 100, 100, 1.0f);
    p.plot({1.5f, 2.0f}, "a", 2);
    p.plot({}, nullptr, 3);
    auto info = p.exec();
    EXPECT_EQ(lines(info.svg).front(), "prepare data=set");
    Lines expected = {
        "cmd plot '-' using 1:2 title 'a' with lines ls 2", "data 2 0 1.5", "data 2 1 2",     "end",
        "cmd plot '-' using 1:2 with lines ls 3 notitle",   "end",          "cmd set output",
    };
    EXPECT_EQ(transcript::from(info, expected.front()), expected);
}

// Each "get <max>" line makes the double call the data callback once.
TEST(PlotterBridge, GetCellTable)
{
    Plotter p(nullptr, 100, 100, 1.0f);
    p.add_data(1, 2, 3); // max 2 takes two of three
    p.add_data(4); // max 0 takes none but moves on
    p.set_e(); // marker: -1, moves on
    p.add_data(5, 6); // the next block continues here
    p.cmd("get 2");
    p.cmd("get 0");
    p.cmd("get 8");
    p.cmd("get 8");
    p.cmd("get 8"); // past the last cell: -1, stays
    p.cmd("get 8");
    auto info = p.exec();
    Lines expected = {
        "cmd get 2", "get 2 1 2", "cmd get 0", "get 0",  "cmd get 8", "get -1",
        "cmd get 8", "get 2 5 6", "cmd get 8", "get -1", "cmd get 8", "get -1",
    };
    expected.push_back("cmd set output");
    EXPECT_EQ(transcript::from(info, expected.front()), expected);
    EXPECT_EQ(plotter.cellIndex, 4);
}

TEST(PlotterBridge, StaticPlotXRange)
{
    struct Case {
        int from, to;
        Lines expected;
    };
    const Case cases[] = {
        {-88888, 50, {"plot '-' using 1:2 title 'T' with lines ls 1", "set autoscale x", "set output"}},
        {5, -8888, {"plot '-' using 1:2 title 'T' with lines ls 1", "set autoscale x", "set output"}},
        {5, 50, {"set xrange [5:50]", "plot '-' using 1:2 title 'T' with lines ls 1", "set autoscale x", "set output"}},
    };
    for (const auto& c : cases) {
        auto info = Plotter::plot(200, 100, {1.0f, 2.0f}, "T", 1, c.from, c.to);
        EXPECT_EQ(body(info), c.expected) << c.from << ":" << c.to;
    }
    // An empty title still sends the titled form.
    EXPECT_EQ(body(Plotter::plot(200, 100, {}, "", 4, -88888, -88888)).front(),
              "plot '-' using 1:2 title '' with lines ls 4");
}

TEST(PlotterBridge, StaticMultiplot)
{
    testing::internal::CaptureStderr();
    auto info = Plotter::multiplot(300, 200, {std::vector<float>(10, 1.0f), std::vector<float>(25, 2.0f)},
                                   {"cur", "Reference"}, {}, 7.5f, 1.0f, -88888, -88888);
    std::string err = testing::internal::GetCapturedStderr();
    Lines expected = {
        "set multiplot",
        "set yrange [0:7.500000]",
        "set xrange [0:25]",
        "plot '-' using 1:2 title 'cur' with lines ls 1",
        "plot '-' using 1:2 title 'Reference' with lines ls 2",
        "set autoscale y",
        "set autoscale x",
        "unset multiplot",
        "set output",
    };
    EXPECT_EQ(body(info), expected);
    // One line per series that had no style.
    auto errLines = lines(err);
    ASSERT_EQ(errLines.size(), 2u);
    EXPECT_EQ(errLines[0].rfind("multiplot@", 0), 0u);

    // ymax of exactly 0.01 sets no y range; given styles and x range are used.
    auto fixed = Plotter::multiplot(300, 200, {{1.0f}}, {"a"}, {6}, 0.01f, 2.0f, 3, 9);
    Lines expectedFixed = {
        "set multiplot",   "set xrange [3:9]", "plot '-' using 1:2 title 'a' with lines ls 6",
        "set autoscale x", "unset multiplot",  "set output",
    };
    EXPECT_EQ(body(fixed), expectedFixed);
    EXPECT_EQ(commands(fixed).front(), "set style line 1 lt 1 lw 2.000000 lc rgb 'red'");

    // No series at all still gives a chart with an x range of 0.
    EXPECT_EQ(body(Plotter::multiplot(300, 200, {}, {}, {}, 0.0f, 1.0f, -88888, 0))[1], "set xrange [0:0]");
}

using Points = std::vector<std::pair<double, double>>;

// The (x, y) points of each data block the plug-in pulled.
std::vector<Points> blocks(const Plotter::SvgInfo& info)
{
    std::vector<Points> out;
    bool open = false;
    for (const auto& line : lines(info.svg)) {
        if (line.rfind("cmd plot '-'", 0) == 0) {
            out.emplace_back();
            open = true;
        } else if (line == "end") {
            open = false;
        } else if (open && line.rfind("data 2 ", 0) == 0) {
            std::istringstream in(line.substr(7));
            double x = 0, y = 0;
            in >> x >> y;
            out.back().emplace_back(x, y);
        }
    }
    return out;
}

TEST(PlotterBridge, LongSeriesKeepEachColumnsExtremes)
{
    // Runs of 100 values, flat but for a peak of 1000 + k at 37 and a dip of
    // -1 - k at 71 in run k.
    std::vector<float> data(1000, 0.0f);
    for (int k = 0; k < 10; ++k) {
        data[size_t(100 * k + 37)] = 1000.0f + k;
        data[size_t(100 * k + 71)] = -1.0f - k;
    }
    // Ten columns wide: each run's peak at its start, then its dip at its middle.
    Points expected;
    for (int k = 0; k < 10; ++k) {
        expected.emplace_back(100 * k, 1000 + k);
        expected.emplace_back(100 * k + 50, -1 - k);
    }
    EXPECT_EQ(blocks(Plotter::plot(10, 100, data, "s", 1, -88888, -88888)), std::vector<Points> {expected});

    // No more values than two a column: drawn whole.
    const std::vector<float> twenty(data.begin(), data.begin() + 20);
    const auto whole = blocks(Plotter::plot(10, 100, twenty, "s", 1, -88888, -88888));
    ASSERT_EQ(whole.size(), 1u);
    ASSERT_EQ(whole[0].size(), 20u);
    EXPECT_EQ(whole[0][7], std::make_pair(7.0, 0.0));

    // Zoomed to 250..449: what those frames and one beyond each end hold.
    const auto zoomed = blocks(Plotter::plot(10, 100, data, "s", 1, 250, 449));
    ASSERT_EQ(zoomed.size(), 1u);
    EXPECT_EQ(zoomed[0].size(), 20u);
    std::multiset<double> ys;
    for (const auto& [x, y] : zoomed[0]) {
        EXPECT_GE(x, 249);
        EXPECT_LE(x, 450);
        ys.insert(y);
    }
    EXPECT_EQ(*ys.rbegin(), 1004);
    EXPECT_EQ(*ys.begin(), -4);
    EXPECT_EQ(ys.count(1003), 1u);
    EXPECT_EQ(ys.count(-3), 1u);

    // Overlaid series are each reduced alike.
    const auto both = blocks(Plotter::multiplot(10, 100, {data, twenty}, {"a", "b"}, {1, 2}, 0, 1.0f, -88888, -88888));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], expected);
    EXPECT_EQ(both[1].size(), 20u);
}

TEST(PlotterBridge, TitlesAreEscaped)
{
    EXPECT_EQ(Plotter::escapeTitle("it's"), "it''s");
    EXPECT_EQ(Plotter::escapeTitle("a\nb\tc\x7f"
                                   "d''"),
              "abcd''''");
    Plotter p("/tmp/O'Brien's.png", 100, 100, 1.0f);
    p.plot({1.0f}, "x'\ny", 1);
    auto cmds = commands(p.exec());
    EXPECT_EQ(cmds[10], "set title '/tmp/O''Brien''s.png'");
    EXPECT_EQ(cmds[11], "plot '-' using 1:2 title 'x''y' with lines ls 1");
}

TEST(PlotterBridge, LongLinesGrowAndOverlongLineGivesNoGraph)
{
    // Longer than any fixed formatting buffer, still below the line limit.
    std::string title(3000, 'a');
    Plotter ok(title.c_str(), 100, 100, 1.0f);
    EXPECT_EQ(commands(ok.exec())[10], "set title '" + title + "'");

    std::string tooLong(3100, 'b');
    Plotter p(tooLong.c_str(), 100, 100, 1.0f);
    p.plot({1.0f, 2.0f}, "s", 1);
    testing::internal::CaptureStderr();
    auto info = p.exec();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(info.svg.empty());
    EXPECT_EQ(info.xMax, 0);
    EXPECT_EQ(info.canvasTop, 0);
}

TEST(PlotterBridge, NullFormatQueuesNothing)
{
    Plotter p(nullptr, 100, 100, 1.0f);
    p.cmd(nullptr);
    EXPECT_EQ(commands(p.exec()).size(), 11u);
}

TEST(PlotterBridge, WithoutPluginTheResultIsEmpty)
{
    std::string lib = programDir() + "libplotter.so";
    std::string hidden = lib + ".away";
    Plotter::destroy();
    ASSERT_EQ(std::rename(lib.c_str(), hidden.c_str()), 0);
    testing::internal::CaptureStderr();
    Plotter p("t", 100, 100, 1.0f);
    p.plot({1.0f}, "s", 1);
    auto info = p.exec();
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(std::rename(hidden.c_str(), lib.c_str()), 0);
    EXPECT_TRUE(info.svg.empty());
    EXPECT_EQ(info.plotRight, 0);
    EXPECT_EQ(info.yMax, 0);
    EXPECT_NE(err.find("Error"), std::string::npos);

    // The next Plotter finds the plug-in again.
    Plotter again(nullptr, 100, 100, 1.0f);
    EXPECT_FALSE(again.exec().svg.empty());
}

TEST(PlotterBridge, PixelToData)
{
    Plotter::SvgInfo info;
    info.plotLeft = 50;
    info.plotRight = 549; // 500 wide
    info.canvasRight = 639;
    info.xMin = 0;
    info.xMax = 500;
    info.canvasTop = 479;
    info.plotTop = 429; // 50 below the canvas top
    info.plotBottom = 30;
    info.yMin = 0;
    info.yMax = 100;

    // Left edge gives xMin, top edge yMax - 1; a widget half as large
    // scales the pixel.
    EXPECT_EQ(Plotter::xPos(info, 640, 50), 0);
    EXPECT_EQ(Plotter::xPos(info, 640, 300), 250);
    EXPECT_EQ(Plotter::xPos(info, 320, 150), 250);
    EXPECT_EQ(Plotter::yPos(info, 480, 50), 99);
    EXPECT_EQ(Plotter::yPos(info, 480, 250), 49); // 50 - 0.5 truncated
    EXPECT_EQ(Plotter::yPos(info, 240, 125), 49);
    EXPECT_EQ(Plotter::yPos(info, 480, 450), 0); // 0 - 0.5 truncates to 0

    EXPECT_EQ(Plotter::xPos(info, 0, 10), 0);
    EXPECT_EQ(Plotter::yPos(info, 0, 10), 0);
    Plotter::SvgInfo empty;
    EXPECT_EQ(Plotter::xPos(empty, 640, 10), 0);
    EXPECT_EQ(Plotter::yPos(empty, 480, 10), 0);
}

} // namespace
