#include "batchfixture.h"
#include "erf_edge.h"
#include "mtf/mtf.h"
#include "renderedchart.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <cstdio>
#include <set>

using namespace batchtest;

namespace {

// The ColorChecker drawn from its reference values.
cv::Mat colorChecker(const renderedchart::Codes& codes = renderedchart::referenceCodes())
{
    return renderedchart::draw({900, 640}, renderedchart::layoutIn({40, 40, 820, 560}), codes);
}

std::string writePicture(const fs::path& path, const cv::Mat& picture)
{
    EXPECT_TRUE(cv::imwrite(path.string(), picture));
    return path.string();
}

// Runs one measurement into its own report and returns the report.
std::string measure(const fs::path& dir, const std::string& picture, std::vector<std::string> args)
{
    const fs::path report = dir / "report.html";
    fs::remove(report);
    args.insert(args.begin() + 1, picture);
    args.insert(args.begin(), report.string());
    const Outcome o = call(normal_app, args);
    EXPECT_EQ(o.status, 0) << o.out;
    return contents(report);
}

// The report with the run's counters taken out of its file names
// (".gamma.2.svg" back to ".gamma.svg").
std::string withoutCounters(std::string report)
{
    for (size_t dot = report.find('.'); dot != std::string::npos; dot = report.find('.', dot + 1)) {
        size_t end = dot + 1;
        while (end < report.size() && std::isdigit(static_cast<unsigned char>(report[end])))
            ++end;
        if (end > dot + 1 && (report.compare(end, 4, ".png") == 0 || report.compare(end, 4, ".svg") == 0))
            report.erase(dot, end - dot);
    }
    return report;
}

// Tokens "+row_column_x0_y0_x1_y1" of the 4 x 6 chart, in order.
bool isPatchList(const std::string& text)
{
    std::stringstream tokens(text);
    std::string token;
    std::getline(tokens, token, '+');
    int n = 0;
    for (; std::getline(tokens, token, '+'); ++n) {
        int row, col, x0, y0, x1, y1;
        if (std::sscanf(token.c_str(), "%d_%d_%d_%d_%d_%d", &row, &col, &x0, &y0, &x1, &y1) != 6 || row != n / 6
            || col != n % 6 || x1 <= x0 || y1 <= y0)
            return false;
    }
    return n == 24;
}

double numberAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::strtod(text.c_str() + at + label.size(), nullptr);
}

// The stroke of the key sample drawn after a series' title, "#rrggbb"; the
// translucent halo drawn under a light colour is passed over. Empty when
// there is none.
std::string keyColour(const std::string& svg, const std::string& title)
{
    const size_t text = svg.find(">" + title + "</text>");
    const size_t next = svg.find("<text", text + 1);
    for (size_t path = svg.find("<path", text); path < next; path = svg.find("<path", path + 1)) {
        const std::string element = svg.substr(path, svg.find('>', path) - path);
        const size_t stroke = element.find("stroke=\"");
        if (stroke != std::string::npos && element.find("stroke-opacity") == std::string::npos)
            return element.substr(stroke + 8, 7);
    }
    return {};
}

// The contrast ratio of an sRGB colour "#rrggbb" with white, from the
// colours' relative luminances (1 for the same colour, 21 for black).
double contrastWithWhite(const std::string& colour)
{
    double luminance = 0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int c = 0; c < 3; ++c) {
        const double v = std::stoi(colour.substr(1 + 2 * size_t(c), 2), nullptr, 16) / 255.0;
        luminance += weights[c] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return 1.05 / (luminance + 0.05);
}

} // namespace

