/*
 * Checks the matrix helpers and the drawing helpers against numbers worked out by hand or against
 * the same shapes drawn straight with OpenCV. The depth test walks every depth at 1, 3 and 4
 * channels. The printing test reads printfMat's text back through an in-memory stream. Each
 * drawing test paints a blank picture both ways and requires the two to match in every byte.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "kvt/draw.h"
#include "kvt/matutil.h"

namespace {

// Runs printfMat into a POSIX memory stream, stores the row count it returns in *rows, and returns
// the text it wrote.
std::string printed(const cv::Mat& m, int* rows)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* fp = open_memstream(&buffer, &size);
    *rows = printfMat(m, fp);
    // buffer and size are final only once the stream is closed, and buffer then belongs to the
    // caller to free.
    std::fclose(fp);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

} // namespace

TEST(MatUtil, DepthTable)
{
    const struct {
        int depth, bpp, max;
        const char* name;
    } cases[] = {
        {CV_8U, 8, 255, "8U(unsigned char)"}, {CV_8S, 8, 255, "8S(char)"},  {CV_16U, 16, 65535, "16U(unsigned short)"},
        {CV_16S, 16, 65535, "16S(short)"},    {CV_32S, 32, 0, "32S(int)"},  {CV_32F, 32, 0, "32F(float)"},
        {CV_64F, 64, 0, "64F(double)"},       {CV_16F, 16, 0, "16F(half)"},
    };
    for (const auto& c : cases) {
        // Bits per pixel and the maximum are per channel, so they must not change with the channel
        // count, while the type string gains the count, e.g. "8U(unsigned char)C3".
        for (int channels : {1, 3, 4}) {
            const cv::Mat m(2, 2, CV_MAKETYPE(c.depth, channels));
            EXPECT_EQ(getMatBpp(m), c.bpp) << c.name;
            EXPECT_EQ(getMatMax(m), c.max) << c.name;
            EXPECT_EQ(getMatTypeString(m), std::string(c.name) + "C" + std::to_string(channels));
        }
    }
    EXPECT_EQ(getMatMax(cv::Mat()), 255) << "an empty matrix counts as 8-bit";
}

TEST(MatUtil, PrintfMatTexts)
{
    int rows = -1;
    // Each element prints every channel followed by "/" and then ",\t", and each row ends with a
    // newline.
    cv::Mat grey = (cv::Mat_<uint8_t>(2, 1) << 7, 9);
    EXPECT_EQ(printed(grey, &rows), "Mat is 2x1:\nrow 0: 7/,\t\nrow 1: 9/,\t\n");
    EXPECT_EQ(rows, 2);

    cv::Mat pairs(1, 2, CV_32FC2);
    pairs.at<cv::Vec2f>(0, 0) = cv::Vec2f(1.5f, -2.25f);
    pairs.at<cv::Vec2f>(0, 1) = cv::Vec2f(0.004f, 10.0f);
    // Floats print with two decimals, so 0.004 shows as "0.00".
    EXPECT_EQ(printed(pairs, &rows), "Mat is 1x2:\nrow 0: 1.50/-2.25/,\t0.00/10.00/,\t\n");
    EXPECT_EQ(rows, 1);

    cv::Mat wide(1, 1, CV_16SC3, cv::Scalar(-3, 40000, 7)); // 40000 saturates to 32767
    EXPECT_EQ(printed(wide, &rows), "Mat is 1x1:\nrow 0: -3/32767/7/,\t\n");

    // Half floats print like floats, 0.5 as "0.50".
    cv::Mat half(1, 1, CV_16FC1);
    half.at<cv::float16_t>(0, 0) = cv::float16_t(0.5f);
    EXPECT_EQ(printed(half, &rows), "Mat is 1x1:\nrow 0: 0.50/,\t\n");
}

// The markers round their centres to the nearest integer, ties to even, and
// put the label at (cx + r, cy + r / 2).
TEST(Draw, CirclesAndSquaresWithLabels)
{
    const cv::Scalar colour(10, 20, 30, 255);
    // The last values 0 and 2.7 give labels "1" and "3", i.e. truncated plus one, and the radius
    // 6.4 draws as 6.
    const std::vector<cv::Vec4f> entries = {{10.4f, 20.6f, 5.f, 0.f}, {40.5f, 30.5f, 6.4f, 2.7f}};
    for (bool square : {false, true}) {
        cv::Mat got(60, 80, CV_8UC3, cv::Scalar::all(0));
        if (square)
            drawSquares(got, entries, true, 10, 20, 30);
        else
            drawCircles(got, entries, true, 10, 20, 30);

        cv::Mat expected(60, 80, CV_8UC3, cv::Scalar::all(0));
        const struct {
            cv::Point c;
            int r;
            const char* label;
            cv::Point at;
        } want[] = {{{10, 21}, 5, "1", {15, 23}}, {{40, 30}, 6, "3", {46, 33}}};
        for (const auto& w : want) {
            // Each marker also gets a radius-2 dot at its centre.
            cv::circle(expected, w.c, 2, colour, 1, cv::LINE_8);
            if (square)
                cv::rectangle(expected, w.c - cv::Point(w.r, w.r), w.c + cv::Point(w.r, w.r), colour, 1, cv::LINE_8);
            else
                cv::circle(expected, w.c, w.r, colour, 1, cv::LINE_8);
            cv::putText(expected, w.label, w.at, cv::FONT_HERSHEY_SCRIPT_SIMPLEX, 0.3, colour, 1, cv::LINE_8);
        }
        EXPECT_EQ(cv::norm(got, expected, cv::NORM_INF), 0) << (square ? "squares" : "circles");
    }
}

TEST(Draw, LinesPatchesAndText)
{
    cv::Mat rgba(20, 20, CV_8UC4, cv::Scalar::all(0)), lines = rgba.clone();
    drawLines(rgba, {cv::Vec4i(2, 5, 17, 5), cv::Vec4i(3, 3, 15, 18)}, 2, 99);
    cv::line(lines, {2, 5}, {17, 5}, cv::Scalar(255, 255, 255, 99), 2, cv::LINE_AA);
    cv::line(lines, {3, 3}, {15, 18}, cv::Scalar(255, 255, 255, 99), 2, cv::LINE_AA);
    EXPECT_EQ(cv::norm(rgba, lines, cv::NORM_INF), 0);
    // A pixel on the horizontal line must carry alpha, showing the 99 reached the fourth channel.
    EXPECT_GT(rgba.at<cv::Vec4b>(5, 10)[3], 0);

    cv::Mat picture(30, 30, CV_8UC3, cv::Scalar::all(0));
    cv::Mat patches(1, 2, CV_32FC4);
    // Patches are x1, y1, x2, y2 corners outlined in red; the probes hit three corners and one
    // inside point, which stays black.
    patches.at<cv::Vec4f>(0, 0) = cv::Vec4f(2.9f, 3.9f, 10.f, 12.f); // truncated to (2, 3)
    patches.at<cv::Vec4f>(0, 1) = cv::Vec4f(15.f, 15.f, 25.f, 20.f);
    drawPatches(picture, patches);
    EXPECT_EQ(picture.at<cv::Vec3b>(3, 2), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(picture.at<cv::Vec3b>(12, 10), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(picture.at<cv::Vec3b>(20, 25), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(picture.at<cv::Vec3b>(8, 6), cv::Vec3b(0, 0, 0));

    cv::Mat text(40, 120, CV_8UC3, cv::Scalar::all(0)), expected = text.clone();
    // Position is truncated to (5, 30), as the reference call shows.
    drawText(text, "Captured", 5.9f, 30.7f, cv::FONT_HERSHEY_PLAIN, 0.8f, cv::Scalar(0, 255, 0));
    cv::putText(expected, "Captured", {5, 30}, cv::FONT_HERSHEY_PLAIN, 0.8, cv::Scalar(0, 255, 0), 1, cv::LINE_8);
    EXPECT_EQ(cv::norm(text, expected, cv::NORM_INF), 0);
    // Guards against both pictures being equally blank.
    EXPECT_GT(cv::countNonZero(text.reshape(1)), 0);
}
