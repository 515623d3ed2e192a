/*
 * Tests the batch driver at two depths. normal_app and ZelkMain are called in this process with
 * their output and errors captured, and the built program runs as a child through runBatch or
 * runProgram. Each case table states the exit status and the exact text a measurement writes to
 * its report or to the streams, using small pictures whose results can be worked out by hand. The
 * tests cover argument checks made before any report is written, argument files run line by line,
 * the usage text, how oneLine shows names, and lines whose chart or picture cannot be written.
 * ZelkMain sets a log hook, so each in-process call of it is followed by clearing kvtLog.
 */
#include "batch/messages.h"
#include "batchfixture.h"
#include "kvt/log.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

using namespace batchtest;

Outcome callNormalApp(const std::vector<std::string>& args)
{
    return call(normal_app, args);
}

// Dark dots in a 4 x 5 grid; red 3 px right of green, blue 2 px down.
cv::Mat dotChart()
{
    // Planes follow OpenCV's blue, green, red order. Plane 2, red, moves 3 pixels along x, and
    // plane 0, blue, moves 2 pixels along y. The 20 dots lie 80 pixels apart from (80, 80), each
    // with a radius of 15. Test 3 expects maxD 3 and meanD 2.5, which match the larger offset and
    // the mean of 3 and 2.
    cv::Mat planes[3];
    for (int c = 0; c < 3; ++c) {
        planes[c] = cv::Mat(400, 480, CV_8UC1, cv::Scalar(220));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 5; ++col)
                cv::circle(planes[c], cv::Point(80 + col * 80 + (c == 2 ? 3 : 0), 80 + row * 80 + (c == 0 ? 2 : 0)), 15,
                           cv::Scalar(35), cv::FILLED, cv::LINE_AA);
    }
    cv::Mat chart;
    cv::merge(planes, 3, chart);
    return chart;
}

// One grey pixel of 100 on black: Laplacian -400 there and 100 at its four
// neighbours, so over 10 x 10 pixels the mean square is 200000 / 100.
cv::Mat onePixel()
{
    // Mean square worked out: 400 x 400 + 4 x 100 x 100 = 160000 + 40000 = 200000, over 100 pixels
    // is 2000. The largest magnitude is 400, as the sharpness case expects.
    cv::Mat picture(10, 10, CV_8UC3, cv::Scalar::all(0));
    picture.at<cv::Vec3b>(5, 5) = cv::Vec3b(100, 100, 100);
    return picture;
}

// Columns alternating blue 10/30 and red 100/140 at green 50, in the left
// half; the right half flat.
cv::Mat stripes()
{
    // Even columns are (10, 50, 100) and odd columns (30, 50, 140) in blue, green, red, over
    // columns 0 to 19 only. Within them the means are 20, 50 and 120. The standard deviations are
    // 10, 0 and 20, since each value lies that far from its mean. Columns 20 to 39 keep (60, 70,
    // 80).
    cv::Mat picture(20, 40, CV_8UC3, cv::Scalar(60, 70, 80));
    for (int x = 0; x < 20; ++x)
        picture.colRange(x, x + 1).setTo(x % 2 ? cv::Scalar(30, 50, 140) : cv::Scalar(10, 50, 100));
    return picture;
}

} // namespace

