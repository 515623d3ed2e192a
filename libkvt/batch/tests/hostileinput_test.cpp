// The driver run on files a user did not mean to give it, or that were laid
// for it: outputs that are its own inputs, planted symlinks, files that
// never end, pictures too large to hold, names that hold markup.
#include "batchfixture.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>

#include <sys/stat.h>

using namespace batchtest;

namespace {

// A JPEG of 16 x 16 pixels whose header declares 32000 x 32000.
std::vector<uchar> jpegDeclaring32000Squared()
{
    // Encodes a real 16 x 16 grey picture, so only the frame header lies: whatever size the header
    // declares, the bytes that follow it stay small.
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", cv::Mat(16, 16, CV_8UC3, cv::Scalar::all(128)), jpeg);
    // Starts past the two-byte start-of-image marker. The bound i + 9 < size keeps every write, up
    // to jpeg[i + 8], inside the buffer. Only the first 0xFF 0xC0 baseline frame marker is
    // patched.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // Marker, length (2), precision (1), then height and width.
            jpeg[i + 5] = jpeg[i + 7] = 32000 >> 8;
            // Each dimension is two big-endian bytes. 32000 is 0x7D00, so 0x7D and 0x00 go into
            // both height and width, declaring 32000 x 32000 = 1,024,000,000 pixels.
            jpeg[i + 6] = jpeg[i + 8] = 32000 & 0xFF;
            return jpeg;
        }
    // Non-fatal: the caller still gets the unpatched bytes, and the test that uses them then fails
    // on its own expectations.
    ADD_FAILURE() << "no baseline frame header";
    return jpeg;
}

} // namespace

// Every case gives the driver an output that resolves to one of its inputs, by its own name, a
// hard link, a symlink or another spelling of the path. Each is expected to be refused, with every
// input left byte for byte as it was.
TEST(BatchHostileInput, NeverWritesOverItsInputs)
{
    TempDir dir("batch_hostile");
    const fs::path a = dir.path / "a.png", b = dir.path / "b.png", arguments = dir.path / "arguments.txt";
    const fs::path link = dir.path / "link.html", report = dir.path / "r.html";
    const std::string line8 = " 8 " + a.string() + "\n";
    // Both lambdas make link.html point at the given target. They run inside the loop, after the
    // folder has been emptied, so each case lays its own fresh link.
    const auto hardLink = [&](const fs::path& to) { fs::create_hard_link(to, link); };
    const auto symlink = [&](const fs::path& to) { fs::create_symlink(to, link); };
    const struct {
        const char* name;
        std::function<void()> lay; // links laid before the run
        std::string file; // the argument file; empty: the command line below
        std::vector<std::string> command;
        std::string report; // what r.html holds afterwards
        // Empty in all but the last case. There the argument file itself is written at
        // a.png.hist.svg, the name the histogram chart of a.png would take.
        fs::path argumentFile = {};
    } cases[] = {
        {"the report is the picture", {}, "", {a.string(), "8", a.string()}, ""},
        {"the report is a hard link to the picture", [&] { hardLink(a); }, "", {link.string(), "8", a.string()}, ""},
        {"the report is a symlink to the picture", [&] { symlink(a); }, "", {link.string(), "8", a.string()}, ""},
        {"the report is the argument file", {}, "x " + arguments.string() + line8, {}, ""},
        {"the report is a hard link to the argument file",
         [&] { hardLink(arguments); },
         "x " + link.string() + line8,
         {},
         ""},
        {"the report is a symlink to the argument file",
         [&] { symlink(arguments); },
         "x " + link.string() + line8,
         {},
         ""},
        {"the report spells the picture another way", {}, "x " + dir.path.string() + "/./a.png" + line8, {}, ""},
        {"the report is a picture a later line reads",
         {},
         "x " + b.string() + line8 + "x " + report.string() + " 99 " + b.string(),
         {},
         "32x16\n"},
        {"a chart would replace the argument file",
         {},
         "x " + report.string() + line8,
         {},
         "",
         dir.path / "a.png.hist.svg"},
    };
    // The folder is emptied first, so links, reports and charts from an earlier case cannot change
    // what a later one sees.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& p : fs::directory_iterator(dir.path))
            fs::remove(p);
        writePicture(a, 64, 48);
        writePicture(b, 32, 16);
        const fs::path file = c.argumentFile.empty() ? arguments : c.argumentFile;
        std::ofstream(file, std::ios::binary) << c.file;
        if (c.lay)
            c.lay();
        // The snapshots are taken after the links are laid, so the comparisons below cover only
        // what the run itself did.
        const std::string pictureBytes = contents(a), otherBytes = contents(b);

        // An empty command means the run gets the argument file as its only argument.
        const Outcome o = runZelkMain(c.command.empty() ? std::vector<std::string> {file.string()} : c.command);
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.err.find("one of the run's inputs (the argument file or a picture): nothing was written"),
                  std::string::npos)
            << o.err;
        EXPECT_EQ(contents(a), pictureBytes);
        EXPECT_EQ(contents(b), otherBytes);
        // The argument file is an input too, so it must come out unchanged.
        EXPECT_EQ(contents(file), c.file);
        // Only the later-line case expects content here. In that case the first line's report is
        // b.png, which is refused, but the second line still runs and writes b.png's size,
        // "32x16\n", to r.html.
        EXPECT_EQ(contents(report), c.report);
        // Nothing of the refused line was written beside its picture.
        EXPECT_EQ(fs::exists(dir.path / "a.png.hist.svg"), !c.argumentFile.empty());
    }
}

