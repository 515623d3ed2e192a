// The real plug-in, driven through the bridge with the command sequences the
// program's charts send, and its documents drawn with Qt's SVG renderer.

#include "plot/plotter.h"
#include "plot/tests/svgrendering.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using svgrendering::render;

// canvasRight and canvasTop are the highest pixel indices, so one is added to each; width 300
// gives canvasRight 299 and so a 300-pixel-wide image.
QSize canvasSize(const Plotter::SvgInfo& info)
{
    return QSize(info.canvasRight + 1, info.canvasTop + 1);
}

// Pixels of a strong primary colour: 'r', 'g' or 'b'.
bool isPrimary(QRgb p, char which)
{
    // A pixel counts only if its channel is above 200 and both others are below 90, so antialiased
    // edges and blended pixels are left out; any letter but 'r' or 'g' selects blue.
    int r = qRed(p), g = qGreen(p), b = qBlue(p);
    switch (which) {
    case 'r': return r > 200 && g < 90 && b < 90;
    case 'g': return g > 200 && r < 90 && b < 90;
    default: return b > 200 && r < 90 && g < 90;
    }
}

int countPixels(const QImage& image, const std::function<bool(QRgb)>& match)
{
    int n = 0;
    // Every pixel is tested; the bool result adds as 0 or 1.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += match(image.pixel(x, y));
    return n;
}

// Mean column and row of the pixels of one colour.
QPointF centreOf(const QImage& image, char colour)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isPrimary(image.pixel(x, y), colour)) {
                sx += x;
                sy += y;
                ++n;
            }
    // With no matching pixel the result is (-1, -1), which the callers' ASSERT_GE checks turn into
    // a failure.
    return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

bool isDocument(const Plotter::SvgInfo& info)
{
    const std::string& s = info.svg;
    // The first and last "<svg" coincide, so the text holds one svg element, not two documents or
    // a nested one; finally Qt must accept it as SVG.
    return s.rfind("<?xml", 0) == 0 && s.size() > 7 && s.compare(s.size() - 7, 7, "</svg>\n") == 0
        && s.find("<svg") == s.rfind("<svg") && QSvgRenderer(QByteArray::fromStdString(s)).isValid();
}

// --- the command sequences of the program's charts --------------------------

void series(Plotter& p, const char* title, int style, int n, const std::function<double(int)>& y)
{
    // A titled series goes through escapeTitle before it is put in the quotes; an untitled one
    // uses notitle.
    if (title)
        p.cmd("plot '-' using 1:2 title '%s' with lines ls %d", Plotter::escapeTitle(title).c_str(), style);
    else
        p.cmd("plot '-' using 1:2 with lines ls %d notitle", style);
    // Each point's x is its index, so n points span x = 0 to n - 1; set_e ends the inline data
    // block.
    for (int i = 0; i < n; ++i)
        p.add_data(i, y(i));
    p.set_e();
}

// Several series with a y range set before the multiplot (histogram,
// waveform, batch report).
Plotter::SvgInfo levelChart(const char* title, int count, float ymax, float lineWidth)
{
    Plotter p(title, 640, 400, lineWidth);
    // A range is set only for a meaningful ymax, and autoscale is restored after the multiplot, as
    // the charts do it.
    if (ymax > 0.01f)
        p.cmd("set yrange [0:%f]", static_cast<double>(ymax));
    p.cmd("set multiplot");
    // count selects the first count titles, so it must not exceed five.
    const char* titles[] = {"Red", "Green", "Blue", "Luma", "Saturation"};
    for (int s = 0; s < count; ++s)
        series(p, titles[s], s + 1, 256, [&](int i) { return ymax / 2 * (1 + std::sin(i / 30.0 + s)); });
    p.cmd("unset multiplot");
    if (ymax > 0.01f)
        p.cmd("set autoscale y");
    return p.exec();
}

// One series against an x axis (MTF) or its index (edge profile).
Plotter::SvgInfo mtfChart(bool withFrequencies)
{
    Plotter p(nullptr, 500, 300, 1.9f);
    p.cmd("plot '-' using 1:2 with lines ls %d notitle", 1);
    // x is either i / 64, from 0 to 0.984, or the index 0 to 63; y decays from 1 to about 0.04.
    for (int i = 0; i < 64; ++i)
        p.add_data(withFrequencies ? i / 64.0f : i, std::exp(-i / 20.0));
    p.set_e();
    return p.exec();
}

