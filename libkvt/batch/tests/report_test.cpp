#include "batch/report.h"
#include "batchfixture.h"

#include <gtest/gtest.h>

using namespace batchtest;

namespace {

// A scratch folder with a pictures/ folder in it.
struct Folders : TempDir {
    Folders()
        : TempDir("batch_report")
    {
        fs::create_directories(path / "pictures");
    }
};

} // namespace

TEST(Report, NamesGetACounterOnceWrittenInTheRun)
{
    Folders dir;
    BatchRun run;
    Report report("", run);
    const std::string picture = (dir.path / "pictures/a.png").string();
    EXPECT_EQ(report.newFile(picture, ".mtf.svg"), picture + ".mtf.svg");
    EXPECT_EQ(report.newFile(picture, ".mtf.svg"), picture + ".mtf.2.svg");
    EXPECT_EQ(report.newFile(picture, ".edge.svg"), picture + ".edge.svg");
    // The same file named another way is still the same file.
    EXPECT_EQ(report.newFile((dir.path / "pictures/../pictures/a.png").string(), ".mtf.svg"),
              (dir.path / "pictures/../pictures/a.png").string() + ".mtf.3.svg");

    BatchRun next;
    EXPECT_EQ(Report("", next).newFile(picture, ".mtf.svg"), picture + ".mtf.svg");
}

TEST(Report, LinksAreRelativeToTheReportPercentEncodedAndEscaped)
{
    Folders dir;
    BatchRun run;
    const Report report((dir.path / "report.html").string(), run);
    const struct {
        fs::path file;
        std::string want;
    } cases[] = {
        {dir.path / "pictures/plain.png.mtf.svg", "pictures/plain.png.mtf.svg"},
        {dir.path / "pictures/it's <a> & #1 é.png.hist.svg",
         "pictures/it%27s%20%3Ca%3E%20%26%20%231%20%C3%A9.png.hist.svg"},
        {dir.path.parent_path() / "elsewhere.png.gamma.svg", "../elsewhere.png.gamma.svg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report.link(c.file.string()), c.want);
    EXPECT_EQ(htmlEscape("<a href='x'>&\""), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;");
}

TEST(Report, AReportNamedAgainInTheRunIsAppendedTo)
{
    Folders dir;
    const fs::path path = dir.path / "report.html";
    std::ofstream(path) << "old";
    BatchRun run;
    for (const char* text : {"one", "two"}) {
        Report report(path.string(), run);
        std::fputs(text, report.out());
    }
    EXPECT_EQ(contents(path), "onetwo");

    BatchRun next;
    std::fputs("three", Report(path.string(), next).out());
    EXPECT_EQ(contents(path), "three");
}

TEST(Report, AReportThatCannotBeOpenedGoesToStandardOutput)
{
    BatchRun run;
    testing::internal::CaptureStderr();
    {
        Report report("/nonexistent/dir/report.html", run);
        EXPECT_EQ(report.out(), stdout);
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent/dir/report.html"), std::string::npos);
}

TEST(Report, FilesThatCannotBeWrittenLeaveTheirTagOut)
{
    Folders dir;
    const fs::path path = dir.path / "report.html";
    BatchRun run;
    {
        Report report(path.string(), run);
        const std::string chart = report.newFile((dir.path / "pictures/a.png").string(), ".hist.svg");
        report.linkSvg(chart, "<svg/>", "<img src='%s'>");
        testing::internal::CaptureStderr();
        report.linkSvg(report.newFile(chart, ".empty.svg"), "", "<img src='%s'>");
        report.linkSvg("/nonexistent/x.svg", "<svg/>", "<img src='%s'>");
        report.linkPng("/nonexistent/x.png", cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(9)), "<img src='%s'>");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("a.png.hist.svg.empty.svg"), std::string::npos);
        EXPECT_NE(err.find("/nonexistent/x.svg"), std::string::npos);
        EXPECT_NE(err.find("/nonexistent/x.png"), std::string::npos);
        EXPECT_EQ(contents(chart), "<svg/>");
    }
    EXPECT_EQ(contents(path), "<img src='pictures/a.png.hist.svg'>");
    EXPECT_FALSE(fs::exists(dir.path / "pictures/a.png.hist.svg.empty.svg"));
}