// A symlink to victim.txt is planted at the name of an output the driver writes beside the
// picture. The driver must put a regular file holding its output in the link's place and leave the
// victim untouched.
TEST(BatchHostileInput, ReplacesAPlantedSymlinkInsteadOfFollowingIt)
{
    TempDir dir("batch_hostile");
    const std::string picture = writePicture(dir.path / "a.png", 64, 48);
    const fs::path victim = dir.path / "victim.txt", report = dir.path / "r.html";
    std::ofstream(victim) << "precious";
    const struct {
        std::vector<std::string> args;
        std::string file;
        std::string signature;
    } cases[] = {
        {{"8"}, "a.png.hist.svg", "<svg"},
        {{"6", "8", "8", "40", "30", "0"}, "a.png.color_error.png", "\x89PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path planted = dir.path / c.file;
        fs::create_symlink(victim, planted);
        // Arguments go as report, the case's first token, the picture, then the case's remaining
        // tokens. For the second case that gives r.html 6 a.png 8 8 40 30 0.
        std::vector<std::string> args = {report.string(), c.args[0], picture};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        const Outcome o = runZelkMain(args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(contents(victim), "precious");
        EXPECT_FALSE(fs::is_symlink(planted));
        EXPECT_NE(contents(planted).find(c.signature), std::string::npos);
        // The report names the output by its bare file name in a src attribute, so it points at
        // the file that replaced the link.
        EXPECT_NE(contents(report).find("src='" + c.file + "'"), std::string::npos);
    }
    // No temporary file is left beside the picture.
    for (const fs::path& p : fs::directory_iterator(dir.path))
        EXPECT_EQ(p.string().find(".tmp"), std::string::npos) << p;
}

// The outputs of one run can collide with each other, not only with inputs. A chart whose name is
// already taken moves to a.png.hist.2.svg. A report whose name is an earlier line's chart,
// directly or through a link, is refused with the line number.
TEST(BatchHostileInput, ChartsAndReportsOfOneRunNeverReplaceEachOther)
{
    TempDir dir("batch_hostile");
    const std::string picture = writePicture(dir.path / "a.png", 64, 48);
    const fs::path chart = dir.path / "a.png.hist.svg", next = dir.path / "a.png.hist.2.svg";
    const fs::path report = dir.path / "r.html", link = dir.path / "link.html";
    const std::string histogram = " 8 " + picture + "\n", size = " 99 " + picture + "\n";
    const std::string written = " is a chart or picture this run wrote: nothing was written\n";
    const struct {
        const char* name;
        std::vector<std::string> command; // empty: the argument file
        std::string file;
        int status;
        std::string err;
        fs::path sizeReport; // holds "64x48\n" afterwards
    } cases[] = {
        {"the report has the name of its own chart", {chart.string(), "8", picture}, "", 0, "", {}},
        {"a chart has the name of an earlier line's report",
         {},
         "x " + chart.string() + size + "x " + report.string() + histogram,
         0,
         "",
         chart},
        {"a report has the name of an earlier line's chart",
         {},
         "x " + report.string() + histogram + "x " + chart.string() + size,
         1,
         "Wrong input\n" + (dir.path / "arguments.txt").string() + ":2: the report " + chart.string() + written,
         {}},
        {"a report is a link to an earlier line's chart",
         {},
         "x " + report.string() + histogram + "x " + link.string() + size,
         1,
         "Wrong input\n" + (dir.path / "arguments.txt").string() + ":2: the report " + link.string() + written,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the outputs and the link so every case starts the same. The link is recreated
        // each time, dangling until something is written at a.png.hist.svg.
        for (const fs::path& p : {chart, next, report, link})
            fs::remove(p);
        // Used only by the last case, whose report path reaches the earlier line's chart through
        // this link.
        fs::create_symlink(chart, link);
        const fs::path arguments = dir.path / "arguments.txt";
        std::ofstream(arguments) << c.file;
        const Outcome o = runZelkMain(c.command.empty() ? std::vector<std::string> {arguments.string()} : c.command);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.err, c.err);
        // Every chart written is still a chart, and every report a report.
        const fs::path histogramReport = c.command.empty() ? report : chart;
        // When a.png.hist.2.svg exists, the chart was moved there because its usual name was
        // taken.
        const fs::path histogramChart = fs::exists(next) ? next : chart;
        EXPECT_NE(contents(histogramReport).find("Over exposure"), std::string::npos);
        EXPECT_NE(contents(histogramReport).find("src='" + histogramChart.filename().string() + "'"),
                  std::string::npos);
        EXPECT_NE(contents(histogramChart).find("<svg"), std::string::npos);
        // Set only when the earlier line's size report had the chart's name. It must still hold
        // the size, not a chart written over it.
        if (!c.sizeReport.empty())
            EXPECT_EQ(contents(c.sizeReport), "64x48\n");
    }
}

// Refuses to read anything but regular files, checks declared sizes against the pixel limit before
// decoding, and checks VANTOREL_MAX_PIXELS itself. The third field of each case is that limit;
// with none, the messages show 300000000.
TEST(BatchHostileInput, ReadsOnlyRegularFilesOfBoundedSize)
{
    TempDir dir("batch_hostile");
    const std::string picture = writePicture(dir.path / "a.png", 64, 48);
    const fs::path fifo = dir.path / "fifo", huge = dir.path / "huge.jpg", report = dir.path / "r.html";
    // A FIFO with no writer. The expected error says it is not a regular file rather than
    // reporting anything read from it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<uchar> jpeg = jpegDeclaring32000Squared();
    // write takes a signed stream size, hence the cast of the vector's length.
    std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), long(jpeg.size()));
    // The picture is 64 x 48 = 3072 pixels, so a limit of 3071 refuses it and 3072 admits it: the
    // limit is inclusive. 99999999999999999999 is past the largest 64-bit unsigned value, about
    // 1.8e19.
    const PixelLimitCase cases[] = {
        {"a FIFO as the picture",
         {report.string(), "8", fifo.string()},
         nullptr,
         1,
         "Cannot open file: " + fifo.string() + "\nnot a regular file\n"},
        {"a device as the picture",
         {report.string(), "3", "/dev/zero"},
         nullptr,
         1,
         "Cannot open file: /dev/zero\nnot a regular file\n"},
        {"a FIFO as the argument file",
         {fifo.string()},
         nullptr,
         1,
         "Wrong input\n" + fifo.string() + ": not a regular file\n"},
        {"a device as the argument file", {"/dev/zero"}, nullptr, 1, "Wrong input\n/dev/zero: not a regular file\n"},
        {"a header past the pixel limit",
         {report.string(), "3", huge.string()},
         nullptr,
         1,
         "Cannot open file: " + huge.string()
             + "\nits header declares 32000x32000 pixels, more than the limit of 300000000 (VANTOREL_MAX_PIXELS)\n"},
        {"a limit one pixel short",
         {report.string(), "99", picture},
         "3071",
         1,
         "Cannot open file: " + picture
             + "\nits header declares 64x48 pixels, more than the limit of 3071 (VANTOREL_MAX_PIXELS)\n"},
        {"a limit of the picture's size", {report.string(), "99", picture}, "3072", 0, ""},
        {"a limit that is no number",
         {report.string(), "99", picture},
         "many",
         1,
         "Wrong input\nVANTOREL_MAX_PIXELS=many is not a whole number of pixels above 0\n"},
        {"a limit of 0",
         {report.string(), "99", picture},
         "0",
         1,
         "Wrong input\nVANTOREL_MAX_PIXELS=0 is not a whole number of pixels above 0\n"},
        {"a limit past 64 bits",
         {report.string(), "99", picture},
         "99999999999999999999",
         1,
         "Wrong input\nVANTOREL_MAX_PIXELS=99999999999999999999 is more pixels than the driver can count\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(report);
        const Outcome o = c.run();
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.err, c.err);
        // A report appears only when the run succeeds, so every refusal also leaves no partial
        // file.
        EXPECT_EQ(fs::exists(report), c.status == 0);
    }
}