// The uniformity distance matrix as a surface: along the rows, back up
// column 0, along the columns.
Plotter::SvgInfo surfaceChart(int style, const char* title)
{
    Plotter p(title, 500, 400, 1.0f);
    if (title)
        p.cmd("splot '-' title '%s' with lines ls %d", title, style);
    else
        p.cmd("splot '-' with lines ls %d notitle", style);
    // A 6 by 8 grid with 0.5 spacing, given as one continuous line of 48 + 6 + 48 = 102 points.
    const int R = 6, K = 8;
    auto z = [](int i, int j) { return 3.0 + std::sin(i * 0.7) * std::cos(j * 0.5); };
    for (int i = 0; i < R; ++i)
        for (int jj = 0; jj < K; ++jj) {
            // Odd rows run backwards, so each row starts where the previous one ended.
            int j = i % 2 ? K - 1 - jj : jj;
            p.add_data(0.5 * j, 0.5 * i, z(i, j));
        }
    // Walks back up column 0 from row 5 to row 0, so the column pass starts at the origin.
    for (int i = R - 1; i >= 0; --i)
        p.add_data(0, 0.5 * i, z(i, 0));
    for (int j = 0; j < K; ++j)
        for (int ii = 0; ii < R; ++ii) {
            // Odd columns run backwards, as the rows did.
            int i = j % 2 ? R - 1 - ii : ii;
            p.add_data(0.5 * j, 0.5 * i, z(i, j));
        }
    p.set_e();
    return p.exec();
}

// Noise PSNR bars, one colour per bar.
Plotter::SvgInfo barChart(int ymin, int ymax)
{
    Plotter p(nullptr, 400, 300, 1.0f);
    p.cmd("set boxwidth %.1f", 0.3);
    p.cmd("set style fill solid");
    if (ymax > 0)
        p.cmd("set yrange [%d:%d]", ymin, ymax);
    // The third column is the colour number of each bar, here 1, 2 and 3.
    p.cmd("plot '-' using 1:2:3 with boxes lc variable notitle");
    const double psnr[] = {38.2, 41.5, 35.1};
    for (int i = 0; i < 3; ++i)
        p.add_data(i, psnr[i], i + 1);
    if (ymax > 0)
        p.cmd("set autoscale y");
    return p.exec();
}

Plotter::SvgInfo gammaChart()
{
    Plotter p(nullptr, 640, 480, 2.9f);
    p.cmd("set multiplot");
    p.cmd("set xrange [-1:0]");
    p.cmd("set yrange [-2:0]");
    // Each series gets its own key position, set before its plot command.
    p.cmd("set key at -0.5, -0.15");
    p.cmd("plot '-' using 1:2 title 'Log(pixel/255)' ls 1 with lp");
    const double ref[] = {-0.05, -0.2, -0.35, -0.5, -0.7, -0.95};
    for (double r : ref)
        p.add_data(r, 1.1 * r - 0.1);
    p.set_e();
    p.cmd("set key at -0.5, -0.25");
    p.cmd("plot '-' using 1:2 title 'gamma' ls 3 with lp");
    for (double r : ref)
        p.add_data(r, static_cast<float>(1.05 * r - 0.12));
    p.set_e();
    p.cmd("unset multiplot");
    return p.exec();
}

std::vector<float> curve(int n, double scale)
{
    // n samples of 100 + scale * sin(i / 7); a scale of 40 keeps them between 60 and 140.
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = static_cast<float>(100 + scale * std::sin(i / 7.0));
    return v;
}

struct Transcript {
    const char* name;
    std::function<Plotter::SvgInfo()> run;
    // A primary colour letter for isPrimary, checked only when non-zero.
    char colour; // a colour the graph must show; 0: any ink
};