TEST(BatchReports, PatchesFoundByTestOneGradeAsTestOneHundred)
{
    TempDir dir("batch_reports");
    const std::string picture = writePicture(dir.path / "chart.png", colorChecker());
    const std::string patches = measure(dir.path, picture, {"1"});
    ASSERT_TRUE(isPatchList(patches)) << patches;

    const std::string byBoxes = measure(dir.path, picture, {"4", patches});
    const std::string found = measure(dir.path, picture, {"100"});
    ASSERT_NE(found.find("<b>ColorChecker Evaluation Result</b>"), std::string::npos) << found;
    // The same grading; only the names of the linked files count up.
    EXPECT_EQ(withoutCounters(byBoxes), withoutCounters(found));
    // A chart of its own reference colours grades within the pairing's 2.5
    // mean Delta E, with a tone curve of slope near 1.
    EXPECT_LT(numberAfter(found, "E: (max = "), 12.0); // patches 12 and 17 lie outside sRGB
    const size_t meanE = found.find("mean = ", found.find("Delta E: (max"));
    EXPECT_LT(numberAfter(found.substr(meanE), "mean = "), 3.5);
    EXPECT_NEAR(numberAfter(found, "Contrast(gamma): "), 1.0, 0.15);
    EXPECT_EQ(cv::imread((dir.path / "chart.png.color_error.png").string(), cv::IMREAD_UNCHANGED).size(),
              cv::Size(600, 600));
    EXPECT_NE(contents(dir.path / "chart.png.gamma.svg").find("<svg"), std::string::npos);
}

TEST(BatchReports, AFlatGreyRowHasNoGammaOrExposure)
{
    TempDir dir("batch_reports");
    renderedchart::Codes codes = renderedchart::referenceCodes();
    for (int k = 18; k < 24; ++k)
        codes[k] = cv::Vec3b::all(128);
    const std::string report = measure(dir.path, writePicture(dir.path / "flat.png", colorChecker(codes)), {"100"});
    const std::string na = "n/a (grey patches 20-23 do not rise from black to white well above their noise)";
    EXPECT_NE(report.find("<br>   Exposure error: " + na + "<br>   Gamma is " + na + "<br>   Saturation is "),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("<pre>Exposure error: " + na + "<br></pre><pre>Contrast(gamma): " + na + "<br></pre>"),
              std::string::npos);
    // The measured greys are still charted.
    EXPECT_NE(contents(dir.path / "flat.png.gamma.svg").find("<svg"), std::string::npos);
}

TEST(BatchReports, SinglePatchNamesItsReference)
{
    TempDir dir("batch_reports");
    const renderedchart::Layout layout = renderedchart::layoutIn({40, 40, 820, 560});
    const std::string picture = writePicture(dir.path / "chart.png", colorChecker());
    const cv::Rect sky = layout.patches[2];
    const auto region = [](const cv::Rect& r) {
        return std::vector<std::string> {std::to_string(r.x + 10), std::to_string(r.y + 10),
                                         std::to_string(r.width - 20), std::to_string(r.height - 20)};
    };
    std::vector<std::string> args = {"6"};
    for (const std::string& v : region(sky))
        args.push_back(v);
    args.push_back("2");
    const std::string report = measure(dir.path, picture, args);
    EXPECT_NE(report.find("Summary on <b>Sky</b>"), std::string::npos) << report;
    EXPECT_NE(report.find("Saturation is"), std::string::npos);
    EXPECT_LT(numberAfter(report, "Delta E = "), 8.0);
    EXPECT_NE(report.find("<img src='chart.png.color_error.png' border='0'><br>"), std::string::npos);
}

TEST(BatchReports, UniformityNamesItsReferenceAndGrid)
{
    TempDir dir("batch_reports");
    const std::string picture
        = writePicture(dir.path / "flat.png", cv::Mat(300, 400, CV_8UC3, cv::Scalar(90, 120, 150)));
    const struct {
        std::vector<std::string> args;
        std::string reference;
        std::string grid;
    } cases[] = {
        {{"2", "2", "4", "3"}, "Center", "block_size=4x3"},
        {{"2", "1", "5", "5"}, "Mean", "block_size=5x5"},
        {{"2", "0"}, "Center", "block_size=20x15"},
        {{"2", "0", "128", "128"}, "Center", "block_size=128x128"}, // the finest grid a chart shows
    };
    for (const auto& c : cases) {
        const std::string report = measure(dir.path, picture, c.args);
        EXPECT_NE(report.find("reference type: " + c.reference), std::string::npos) << report;
        EXPECT_NE(report.find("maxD=0.000000, meanD=0.000000, " + c.grid), std::string::npos) << report;
        EXPECT_NE(report.find("coloruniformity<img src='flat.png.coloruniformity"), std::string::npos) << report;
    }
}

