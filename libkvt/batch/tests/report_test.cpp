/*
 * Checks how Report names, links and writes the files of a batch run. Output names get a counter
 * once the same picture and suffix recur within one BatchRun, and the counting restarts with a new
 * run. Links are made relative to the report's folder, percent-encoded, and HTML-escaped. Nothing
 * reaches disk until commit. A report named twice in a run is appended to, and one that cannot be
 * opened goes to standard output. Charts or pictures that fail are dropped from the report and
 * listed in the reasons commit returns.
 */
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
        // The tests name charts and pictures inside pictures/, so the folder must exist before
        // anything is written there.
        fs::create_directories(path / "pictures");
    }
};

} // namespace

TEST(Report, NamesGetACounterOnceWrittenInTheRun)
{
    Folders dir;
    BatchRun run;
    // An empty report path is enough here, because this test only asks for names and writes
    // nothing.
    Report report("", run);
    const std::string picture = (dir.path / "pictures/a.png").string();
    EXPECT_EQ(report.newFile(picture, ".mtf.svg"), picture + ".mtf.svg");
    // The counter goes before the final extension, so the second ".mtf.svg" for a.png becomes
    // ".mtf.2.svg"; a different suffix such as ".edge.svg" starts uncounted.
    EXPECT_EQ(report.newFile(picture, ".mtf.svg"), picture + ".mtf.2.svg");
    EXPECT_EQ(report.newFile(picture, ".edge.svg"), picture + ".edge.svg");
    // The same file named another way is still the same file.
    EXPECT_EQ(report.newFile((dir.path / "pictures/../pictures/a.png").string(), ".mtf.svg"),
              (dir.path / "pictures/../pictures/a.png").string() + ".mtf.3.svg");

    BatchRun next;
    // A new BatchRun keeps its own record of names, so the first name is uncounted again.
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
    // The third case lies outside the report's folder, so its link climbs with "../".
    for (const auto& c : cases)
        EXPECT_EQ(report.link(c.file.string()), c.want);
    EXPECT_EQ(htmlEscape("<a href='x'>&\""), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;");
}

namespace {

// Writes text to the report at path and commits it.
bool commitText(const std::string& path, BatchRun& run, const char* text)
{
    // The Report lives only for this call, so each commit finishes before the next Report on the
    // same path is made.
    Report report(path, run);
    std::fputs(text, report.out());
    std::vector<std::string> why;
    return report.commit(why) == Report::Commit::Written;
}

} // namespace

TEST(Report, AReportNamedAgainInTheRunIsAppendedTo)
{
    Folders dir;
    const fs::path path = dir.path / "report.html";
    // Content left from before the run is replaced by the first commit, not appended to.
    std::ofstream(path) << "old";
    BatchRun run;
    for (const char* text : {"one", "two"})
        EXPECT_TRUE(commitText(path.string(), run, text));
    EXPECT_EQ(contents(path), "onetwo");

    BatchRun next;
    // Within a new run the same path counts as fresh, so "three" overwrites "onetwo".
    EXPECT_TRUE(commitText(path.string(), next, "three"));
    EXPECT_EQ(contents(path), "three");
}

TEST(Report, AReportThatCannotBeOpenedGoesToStandardOutput)
{
    BatchRun run;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Falling back to standard output still counts as Written; the unopenable path is named on
    // standard error.
    EXPECT_TRUE(commitText("/nonexistent/dir/report.html", run, "text"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "text");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent/dir/report.html"), std::string::npos);
}

TEST(Report, NothingIsWrittenBeforeCommit)
{
    Folders dir;
    const fs::path path = dir.path / "report.html", picture = dir.path / "pictures/a.png";
    std::ofstream(path) << "kept";
    BatchRun run;
    {
        // This Report goes out of scope without commit, so its text, chart and picture must all
        // vanish.
        Report report(path.string(), run);
        std::fputs("dropped", report.out());
        report.linkSvg(report.newFile(picture.string(), ".hist.svg"), "<svg/>", "<img src='%s'>");
        report.linkPng(report.newFile(picture.string(), ".color_error.png"), cv::Mat(4, 4, CV_8UC3), "<img src='%s'>");
    }
    EXPECT_EQ(contents(path), "kept");
    // No temporary file is left behind either.
    EXPECT_TRUE(fs::is_empty(dir.path / "pictures"));
}

TEST(Report, FilesThatCannotBeWrittenLeaveTheirTagOutAndFailTheLine)
{
    Folders dir;
    const fs::path path = dir.path / "report.html";
    BatchRun run;
    Report report(path.string(), run);
    const std::string chart = report.newFile((dir.path / "pictures/a.png").string(), ".hist.svg");
    report.linkSvg(chart, "<svg/>", "<img src='%s'>");
    // Empty SVG text counts as a chart that was not drawn; passing the chart's own name as the
    // base gives the nested ".empty.svg" name.
    report.linkSvg(report.newFile(chart, ".empty.svg"), "", "<img src='%s'>");
    report.linkSvg("/nonexistent/x.svg", "<svg/>", "<img src='%s'>");
    report.linkPng("/nonexistent/x.png", cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(9)), "<img src='%s'>");
    // An empty Mat cannot be encoded, so no PNG file appears.
    report.linkPng((dir.path / "empty.png").string(), cv::Mat(), "<img src='%s'>");
    std::vector<std::string> why;
    // NotWritten reflects the failed files; the report itself is still written, as the check below
    // shows.
    EXPECT_EQ(report.commit(why), Report::Commit::NotWritten);
    const std::vector<std::string> want = {
        "the chart " + chart + ".empty.svg was not drawn: the plotting plug-in gave no graph",
        "cannot write the chart /nonexistent/x.svg: No such file or directory",
        "cannot write the picture /nonexistent/x.png: No such file or directory",
        "the picture " + (dir.path / "empty.png").string() + " could not be encoded as PNG",
    };
    // The reasons come in the order the failing calls were made.
    EXPECT_EQ(why, want);
    // What could be written was.
    EXPECT_EQ(contents(chart), "<svg/>");
    // Only the tag of the chart that was written stays in the report.
    EXPECT_EQ(contents(path), "<img src='pictures/a.png.hist.svg'>");
    EXPECT_FALSE(fs::exists(dir.path / "pictures/a.png.hist.svg.empty.svg"));
    EXPECT_FALSE(fs::exists(dir.path / "empty.png"));
}