// Each chart must give one valid document that Qt renders with ink, the expected colour and a
// non-empty plot area.
TEST(PlotterPlugin, EveryChartRenders)
{
    const Transcript transcripts[] = {
        {"histogram", [] { return levelChart(nullptr, 5, 100, 2.2f); }, 'r'},
        {"waveform", [] { return levelChart(nullptr, 3, 255, 1.2f); }, 'b'},
        {"waveform without series", [] { return levelChart(nullptr, 0, 255, 1.2f); }, 0},
        {"batch histogram", [] { return levelChart("/data/shot 1.png.hist.svg", 4, 100, 2.2f); }, 'g'},
        {"mtf", [] { return mtfChart(true); }, 'r'},
        {"edge profile", [] { return mtfChart(false); }, 'r'},
        {"uniformity", [] { return surfaceChart(2, nullptr); }, 'g'},
        {"uniformity cpiq", [] { return surfaceChart(-1, nullptr); }, 0},
        {"batch uniformity", [] { return surfaceChart(1, "Color Uniformity"); }, 'r'},
        {"noise bars", [] { return barChart(34, 42); }, 'r'},
        {"noise bars without range", [] { return barChart(0, 0); }, 'b'},
        {"gamma", [] { return gammaChart(); }, 'b'},
        {"sharpness", [] { return Plotter::plot(600, 250, curve(300, 40), "clip.mp4", 1, -88888, -88888); }, 'r'},
        {"sharpness zoomed", [] { return Plotter::plot(600, 250, curve(300, 40), "clip.mp4(20-80)", 1, 20, 80); }, 'r'},
        {"sharpness with reference",
         [] {
             return Plotter::multiplot(600, 250, {curve(300, 40), curve(250, 30)}, {"clip.mp4", "Reference"}, {},
                                       150.0f, 1.0f, -88888, -88888);
         },
         'g'},
    };
    testing::internal::CaptureStderr(); // the sharpness multiplot notes its missing styles
    for (const auto& t : transcripts) {
        // Every transcript builds a fresh Plotter inside its lambda, so no settings carry over
        // between them.
        Plotter::SvgInfo info = t.run();
        ASSERT_TRUE(isDocument(info)) << t.name;
        QImage image = render(info, canvasSize(info));
        ASSERT_FALSE(image.isNull()) << t.name;
        // Dark pixels, grey below 128, stand for frame, ticks and text.
        int ink = countPixels(image, [](QRgb p) { return qGray(p) < 128; });
        EXPECT_GT(ink, 200) << t.name; // frame, ticks and labels at least
        if (t.colour) {
            EXPECT_GT(countPixels(image, [&](QRgb p) { return isPrimary(p, t.colour); }), 50) << t.name;
        }
        EXPECT_LT(info.plotLeft, info.plotRight) << t.name;
        // Plot coordinates count upwards from the bottom, so plotBottom lies below plotTop.
        EXPECT_LT(info.plotBottom, info.plotTop) << t.name;
    }
    // The captured text is discarded; capturing only keeps it out of the test output.
    testing::internal::GetCapturedStderr();
}

// The document with runs of path elements of the same look merged into one
// element each, as the plug-in wrote long lines before it cut them.
std::string mergedPaths(const std::string& svg)
{
    // Works line by line; lastLook holds the attributes of the path line written last, or is empty
    // after any other line.
    std::istringstream in(svg);
    std::string out, lastLook;
    for (std::string line; std::getline(in, line);) {
        const std::string lead = "<path d=\"";
        // The closing quote of d is searched from the end of the lead, so a line without one never
        // counts as a path.
        const size_t dataEnd = line.find('"', lead.size());
        if (line.rfind(lead, 0) == 0 && dataEnd != std::string::npos) {
            // The look is everything from the closing quote of d on, that is, every attribute
            // after the path data.
            const std::string look = line.substr(dataEnd);
            if (look == lastLook) {
                // The new path data goes right after the previous data, before that line's look
                // and its newline; with data "M1 2L3 4" followed by "M3 4L5 6" the merged d
                // becomes "M1 2L3 4M3 4L5 6".
                out.insert(out.size() - lastLook.size() - 1, line, lead.size(), dataEnd - lead.size());
                continue;
            }
            lastLook = look;
        } else {
            // Any other line ends the run, so paths apart from each other in the document are
            // never merged.
            lastLook.clear();
        }
        out += line + "\n";
    }
    return out;
}