TEST(NormalApp, ChecksItsInputBeforeItWritesAReport)
{
    TempDir dir("batch_driver");
    const std::string picture = writePicture(dir.path / "vga.png", 640, 480);
    const std::string small = writePicture(dir.path / "small.png", 100, 50);
    const std::string wrong = "Wrong input\n";
    // Every case gives "" as the report, which means standard output, so a measurement's report
    // text is compared as captured out.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string out;
        // Empty by default, so a case that succeeds gives only its status and out.
        std::string err = "";
    } cases[] = {
        {"an unknown test gives the size", {"", "99", picture}, 0, "640x480\n"},
        {"test 0 too", {"", "0", picture, "1", "2"}, 0, "640x480\n"},
        {"test 5 does nothing", {"", "5", picture}, 0, ""},
        {"too few arguments",
         {"", "99"},
         1,
         "",
         wrong + "a measurement takes REPORT TEST PICTURE [ARGUMENTS...]: 2 given\n"},
        {"no arguments", {}, 1, "", wrong + "a measurement takes REPORT TEST PICTURE [ARGUMENTS...]: 0 given\n"},
        {"a test number of letters",
         {"", "abc", picture},
         1,
         "",
         wrong + "the test number 'abc' is not a whole number\n"},
        {"a negative test number", {"", "-3", picture}, 1, "", wrong + "the test number '-3' is not a whole number\n"},
        {"a test number and more", {"", "7x", picture}, 1, "", wrong + "the test number '7x' is not a whole number\n"},
        {"unreadable picture",
         {"", "99", (dir.path / "none.png").string()},
         1,
         "",
         "Cannot open file: " + (dir.path / "none.png").string() + "\nNo such file or directory\n"},
        {"region in part",
         {"", "7", picture, "10", "10", "50"},
         1,
         "",
         wrong + "test 7 takes x y w h, or nothing: 3 of them given\n"},
        {"a region number and more",
         {"", "10", picture, "10", "10", "5O", "20"},
         1,
         "",
         wrong + "'5O' is not a whole number (w)\n"},
        {"single patch without its type",
         {"", "6", picture, "10", "10", "50", "50"},
         1,
         "",
         wrong + "test 6 takes x y w h and a target type, or nothing: 4 of them given\n"},
        {"a grid of letters",
         {"", "2", picture, "1", "four"},
         1,
         "",
         wrong + "'four' is not a whole number (columns)\n"},
        {"region outside the picture",
         {"", "10", picture, "640", "0", "20", "20"},
         1,
         "",
         wrong + "the region 640 0 20 20 holds nothing of the 640x480 picture\n"},
        {"region of nothing",
         {"", "7", picture, "10", "10", "0", "20"},
         1,
         "",
         wrong + "the region 10 10 0 20 holds nothing of the 640x480 picture\n"},
        {"numbers past the range of int",
         {"", "10", picture, "0", "470", "99999999999999999999", "80"},
         0,
         "<b>Noise Result</b><br><pre> Summary:<br>   Mean: (90.00, 140.00, 200.00)   StdDev: (0.00, 0.00, "
         "0.00)</pre>"},
        {"a test number past the range of int", {"", "99999999999999999999", picture}, 0, "640x480\n"},
        {"a region past the range of int on both sides, cut to the picture",
         {"", "10", picture, "-3000000000", "-3000000000", "9000000000", "99999999999999999999"},
         0,
         "<b>Noise Result</b><br><pre> Summary:<br>   Mean: (90.00, 140.00, 200.00)   StdDev: (0.00, 0.00, "
         "0.00)</pre>"},
        {"patch finder region past the corner",
         {"", "1", picture, "640", "480", "5", "5"},
         1,
         "",
         wrong + "the region 640 480 5 5 holds nothing of the 640x480 picture\n"},
        {"single patch of a negative type",
         {"", "6", picture, "10", "10", "50", "50", "-1"},
         1,
         "",
         wrong + "'-1' is not a target type: 0 to 4 (the target type)\n"},
        {"grading without boxes",
         {"", "4", picture},
         1,
         "",
         wrong + "test 4 takes BOXES, the patch boxes test 1 prints: none given\n"},
        {"grading a word",
         {"", "4", picture, "boxes"},
         1,
         "",
         wrong + "'boxes' is not a patch box row_column_x0_y0_x1_y1 (BOXES)\n"},
        {"a box of five numbers",
         {"", "4", picture, "+0_0_1_1_9+0_1_1_1_9_9"},
         1,
         "",
         wrong + "'0_0_1_1_9' is not a patch box row_column_x0_y0_x1_y1 (BOXES)\n"},
        {"a box past the picture",
         {"", "4", picture, "+0_0_600_400_700_450"},
         1,
         "",
         wrong + "the box '0_0_600_400_700_450' is empty or not inside the 640x480 picture (BOXES)\n"},
        {"an empty box",
         {"", "4", picture, "+3_5_9_9_9_20"},
         1,
         "",
         wrong + "the box '3_5_9_9_9_20' is empty or not inside the 640x480 picture (BOXES)\n"},
        {"boxes short of the chart",
         {"", "4", picture, "+0_0_1_1_9_9+7_7_1_1_9_9"},
         1,
         "",
         wrong + "BOXES give no box for patch 0_1: test 4 grades all 24\n"},
        {"a negative grid",
         {"", "2", picture, "0", "-4", "3"},
         1,
         "",
         wrong + "'-4' is not a number of blocks from 0 to 128, the finest grid a chart shows (columns)\n"},
        {"a grid past what a chart shows",
         {"", "2", picture, "0", "20", "129"},
         1,
         "",
         wrong + "'129' is not a number of blocks from 0 to 128, the finest grid a chart shows (rows)\n"},
        {"a grid past the range of int",
         {"", "2", picture, "0", "99999999999999999999", "2"},
         1,
         "",
         wrong
             + "'99999999999999999999' is not a number of blocks from 0 to 128, the finest grid a chart shows "
               "(columns)\n"},
        {"a grid finer than the picture",
         {"", "2", small, "1", "101", "2"},
         1,
         "",
         wrong + "the grid 101 2 is finer than the 100x50 picture: some blocks would be empty\n"},
        {"a reference mode of letters",
         {"", "2", picture, "mean"},
         1,
         "",
         wrong + "'mean' is not a whole number (the reference mode)\n"},
    };
    // Status, standard output and standard error are each compared exactly. Every wrong-input case
    // also expects an empty out, so nothing of a report appears before the input is found wrong.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = callNormalApp(c.args);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
    }

    // Wrong input leaves an existing report alone.
    const fs::path report = dir.path / "report.html";
    std::ofstream(report) << "kept";
    for (const char* test : {"7", "abc"})
        EXPECT_EQ(callNormalApp({report.string(), test, picture, "1"}).status, 1);
    EXPECT_EQ(contents(report), "kept");
}

