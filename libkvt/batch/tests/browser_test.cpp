// A whole report as a browser shows it: several measurements of pictures
// whose names hold quotes, angle brackets, ampersands, hashes and blanks,
// rendered by headless Chromium, which must find every linked image.
#include "batchfixture.h"
#include "erf_edge.h"
#include "kvt/log.h"
#include "renderedchart.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

using namespace batchtest;

namespace {

// The browser test is skipped when nothing is at this path.
const char* const kChromium = "/usr/bin/chromium";

// Headless, offline and with a profile of its own that the test removes.
Outcome runChromium(const fs::path& dir, std::vector<std::string> args)
{
    // A fresh profile inside the test's folder, which TempDir removes with everything else.
    const fs::path profile = dir / "chromium-profile";
    fs::create_directories(profile);
    std::vector<std::string> all = {kChromium,
                                    "--headless",
                                    "--no-sandbox",
                                    "--disable-gpu",
                                    "--disable-quic",
                                    "--no-first-run",
                                    "--disable-background-networking",
                                    "--disable-component-update",
                                    "--disable-sync",
                                    "--user-data-dir=" + profile.string()};
    all.insert(all.end(), args.begin(), args.end());
    // Goes through the fixture's runProgram, so the browser's status, output and errors come back
    // in an Outcome.
    return runProgram(all);
}

// Makes a file URL by percent-encoding each byte other than letters, digits, '/', '.', '-' and
// '_'. A quote becomes %27, a blank %20, and '#' becomes %23, which the browser would otherwise
// take as the start of a fragment.
std::string fileUrl(const fs::path& path)
{
    std::string url = "file://";
    for (unsigned char c : path.string()) {
        static const char hex[] = "0123456789ABCDEF";
        // Bytes are taken as unsigned char, as std::isalnum requires. Each escaped byte gives two
        // hex digits, one from its high four bits and one from its low four.
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_')
            url.push_back(char(c));
        else
            url += std::string("%") + hex[c >> 4] + hex[c & 15];
    }
    return url;
}

} // namespace

TEST(BatchReportInBrowser, ShowsEveryLinkedImage)
{
    if (!fs::exists(kChromium))
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    TempDir dir("batch_browser");
    // Blanks end a token of an argument file, so only the command line can
    // name the one picture whose name has them.
    const fs::path pictures = dir.path / "it's<raw>&#2", out = dir.path / "reports";
    fs::create_directories(pictures);
    fs::create_directories(out);

    const renderedchart::Layout layout = renderedchart::layoutIn({40, 40, 820, 560});
    const cv::Mat chart = renderedchart::draw({900, 640}, layout, renderedchart::referenceCodes());
    cv::Mat edge(120, 160, CV_8UC1, cv::Scalar(128));
    // The 64 x 64 edge lies at (40, 30), which is the region that the test-7 line below names.
    renderErfEdge({64, 64}, 5, 1.0).copyTo(edge(cv::Rect(40, 30, 64, 64)));
    const std::string chartPath = (pictures / "chart'A'&<B>#1.png").string();
    const std::string edgePath = (pictures / "edge#1.png").string();
    const std::string flatPath = (pictures / "flat&even.png").string();
    const std::string spacedPath = (pictures / "flat & even.png").string();
    ASSERT_TRUE(cv::imwrite(chartPath, chart));
    ASSERT_TRUE(cv::imwrite(edgePath, edge));
    ASSERT_TRUE(cv::imwrite(flatPath, cv::Mat(300, 400, CV_8UC3, cv::Scalar(90, 120, 150))));
    // The same pixels as flatPath, under a name with blanks.
    fs::copy_file(flatPath, spacedPath);

    const std::string report = (out / "report.html").string();
    const cv::Rect sky = layout.patches[2];
    const fs::path arguments = dir.path / "arguments.txt";
    // Five lines append to one report. The test-2 line passes 2 4 3, which the driver reads as a
    // reference mode, then columns, then rows. The test-6 line takes the sky patch shrunk by 10
    // pixels on each side, so its width and height each lose 20, with target type 2.
    std::ofstream(arguments) << "r " << report << " 100 " << chartPath << "\n"
                             << "r " << report << " 2 " << flatPath << " 2 4 3\n"
                             << "r " << report << " 7 " << edgePath << " 40 30 64 64\n"
                             << "r " << report << " 8 " << chartPath << "\n"
                             << "r " << report << " 6 " << chartPath << " " << sky.x + 10 << " " << sky.y + 10 << " "
                             << sky.width - 20 << " " << sky.height - 20 << " 2\n";
    // Called in this process, like runZelkMain, so the log hook that ZelkMain sets is cleared by
    // hand after each call.
    const Outcome run = call(ZelkMain, {arguments.string()});
    EXPECT_EQ(run.status, 0) << run.out;
    kvtLog = nullptr;
    const std::string spaced = (out / "spaced.html").string();
    EXPECT_EQ(call(ZelkMain, {spaced, "8", spacedPath}).status, 0);
    kvtLog = nullptr;
    // Both reports together, so each heading may be found in either one.
    const std::string html = contents(report) + contents(spaced);
    for (const char* part :
         {"ColorChecker Evaluation Result", "Color Uniformity", "MTF Result", "HIST:", "SFS Evaluation Result"})
        EXPECT_NE(html.find(part), std::string::npos) << part;

    const fs::path shot = dir.path / "report.png";
    const Outcome screenshot
        = runChromium(dir.path, {"--screenshot=" + shot.string(), "--window-size=900,4000", fileUrl(report)});
    EXPECT_EQ(screenshot.status, 0) << screenshot.err;
    EXPECT_EQ(cv::imread(shot.string()).size(), cv::Size(900, 4000));
    // Setting VT_KEEP_REPORT_SHOT to a path keeps a copy of the screenshot there after the test's
    // folder is removed.
    if (const char* keep = std::getenv("VT_KEEP_REPORT_SHOT"))
        fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);

    // The same page with a script that lists, once everything has loaded,
    // every image the browser could not show.
    const fs::path check = out / "check.html";
    // Written into the reports' folder, so each link resolves from the same place as it does in
    // the two reports. An image counts as broken when it has not finished loading or has no
    // natural width.
    std::ofstream(check) << html
                         << "<script>addEventListener('load', () => { const broken = [...document.images]"
                            ".filter(i => !i.complete || i.naturalWidth === 0).map(i => i.getAttribute('src'));"
                            " document.body.insertAdjacentHTML('beforeend', '<p id=\"images\">' +"
                            " document.images.length + ' images, broken: [' + broken.join('|') + ']</p>'); });"
                            "</script>";
    // The virtual time budget lets the page load and the script run before the DOM, with the
    // script's paragraph added, is dumped.
    const Outcome dom = runChromium(dir.path, {"--virtual-time-budget=10000", "--dump-dom", fileUrl(check)});
    EXPECT_EQ(dom.status, 0) << dom.err;
    // All eight images of the two reports must have loaded, with none listed as broken.
    EXPECT_NE(dom.out.find("<p id=\"images\">8 images, broken: []</p>"), std::string::npos) << dom.out;
}