// Cutting a polyline into several path elements must not change what is drawn compared with one
// long path.
TEST(PlotterPlugin, LongLinesAreShortPathsThatDrawTheSame)
{
    // A waveform of a noisy 4K row: 3840 points zigzagging across 640 pixels.
    Plotter p(nullptr, 640, 400, 1.2f);
    p.cmd("set yrange [0:255]");
    p.cmd("set multiplot");
    series(p, "Red", 1, 3840, [](int i) { return 128 + 40 * std::sin(i * 2.1) + 30 * std::cos(i * 0.01); });
    p.cmd("unset multiplot");
    Plotter::SvgInfo info = p.exec();
    ASSERT_TRUE(isDocument(info));
    size_t paths = 0;
    for (size_t at = info.svg.find("<path"); at != std::string::npos; at = info.svg.find("<path", at + 1))
        ++paths;
    // 3840 points make 3839 segments; at least one path per 16 segments, 239 here, shows the line
    // was cut.
    EXPECT_GE(paths, 3839u / 16);

    Plotter::SvgInfo merged = info;
    merged.svg = mergedPaths(info.svg);
    ASSERT_TRUE(isDocument(merged));
    // Merging must shorten the document, which shows some path lines were actually merged.
    ASSERT_LT(merged.svg.size(), info.svg.size());
    const QImage cut = render(info, canvasSize(info));
    const QImage whole = render(merged, canvasSize(info));
    const int red = countPixels(whole, [](QRgb q) { return isPrimary(q, 'r'); });
    // Over 5000 red pixels make sure the line was drawn, so the comparison below means something.
    ASSERT_GT(red, 5000);
    int differing = 0;
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x) {
            const QRgb a = cut.pixel(x, y), b = whole.pixel(x, y);
            // A pixel differs if its three channel differences sum to more than 48; the bool adds
            // as 0 or 1.
            differing
                += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 48;
        }
    EXPECT_LT(differing, red / 100); // only where antialiased edges meet at a cut
}

// Pixel positions of a rendered chart must map back through xPos and yPos to the data values drawn
// there.
TEST(PlotterPlugin, PixelsMapBackToData)
{
    // A blue vertical line at x = 100 and a red horizontal one at y = 60.
    auto chart = [](const char* xrange) {
        Plotter p(nullptr, 640, 480, 1.0f);
        if (xrange)
            p.cmd("%s", xrange);
        p.cmd("set multiplot");
        // Style 1 must come out red and style 3 blue for centreOf to find the two lines.
        p.cmd("plot '-' using 1:2 with lines ls %d notitle", 1);
        p.add_data(0, 60);
        p.add_data(255, 60);
        p.set_e();
        p.cmd("plot '-' using 1:2 with lines ls %d notitle", 3);
        p.add_data(100, 10);
        p.add_data(100, 90);
        p.set_e();
        p.cmd("unset multiplot");
        return p.exec();
    };
    // Checked with the autoscaled x range and with a fixed one whose lower bound is not 0.
    for (const char* xrange : {static_cast<const char*>(nullptr), "set xrange [50:250]"}) {
        Plotter::SvgInfo info = chart(xrange);
        // Rendering at twice the canvas size shows that xPos and yPos take the actual image size
        // into account.
        for (int scale : {1, 2}) {
            QSize size = canvasSize(info) * scale;
            QImage image = render(info, size);
            QPointF vertical = centreOf(image, 'b');
            QPointF horizontal = centreOf(image, 'r');
            ASSERT_GE(vertical.x(), 0);
            ASSERT_GE(horizontal.y(), 0);
            // The mean column of the blue line is its x, and the mean row of the red line its y;
            // both are rounded to whole pixels and must map back within one unit.
            int x = Plotter::xPos(info, size.width(), static_cast<int>(std::lround(vertical.x())));
            int y = Plotter::yPos(info, size.height(), static_cast<int>(std::lround(horizontal.y())));
            EXPECT_NEAR(x, 100, 1) << (xrange ? xrange : "auto") << " scale " << scale;
            EXPECT_NEAR(y, 60, 1) << (xrange ? xrange : "auto") << " scale " << scale;
        }
    }
}

// One series of 256 points spans x 0 to 255, which autoscale widens to 300 with a tick at 250; the
// fixed y range 0 to 100 stays as set.
TEST(PlotterPlugin, AutoscaleUsesRoundTicks)
{
    // 0..255 on x widens to 300; a fixed range stays as given.
    Plotter::SvgInfo info = levelChart(nullptr, 1, 100, 1.0f);
    EXPECT_EQ(info.xMin, 0);
    EXPECT_EQ(info.xMax, 300);
    EXPECT_EQ(info.yMin, 0);
    EXPECT_EQ(info.yMax, 100);
    EXPECT_NE(info.svg.find(">250</text>"), std::string::npos);

    // The zoomed sharpness plot takes its x range from the two bounds it is given.
    Plotter::SvgInfo zoomed = Plotter::plot(600, 250, curve(300, 40), "c", 1, 20, 80);
    EXPECT_EQ(zoomed.xMin, 20);
    EXPECT_EQ(zoomed.xMax, 80);
}