TEST(NormalApp, ReportsMeasurementsOfKnownPictures)
{
    TempDir dir("batch_driver");
    const cv::Mat flat(60, 80, CV_8UC3, cv::Scalar(60, 70, 80));
    const struct {
        const char* name;
        cv::Mat picture;
        std::vector<std::string> args;
        std::string report;
    } cases[] = {
        {"chromatic aberration", dotChart(), {"3"}, "LCA: maxD=3.000000, meanD=2.500000\n"},
        {"no dots, no line", flat, {"3"}, ""},
        {"sharpness of the grey picture",
         onePixel(),
         {"9"},
         "<b>Sharpness Result</b><br><pre> Summary:<br>   Mean: 2000.00, Max: 400<br></pre>"},
        {"noise of a region",
         stripes(),
         {"10", "0", "0", "20", "20"},
         "<b>Noise Result</b><br><pre> Summary:<br>   Mean: (20.00, 50.00, 120.00)   StdDev: (10.00, 0.00, "
         "20.00)</pre>"},
        {"noise of a region cut to the picture",
         stripes(),
         {"10", "30", "-5", "100", "100"},
         "<b>Noise Result</b><br><pre> Summary:<br>   Mean: (60.00, 70.00, 80.00)   StdDev: (0.00, 0.00, "
         "0.00)</pre>"},
        {"noise of a whole flat picture",
         flat,
         {"11"},
         "<b>Noise Result</b><br><pre> Summary:<br>   Mean: (60.00, 70.00, 80.00)   StdDev: (0.00, 0.00, "
         "0.00)</pre>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the same picture and report paths. Each case expects the report to
        // hold only its own text, and "" for the flat LCA case, so one call leaves nothing of an
        // earlier case in the report.
        const fs::path picture = dir.path / "picture.png", report = dir.path / "report.html";
        ASSERT_TRUE(cv::imwrite(picture.string(), c.picture));
        // The test number goes between the report and the picture, and the case's other arguments
        // follow the picture, as in REPORT TEST PICTURE [ARGUMENTS...].
        std::vector<std::string> args = {report.string(), c.args[0], picture.string()};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        const Outcome o = callNormalApp(args);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(contents(report), c.report);
    }
}

TEST(ZelkMain, SendsTheMeasurementLogToStandardOutput)
{
    TempDir dir("batch_driver");
    const fs::path picture = dir.path / "dots.png";
    ASSERT_TRUE(cv::imwrite(picture.string(), dotChart()));
    // The measurement log goes to standard output under ZelkMain, and test 3's circle-detection
    // line must be found there.
    const Outcome o = call(ZelkMain, {(dir.path / "lca.html").string(), "3", picture.string()});
    kvtLog = nullptr;
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("detect circles on B\n"), std::string::npos);
}