// The missing file's name carries an HTML tag. The name must reach only the error stream, as plain
// text, never standard output and never a report file.
TEST(BatchHostileInput, NamesWithMarkupStayOutOfReports)
{
    TempDir dir("batch_hostile");
    const std::string name = (dir.path / "missing<img src=x onerror=alert(1)>.png").string();
    const fs::path report = dir.path / "r.html";
    // Runs once with a report path and once with an empty first argument; both must leave stdout
    // empty and write no report.
    for (const std::string& output : {report.string(), std::string()}) {
        SCOPED_TRACE(output);
        const Outcome o = runZelkMain({output, "8", name});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_FALSE(fs::exists(report));
        EXPECT_EQ(o.err, "Cannot open file: " + name + "\nNo such file or directory\n");
    }
}

TEST(BatchHostileInput, RefusesOutputsThatAreNoRegularFiles)
{
    // Opening a FIFO to write waits for a reader: should the driver ever
    // do so, the alarm ends the test instead of leaving it hanging.
    alarm(120);
    TempDir dir("batch_hostile");
    const std::string picture = writePicture(dir.path / "a.png", 64, 48);
    const fs::path fifo = dir.path / "fifo.html", folder = dir.path / "folder", report = dir.path / "r.html";
    const fs::path arguments = dir.path / "arguments.txt";
    // fifo.html stays a FIFO for every case and is checked again after each run.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(folder);
    const std::string refused = " is not a regular file: nothing was written\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* planted; // made a FIFO beside the picture
        std::string err;
    } cases[] = {
        {"a FIFO as the report", {fifo.string(), "8", picture}, nullptr, "the report " + fifo.string() + refused},
        {"a device as the report", {"/dev/null", "99", picture}, nullptr, "the report /dev/null" + refused},
        {"a folder as the report",
         {folder.string(), "99", picture},
         nullptr,
         "the report " + folder.string() + refused},
        {"a FIFO at the chart's name",
         {report.string(), "8", picture},
         "a.png.hist.svg",
         "the chart " + picture + ".hist.svg" + refused},
        {"a FIFO at the picture's name",
         {report.string(), "6", picture, "8", "8", "40", "30", "0"},
         "a.png.color_error.png",
         "the picture " + picture + ".color_error.png" + refused},
        {"a FIFO as the report of an argument-file line",
         {arguments.string()},
         nullptr,
         arguments.string() + ":1: the report " + fifo.string() + refused},
    };
    // Written once before the loop; only the last case reads it. Its line asks for a size report
    // into the FIFO.
    std::ofstream(arguments) << "x " << fifo.string() << " 99 " << picture << "\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The planted FIFOs sit at the names of the outputs a.png itself would produce, so the
        // refusal must come from the check on that output.
        const fs::path planted = c.planted ? dir.path / c.planted : fs::path();
        if (c.planted) {
            ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
        }
        const Outcome o = runZelkMain(c.args);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, "Wrong input\n" + c.err);
        EXPECT_FALSE(fs::exists(report));
        // The FIFO must still be a FIFO after each run, not replaced by a regular file.
        EXPECT_TRUE(fs::is_fifo(fifo));
        if (c.planted) {
            EXPECT_TRUE(fs::is_fifo(planted));
            fs::remove(planted);
        }
        // Nothing of the line was written beside its picture.
        for (const fs::path& p : fs::directory_iterator(dir.path))
            EXPECT_EQ(p.filename().string().rfind("a.png.", 0), std::string::npos) << p;
    }
    // Cancels the pending alarm so it cannot fire later in the same test process.
    alarm(0);
}