// A run left with an open multiplot, no key, fixed ranges and a title must not affect the next
// Plotter.
TEST(PlotterPlugin, SettingsDoNotLeakBetweenRuns)
{
    {
        Plotter p("LeakedTitle", 300, 200, 1.0f);
        p.cmd("set xrange [0:10]");
        p.cmd("set yrange [-5:5]");
        p.cmd("set multiplot");
        p.cmd("unset key");
        series(p, "first", 1, 10, [](int i) { return i; });
        p.exec(); // multiplot never closed, key off, ranges fixed
    }
    // 256 points with y = x span 0 to 255 on both axes, so both autoscale to 300 only if the old
    // ranges are gone.
    Plotter p(nullptr, 300, 200, 1.0f);
    series(p, "second", 3, 256, [](int i) { return i; });
    Plotter::SvgInfo info = p.exec();
    EXPECT_EQ(info.svg.find("LeakedTitle"), std::string::npos);
    EXPECT_EQ(info.svg.find("first"), std::string::npos);
    EXPECT_NE(info.svg.find(">second</text>"), std::string::npos); // key shown again
    EXPECT_EQ(info.xMax, 300);
    EXPECT_EQ(info.yMax, 300);
    // A width of 300 gives canvasRight 299.
    EXPECT_EQ(info.canvasRight, 299);
}

TEST(PlotterPlugin, HairlinesStayOnePixelWideAtAnyScale)
{
    // A flat red line drawn at half the document's size: a scaled 1.2 stroke
    // is thinner than a pixel and comes out pale; a hairline stays full red.
    auto redAtHalfSize = [](float lineWidth) {
        Plotter p(nullptr, 640, 400, lineWidth);
        p.cmd("set yrange [0:10]");
        // A constant y of 5 in the range 0 to 10 puts a flat line across the middle of the plot.
        series(p, nullptr, 1, 100, [](int) { return 5; });
        const Plotter::SvgInfo info = p.exec();
        EXPECT_TRUE(isDocument(info));
        // Rendering at half size halves every stroke that scales with the document.
        const QImage half = render(info, canvasSize(info) / 2);
        return countPixels(half, [](QRgb q) { return isPrimary(q, 'r'); });
    };
    EXPECT_LT(redAtHalfSize(1.2f), 10);
    EXPECT_GT(redAtHalfSize(0.0f), 200); // the whole plot width
}

// Every bar of a "lc variable" chart stands out from the white canvas, even
// where the bridge's line style of that number is white.
TEST(PlotterPlugin, VariableColoursAreLineTypesNotStyles)
{
    Plotter p(nullptr, 480, 300, 1.0f);
    // A box width of 0.5 leaves gaps between the 24 bars, so each shows as its own run of pixels.
    p.cmd("set boxwidth %.1f", 0.5);
    p.cmd("set style fill solid");
    p.cmd("plot '-' using 1:2:3 with boxes lc variable notitle");
    // Colour numbers 1 to 24 reach far beyond the few colours of the first styles.
    for (int i = 0; i < 24; ++i)
        p.add_data(i, 10, i + 1);
    const Plotter::SvgInfo info = p.exec();
    ASSERT_TRUE(isDocument(info));
    const QImage image = render(info, canvasSize(info));
    // Along a row through the middle of the bars, count the coloured runs.
    const int y = info.canvasTop - (info.plotTop + info.plotBottom) / 2;
    int bars = 0;
    bool inBar = false;
    // The scan starts two pixels inside plotLeft and stops before plotRight - 1, keeping it inside
    // the plot area's edges.
    for (int x = info.plotLeft + 2; x < info.plotRight - 1; ++x) {
        // Any grey below 230 counts as coloured, so pale bars register too.
        const bool coloured = qGray(image.pixel(x, y)) < 230;
        // A bar is counted where a coloured run begins.
        bars += coloured && !inBar;
        inBar = coloured;
    }
    EXPECT_EQ(bars, 24);
}