TEST(BatchReports, MtfOfAnEdgeOfKnownBlur)
{
    TempDir dir("batch_reports");
    cv::Mat picture(120, 160, CV_8UC1, cv::Scalar(128));
    renderErfEdge({64, 64}, 5, 1.0).copyTo(picture(cv::Rect(40, 30, 64, 64)));
    const std::string path = writePicture(dir.path / "edge.png", picture);
    const std::string report = measure(dir.path, path, {"7", "40", "30", "64", "64"});
    EXPECT_NE(report.find("Position: 40, 30, Size: 64, 64"), std::string::npos) << report;
    const double truth = erfEdgeMtf50(5, 1.0);
    EXPECT_NEAR(numberAfter(report, "MTF50: "), truth, 0.02 * truth);
    EXPECT_NE(report.find("Edge Profile:<br><img src='edge.png.edge.svg' border='0'><br>"), std::string::npos);
    EXPECT_NE(report.find("MTF:<br><img src='edge.png.mtf.svg' border='0'><br>"), std::string::npos);
    EXPECT_NE(contents(dir.path / "edge.png.mtf.svg").find("<svg"), std::string::npos);

    EXPECT_EQ(measure(dir.path, path, {"7", "120", "0", "40", "40"}),
              "<b>MTF Calculation Failed</b><br><b>Failed to find the edge</b><br>");
}

// Edges that would give a wrong figure say why they are not measured: two
// steps side by side, and an edge too close to vertical.
TEST(BatchReports, MtfRefusalsSayWhy)
{
    TempDir dir("batch_reports");
    cv::Mat picture(100, 200, CV_8UC1);
    renderAcrossLines({100, 100}, 5, [](double d) {
        return 0.1 + 0.35 * blurredStep(d + 5, 1) + 0.35 * blurredStep(d - 5, 1);
    }).copyTo(picture.colRange(0, 100));
    renderErfEdge({100, 100}, 0, 1.0).copyTo(picture.colRange(100, 200));
    const std::string path = writePicture(dir.path / "edges.png", picture);
    const std::string failed = "<b>MTF Calculation Failed</b><br><b>";
    EXPECT_EQ(measure(dir.path, path, {"7", "0", "0", "100", "100"}),
              failed + kvtMtfRefusal(KVT_MTF_TWO_EDGES) + "</b><br>");
    EXPECT_EQ(measure(dir.path, path, {"7", "100", "0", "100", "100"}),
              failed + kvtMtfRefusal(KVT_MTF_TOO_LITTLE_SLANT) + "</b><br>");
}

TEST(BatchReports, HistogramSharesOfAKnownPicture)
{
    TempDir dir("batch_reports");
    // A quarter at grey 250, a tenth at grey 5, the rest at 128.
    cv::Mat picture(100, 100, CV_8UC3, cv::Scalar::all(128));
    picture.rowRange(0, 25).setTo(cv::Scalar::all(250));
    picture.rowRange(90, 100).setTo(cv::Scalar::all(5));
    const std::string report = measure(dir.path, writePicture(dir.path / "grey.png", picture), {"8"});
    EXPECT_NE(report.find("Over exposure: 0.25<br>    Under exposure: 0.10<br>"), std::string::npos) << report;
    EXPECT_NE(report.find("HIST:<br><img src='grey.png.hist.svg' border='0'><br>"), std::string::npos);
    const std::string svg = contents(dir.path / "grey.png.hist.svg");
    // Every series is drawn, its key sample and its curve, each in a colour
    // of its own; the grey of luma stands out from the white page by a
    // contrast of 3:1 at least, as graphics that must be seen do.
    std::set<std::string> colours;
    for (const char* series : {"Red", "Green", "Blue", "Luma"}) {
        SCOPED_TRACE(series);
        const std::string colour = keyColour(svg, series);
        ASSERT_EQ(colour.size(), 7u) << svg;
        EXPECT_TRUE(colours.insert(colour).second) << colour;
        size_t paths = 0;
        for (size_t at = svg.find("stroke=\"" + colour + "\""); at != std::string::npos;
             at = svg.find("stroke=\"" + colour + "\"", at + 1))
            ++paths;
        EXPECT_GE(paths, 2u) << colour;
    }
    EXPECT_GE(contrastWithWhite(keyColour(svg, "Luma")), 3.0) << keyColour(svg, "Luma");
}