// Peak memory for the uniformity action on a 12,000,000-pixel picture must stay under 300 MB for
// any grid that is accepted. A grid of one block per pixel must be refused.
TEST(BatchHostileInput, UniformityOfALargePictureStaysSmallWhateverTheGrid)
{
    TempDir dir("batch_hostile");
    // 4000 x 3000 pixels of blocks of random colours: what a grid of one
    // block per pixel would have cost most on.
    cv::Mat blocks(30, 40, CV_8UC3), picture;
    // Nearest-neighbour scaling by 100 turns each of the 30 x 40 random cells into a 100 x 100
    // block of one colour.
    cv::randu(blocks, 0, 256);
    cv::resize(blocks, picture, {4000, 3000}, 0, 0, cv::INTER_NEAREST);
    const std::string path = (dir.path / "large.png").string();
    ASSERT_TRUE(cv::imwrite(path, picture));
    const std::string report = (dir.path / "r.html").string();
    // Peak RSS of the driver run alone, under the sanitizers as built, which
    // count against it: freed memory is let go at once instead of being held
    // in quarantine, so the figure is what the driver holds at its peak.
    const char* options = std::getenv("ASAN_OPTIONS");
    // Appends quarantine_size_mb=0 to whatever ASAN_OPTIONS already holds, so the existing
    // sanitizer settings are kept.
    const ChildSetup measured {false,
                               0,
                               {"ASAN_OPTIONS=" + std::string(options ? options : "") + ":quarantine_size_mb=0"}};
    // 300 * 1024 KB is 307200 KB, that is 300 MB, compared against the child's peak RSS in KB.
    constexpr long kLimitKb = 300 * 1024;
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"0", "128", "128"}, 0}, // the finest grid
        {{"1"}, 0}, // from the aspect ratio
        {{"0", "4000", "3000"}, 1}, // a block per pixel: refused
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {report, "2", path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(args));
        const Outcome o = runBatch(args, measured);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_GT(o.peakRssKb, 0);
        EXPECT_LT(o.peakRssKb, kLimitKb);
        // Prints the figure in MB, whole KB divided by 1024, so it can be read in the test log.
        std::printf("test 2 %s: peak RSS %ld MB\n", testing::PrintToString(c.args).c_str(), o.peakRssKb / 1024);
    }
}