TEST(PlotterPlugin, TitlesAreDrawnLiterally)
{
    // The title holds markup characters, an entity that must stay text, quotes and characters that
    // enhanced text would read as markup.
    Plotter p("O'Brien <b>&amp; \"x\" {y}^2_z", 400, 300, 1.0f);
    series(p, "it's <n>", 1, 5, [](int i) { return i; });
    Plotter::SvgInfo info = p.exec();
    ASSERT_TRUE(isDocument(info));
    // The & of "&amp;" is escaped again, quotes and apostrophes become entities, and braces, ^ and
    // _ come out unchanged.
    EXPECT_NE(info.svg.find(">O&apos;Brien &lt;b&gt;&amp;amp; &quot;x&quot; {y}^2_z</text>"), std::string::npos);
    EXPECT_NE(info.svg.find(">it&apos;s &lt;n&gt;</text>"), std::string::npos);
}

TEST(PlotterPlugin, RejectedCommandsStillTakeTheirData)
{
    // Four plot commands are rejected: an unknown style, an unknown style after a title of "-", an
    // unterminated title, and a plot that also reads a file.
    Plotter p(nullptr, 400, 300, 1.0f);
    p.cmd("plot '-' using 1:2 with nonsense");
    // The rejected blocks' data, reaching 1000, 7000, 5000 and 9000, must be consumed and not
    // plotted, or it would widen the autoscaled ranges.
    for (int i = 0; i <= 1000; ++i)
        p.add_data(i, i);
    p.set_e();
    p.cmd("plot '-' using 1:2 title '-' with nonsense");
    p.add_data(7000, 7000);
    p.set_e();
    p.cmd("plot '-' using 1:2 title 'unterminated with lines");
    p.add_data(5000, 5000);
    p.set_e();
    p.cmd("plot 'data.txt' using 1:2 with lines, '-' using 1:2 with lines");
    p.add_data(9000, 9000);
    p.set_e();
    series(p, nullptr, 1, 11, [](int i) { return i; });
    Plotter::SvgInfo info = p.exec();
    ASSERT_TRUE(isDocument(info));
    // Autoscale on points 0 to 10 must give exactly 10 on both axes.
    EXPECT_EQ(info.xMax, 10); // the last block, not one of the rejected
    EXPECT_EQ(info.yMax, 10);
}