TEST(NormalApp, SaysAnOpenCvErrorWithoutItsSourcePath)
{
    TempDir dir("batch_driver");
    const std::string picture = writePicture(dir.path / "small.png", 16, 8);
    // The automatic grid of 20 x 15 blocks is finer than the picture.
    const Outcome o = callNormalApp({"", "2", picture});
    EXPECT_EQ(o.status, 1);
    // The message must begin with "normal_app@" and keep OpenCV's own wording of the error. None
    // of the markers below may appear; OpenCV uses them to add its version, source file and line
    // to an error.
    EXPECT_EQ(o.err.rfind("normal_app@", 0), 0u) << o.err;
    EXPECT_NE(o.err.find("the uniformity grid is finer than the picture"), std::string::npos) << o.err;
    for (const char* internal : {"OpenCV(", ".cpp:", "error:"})
        EXPECT_EQ(o.err.find(internal), std::string::npos) << internal;
}

TEST(BatchMessages, NamesStayOnOneLineWithTheirControlsVisible)
{
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain \xC3\xA9.png", "plain \xC3\xA9.png"},
        {"a\nWrong input\n\tb\r", "a\u240AWrong input\u240A\u2409b\u240D"},
        {std::string("\x1B[31m\x7F\0", 7), "\u241B[31m\u2421\u2400"},
        {"\xC2\x9B"
         "2J \xE2\x80\xA8 \xE2\x80\xA9",
         "<U+009B>2J <U+2028> <U+2029>"},
        // The characters that turn the rest of the line around, and their
        // neighbours that do not.
        {"r\u202Egpj.exe \u2066\u2069 \u200E\u200F\u061C \u202F\u2065\u206A\u200D",
         "r<U+202E>gpj.exe <U+2066><U+2069> <U+200E><U+200F><U+061C> \u202F\u2065\u206A\u200D"},
        // Bytes that are no UTF-8 stay as they are; so does a cut sequence.
        {"\xFF\xC2", "\xFF\xC2"},
        {"\xE2\x80\n", "\xE2\x80\u240A"},
    };
    // Ordinary text, multibyte UTF-8 included, must stay as it is. Line breaks, other controls and
    // the characters that turn text direction around must come out in a visible form. Bytes that
    // are not valid UTF-8, or a cut sequence, must be kept unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(oneLine(c.text), c.shown) << c.text;

    // A name cannot forge a line of the driver's own.
    const Outcome o = runZelkMain({"", "99", "gone\nWrong input\n.png"});
    EXPECT_EQ(o.status, 1);
    // The line feeds inside the name come out in visible form, so the message has exactly two real
    // lines: the one naming the file and the system's reason.
    EXPECT_EQ(o.err, "Cannot open file: gone\u240AWrong input\u240A.png\nNo such file or directory\n");
}