TEST(PlotterPlugin, HostileInputStillGivesADocument)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(Plotter&)> queue;
        // Cases without their own size use 400 by 300.
        int width = 400, height = 300;
    };
    // Each case queues input that must still give a valid document: empty, constant or non-finite
    // data, extreme or degenerate sizes and ranges, malformed quoting, unsupported commands, bad
    // styles and colours, extra columns and mixed 2D and 3D plots.
    const Case cases[] = {
        {"empty block", [](Plotter& p) { series(p, "s", 1, 0, nullptr); }},
        {"no plot at all", [](Plotter&) {}},
        {"one point", [](Plotter& p) { series(p, "s", 1, 1, [](int) { return 7.0; }); }},
        {"constant series", [](Plotter& p) { series(p, "s", 2, 50, [](int) { return 3.0; }); }},
        {"zero series", [](Plotter& p) { series(p, "s", 2, 50, [](int) { return 0.0; }); }},
        {"nan and inf",
         [&](Plotter& p) { series(p, "s", 1, 20, [&](int i) { return i % 3 == 0 ? nan
                                                                  : i % 3 == 1  ? inf
                                                                                : i; }); }},
        {"only nan", [&](Plotter& p) { series(p, "s", 1, 5, [&](int) { return nan; }); }},
        {"huge values",
         [](Plotter& p) {
             series(p, "s", 1, 4, [](int i) { return i % 2 ? 1e300 : -1e300; });
             series(p, "t", 2, 4, [](int i) { return i * 1e149; });
         }},
        {"size 0x0", [](Plotter& p) { series(p, "s", 1, 10, [](int i) { return i; }); }, 0, 0},
        {"negative size", [](Plotter& p) { series(p, "s", 1, 10, [](int i) { return i; }); }, -5, -10},
        {"tiny size", [](Plotter& p) { series(p, "s", 1, 10, [](int i) { return i; }); }, 3, 2},
        {"huge size", [](Plotter& p) { p.cmd("set term svg size 99999999, 2"); }},
        {"reversed and empty ranges",
         [](Plotter& p) {
             p.cmd("set xrange [10:0]");
             p.cmd("set yrange [5:5]");
             series(p, "s", 1, 10, [](int i) { return i; });
         }},
        {"bad ranges",
         [](Plotter& p) {
             p.cmd("set xrange [1e999:2]");
             p.cmd("set yrange [a:b]");
             p.cmd("set xrange [");
             series(p, "s", 1, 10, [](int i) { return i; });
         }},
        {"quotes everywhere",
         [](Plotter& p) {
             p.cmd("set title 'a''b\"c<d>&e'");
             p.cmd("set title \"x\\\"y");
             p.cmd("plot '-' using 1:2 title '''' with lines ls 1");
             p.add_data(1, 2);
             p.set_e();
         }},
        {"unknown commands",
         [](Plotter& p) {
             // Commands that would run programs, read or write files or change the terminal, plus
             // empty, partial and control-character lines.
             for (const char* line :
                  {"system 'touch /tmp/plotter_was_here'", "!touch /tmp/plotter_was_here", "load '/etc/passwd'",
                   "set output '/tmp/plotter_was_here'", "set term png", "plot sin(x)", "fit a*x 'f' via a",
                   "set xrange", "set style line 99999999999 lc rgb 'nocolour' lw -3", "set boxwidth -1", "unset",
                   "set", "", "   ", "\x01\x02", "plot", "splot"})
                 p.cmd("%s", line);
             series(p, "s", 1, 5, [](int i) { return i; });
         }},
        {"bad colours and styles",
         [](Plotter& p) {
             // A colour string that holds markup and an extreme width; the third column gives
             // colour numbers from -300 to 800.
             p.cmd("set style line 3 lt 1 lw 1e308 lc rgb '\"/><script>'");
             p.cmd("plot '-' using 1:2:3 with boxes lc variable notitle");
             for (int i = 0; i < 12; ++i)
                 p.add_data(i, i - 5, i * 100 - 300);
             p.set_e();
             // Column 9 does not exist in a two-column block, and line style 0 is used.
             p.cmd("plot '-' using 9:1 with lines ls 0");
             p.add_data(1, 2);
             p.set_e();
         }},
        {"wide columns",
         [](Plotter& p) {
             // Points of two and three columns in one block, read through column 3.
             p.cmd("plot '-' using 1:3 with lp ls 5");
             p.add_data(1, 2);
             p.add_data(1, 2, 3);
             p.set_e();
         }},
        {"surface of one point",
         [](Plotter& p) {
             // A surface of a single point.
             p.cmd("splot '-' with lines ls 1 notitle");
             p.add_data(1, 1, 1);
             p.set_e();
         }},
        {"plot after splot",
         [](Plotter& p) {
             // A 2D plot follows a 3D one inside one multiplot.
             p.cmd("set multiplot");
             p.cmd("splot '-' with lines ls 1 notitle");
             p.add_data(1, 1, 1);
             p.add_data(2, 2, 2);
             p.set_e();
             series(p, "s", 1, 3, [](int i) { return i; });
             p.cmd("unset multiplot");
         }},
    };
    // Every case runs on a fresh Plotter with its own size.
    for (const auto& c : cases) {
        Plotter p(nullptr, c.width, c.height, 1.0f);
        c.queue(p);
        Plotter::SvgInfo info = p.exec();
        EXPECT_TRUE(isDocument(info)) << c.name;
        EXPECT_GE(info.canvasRight, 0) << c.name;
        EXPECT_GE(info.canvasTop, 0) << c.name;
        // Unlike the chart test, an empty plot area is allowed here, but never an inverted one.
        EXPECT_LE(info.plotLeft, info.plotRight) << c.name;
        EXPECT_LE(info.plotBottom, info.plotTop) << c.name;
        // The read-out must not fault on any of them (the sanitizers watch).
        for (int px : {0, 10, 10000}) {
            (void)Plotter::xPos(info, 100, px);
            (void)Plotter::yPos(info, 100, px);
        }
    }
    // The file the rejected commands named must not exist afterwards.
    EXPECT_NE(access("/tmp/plotter_was_here", F_OK), 0);
}

} // namespace