TEST(BatchProgram, RunsArgumentFilesLineByLine)
{
    TempDir dir("batch_driver");
    const std::string picture = writePicture(dir.path / "it's <a> & #1.png", 64, 48);
    const std::string other = writePicture(dir.path / "other.png", 32, 16);
    const std::string tiny = writePicture(dir.path / "tiny.png", 16, 8);
    const std::string report = (dir.path / "report.html").string();
    const fs::path arguments = dir.path / "arguments.txt";
    // Errors about one line begin with the file's path, a colon and the line's number.
    const std::string at = arguments.string() + ":";
    const struct {
        const char* name;
        std::string file;
        int status;
        std::string report;
        // std::string::find("") matches at 0, so a case without err sets no condition on standard
        // error.
        std::string err = "";
    } cases[] = {
        {"one line, final line feed", "x " + report + " 99 " + other + "\n", 0, "32x16\n"},
        {"CRLF and tabs", "x\t" + report + "\t99 \t" + other + "\r\n", 0, "32x16\n"},
        {"several lines make one report",
         "x " + report + " 99 " + other + "\n\nx " + report + " 5 " + other + "\r\nx " + report + " 42 " + other + "\n",
         0, "32x16\n32x16\n"},
        {"a wrong line, then a good one", "x " + report + " 7 " + other + " 1\nx " + report + " 99 " + other, 1,
         "32x16\n", "Wrong input\n" + at + "1: test 7 takes x y w h, or nothing: 1 of them given\n"},
        {"a comment line, then a good one", "# " + report + " 99 " + other + "\nx " + report + " 99 " + other, 1,
         "32x16\n", "Wrong input\n" + at + "1: '#' starts no comment: every line is NAME REPORT TEST PICTURE"},
        {"a test number of letters on line 3", "\n\nx " + report + " abc " + other + "\nx " + report + " 99 " + other,
         1, "32x16\n", "Wrong input\n" + at + "3: the test number 'abc' is not a whole number\n"},
        {"a missing picture", "x " + report + " 99 " + other + ".gone\n", 1, "",
         "Cannot open file: " + other + ".gone\n" + at + "1: No such file or directory\n"},
        // A grid finer than the picture: the measurement throws, and the
        // next line still runs.
        {"a failing measurement, then a good one", "x " + report + " 2 " + tiny + "\nx " + report + " 99 " + other, 1,
         "32x16\n", at + "1: the measurement stopped on that error\n"},
        // A file over a limit runs none of its lines.
        {"a good line, then one of too many tokens",
         "x " + report + " 99 " + other + "\n" + std::string(65, 't') +
             [] {
                 std::string t;
                 for (int i = 0; i < 65; ++i)
                     t += " t";
                 return t;
             }(),
         1, "", "Wrong input\n" + at + "2: the line holds more than 64 tokens\n"},
        {"empty", "\n \n", 1, "", "Wrong input\n" + arguments.string() + ": holds no measurement\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no report, so whatever the report holds comes from that case
        // alone.
        fs::remove(report);
        // Binary mode keeps the "\r\n" and tab cases byte for byte.
        std::ofstream(arguments, std::ios::binary) << c.file;
        const Outcome o = runZelkMain({arguments.string()});
        // A wrong or failing line makes the status 1, yet later lines still run and add to the
        // report. Only a file over a limit, or one without a measurement, runs nothing.
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(contents(report), c.report);
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        // Every line names a report file, so nothing of a measurement may reach standard output.
        EXPECT_EQ(o.out, "");
    }

    // A report reached by a hard link or a symlink is the same report: the
    // run appends to it, whatever name a line gives it.
    fs::remove(report);
    std::ofstream(report, std::ios::binary) << "from before the run\n";
    const std::string hard = (dir.path / "hard.html").string(), soft = (dir.path / "soft.html").string();
    fs::create_hard_link(report, hard);
    fs::create_symlink(report, soft);
    std::ofstream(arguments, std::ios::binary)
        << "x " + report + " 99 " + other + "\nx " + hard + " 99 " + other + "\nx " + soft + " 99 " + other + "\n";
    // The three names reach one file, one name per line.
    Outcome o = runZelkMain({arguments.string()});
    EXPECT_EQ(o.status, 0) << o.err;
    // The text from before the run does not survive, and each of the three lines adds one size
    // line.
    EXPECT_EQ(contents(report), "32x16\n32x16\n32x16\n");

    // A report that cannot be opened is standard output and the line ran;
    // one that opens and then cannot be written fails its line, and is no
    // wrong input.
    const std::string unopenable = (dir.path / "no-such-folder" / "r.html").string();
    // A child process, so its own standard output and error are read through pipes.
    o = runBatch({unopenable, "99", other});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "32x16\n");
    EXPECT_EQ(o.err, "Cannot write the report " + unopenable + ": writing it to standard output\n");
    fs::remove(report);
    // No change of user, and a file size limit of 4 bytes. The report "32x16\n" is 6 bytes, so its
    // write fails with EFBIG. The child ignores SIGXFSZ, so the write returns that error instead
    // of a signal ending the program.
    o = runBatch({report, "99", other}, {false, 4});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "cannot write the report " + report + ": File too large\n");

    // "" as the report of a line is standard output, as on the command line.
    std::ofstream(arguments, std::ios::binary) << "x \"\" 99 " + other + "\n";
    o = runZelkMain({arguments.string()});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "32x16\n");
    EXPECT_FALSE(fs::exists("\"\""));
    EXPECT_FALSE(fs::exists(dir.path / "\"\""));

    // On the command line, with a name no shell would take unquoted.
    o = runBatch({"", "99", picture});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "64x48\n");
}

TEST(BatchProgram, SaysHowItIsUsed)
{
    TempDir dir("batch_driver");
    const fs::path missing = dir.path / "no-such-arguments.txt";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--help"}, 0, "usage: vantorel-batch REPORT TEST PICTURE", ""},
        {{}, 1, "", "Wrong input\nusage: vantorel-batch REPORT TEST PICTURE"},
        {{missing.string()}, 1, "", "Wrong input\n" + missing.string() + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0]);
        const Outcome o = runBatch(c.args);
        EXPECT_EQ(o.status, c.status);
        // Only the start of each stream is compared, so the usage text may go on after it.
        EXPECT_EQ(o.out.substr(0, c.out.size()), c.out);
        EXPECT_EQ(o.err.substr(0, c.err.size()), c.err);
    }
    // One line for each test the driver knows.
    const std::string usage = runBatch({"--help"}).out;
    // Each known test needs a line that starts with a line feed, two blanks, its number and a
    // blank. So "1" is not matched by the lines of "10" or "100".
    for (const char* test : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "100"})
        EXPECT_NE(usage.find("\n  " + std::string(test) + " "), std::string::npos) << test;
}

TEST(BatchProgram, ALineWhoseChartOrPictureIsNotWrittenFails)
{
    TempDir dir("batch_driver");
    // Pictures in a folder the driver cannot write to, reports in one it
    // can; as root the driver runs as nobody, whom permissions hold.
    const fs::path readOnly = dir.path / "ro", out = dir.path / "out";
    fs::create_directories(readOnly);
    fs::create_directories(out);
    // Every permission bit is set, so the child can write its report here even when it runs as
    // nobody.
    fs::permissions(out, fs::perms::all);
    // Both pictures are written before readOnly loses its write bits.
    const std::string locked = writePicture(readOnly / "a.png", 64, 48);
    const std::string picture = writePicture(out / "a.png", 64, 48);
    // Read and search for everyone, write for no one, so charts and pictures cannot be created
    // beside the locked picture.
    fs::permissions(readOnly,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec
                        | fs::perms::others_read | fs::perms::others_exec);
    // The program alone, without the plotting plug-in beside it.
    const fs::path bare = dir.path / "bare";
    fs::create_directories(bare);
    for (const char* file : {"vantorel-batch", "libpictures.so"}) {
        std::error_code linked;
        // A hard link, or a copy when linking fails, for example across file systems.
        // libplotter.so is left out, so the bare program finds no plotting plug-in.
        fs::create_hard_link(programFolder() / file, bare / file, linked);
        if (linked)
            fs::copy_file(programFolder() / file, bare / file);
    }
    const std::string report = (out / "r.html").string();
    const struct {
        const char* name;
        fs::path program;
        std::vector<std::string> args;
        std::string err;
        std::string text; // the part of the report that was measured
    } cases[] = {
        {"a chart in a read-only folder",
         programFolder(),
         {"8", locked},
         "cannot write the chart " + locked + ".hist.svg: Permission denied\n",
         "<b>Histogram: </b>"},
        {"the uniformity chart too",
         programFolder(),
         {"2", locked},
         "cannot write the chart " + locked + ".coloruniformity.svg: Permission denied\n",
         "<pre>Color Uniformity:"},
        {"a picture in a read-only folder",
         programFolder(),
         {"6", locked, "8", "8", "40", "30", "0"},
         "cannot write the picture " + locked + ".color_error.png: Permission denied\n",
         "<b>SFS Evaluation Result</b>"},
        {"no plotting plug-in",
         bare,
         {"8", picture},
         "the chart " + picture + ".hist.svg was not drawn: the plotting plug-in " + bare.string()
             + "/libplotter.so cannot be loaded\n",
         "<b>Histogram: </b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The program comes from the case's folder, with the shared report before the case's own
        // arguments.
        std::vector<std::string> args = {(c.program / "vantorel-batch").string(), report};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // As an unprivileged user when the test runs as root, so the read-only folder holds for
        // the child.
        const Outcome o = runProgram(args, {true});
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        // The numbers are kept; no tag links a file that is not there.
        const std::string written = contents(report);
        // The status is 1 with the file's error, yet the measured numbers stay in the report.
        EXPECT_NE(written.find(c.text), std::string::npos) << written;
        EXPECT_EQ(written.find("<img"), std::string::npos) << written;
    }
    // Write access comes back so that TempDir's destructor can remove the pictures inside the
    // folder.
    fs::permissions(readOnly, fs::perms::owner_all);
}
