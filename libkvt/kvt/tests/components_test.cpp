/*
 * Tests kvtSelectComponents, which takes a picture and a KvtComponents choice (an HSV flag and
 * three keep flags) and returns a picture with only the kept channels. One test traces a uniform
 * orange frame through seven choices. For each it checks the result's type, its size, its last
 * pixel and that the input's buffer is not reused. It also checks that the input keeps its
 * colours. A second test feeds grey, BGRA and empty pictures.
 */
#include "kvt/components.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

// Flags follow the channel order of the chosen space, as the cases show: b0 is blue or hue, b1
// green or saturation, b2 red or value.
KvtComponents choose(bool hsv, bool b0, bool b1, bool b2)
{
    KvtComponents choice;
    choice.hsv = hsv;
    choice.keep[0] = b0;
    choice.keep[1] = b1;
    choice.keep[2] = b2;
    return choice;
}

} // namespace

// Orange (B 0, G 128, R 255) is H 15, S 255, V 255 in OpenCV's 8-bit HSV
// (hue in degrees halved: 30 / 2).
TEST(Components, KeepsTheChosenChannels)
{
    const cv::Mat orange(3, 5, CV_8UC3, cv::Scalar(0, 128, 255));
    const struct {
        const char* name;
        KvtComponents choice;
        int wantType;
        cv::Scalar want;
    } cases[] = {
        {"green alone", choose(false, false, true, false), CV_8UC3, {0, 128, 0}},
        {"blue and red", choose(false, true, false, true), CV_8UC3, {0, 0, 255}},
        {"none", choose(false, false, false, false), CV_8UC3, {0, 0, 0}},
        {"all of HSV, drawn as BGR", choose(true, true, true, true), CV_8UC3, {15, 255, 255}},
        {"saturation alone is grey", choose(true, false, true, false), CV_8UC1, {255}},
        {"hue alone is grey", choose(true, true, false, false), CV_8UC1, {15}},
        {"hue and value", choose(true, true, false, true), CV_8UC3, {15, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat out = kvtSelectComponents(orange, c.choice);
        ASSERT_EQ(out.type(), c.wantType);
        ASSERT_EQ(out.size(), orange.size());
        // Reads pixel (row 2, column 4), the last of the 3x5 frame, channel by channel; for a
        // one-channel result only got[0] is set, so {255} leaves the rest zero.
        cv::Scalar got;
        for (int ch = 0; ch < out.channels(); ++ch)
            got[ch] = out.ptr<uint8_t>(2)[4 * out.channels() + ch];
        EXPECT_EQ(got, c.want);
        // Every listed case, even all of HSV, must give a new buffer rather than a view of the
        // input.
        EXPECT_NE(out.data, orange.data);
    }
    EXPECT_EQ(orange.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 128, 255)) << "the shown frame keeps its colours";
    EXPECT_EQ(kvtSelectComponents(orange, KvtComponents()).data, orange.data) << "all of BGR: nothing to do";
}

TEST(Components, GreyAndAlphaPicturesHaveThreeComponents)
{
    const cv::Mat grey(2, 2, CV_8UC1, cv::Scalar(90));
    // A grey picture counts as three equal channels: keeping blue of grey 90 gives (90, 0, 0), and
    // keeping value alone gives a one-channel 90.
    EXPECT_EQ(kvtSelectComponents(grey, choose(false, true, false, false)).at<cv::Vec3b>(1, 1), cv::Vec3b(90, 0, 0));
    EXPECT_EQ(kvtSelectComponents(grey, choose(true, false, false, true)).at<uint8_t>(1, 1), 90);

    const cv::Mat bgra(2, 2, CV_8UC4, cv::Scalar(10, 20, 30, 40));
    // The BGRA alpha is dropped: keeping red of (10, 20, 30, 40) gives a three-channel (0, 0, 30).
    const cv::Mat red = kvtSelectComponents(bgra, choose(false, false, false, true));
    ASSERT_EQ(red.type(), CV_8UC3);
    EXPECT_EQ(red.at<cv::Vec3b>(0, 1), cv::Vec3b(0, 0, 30));
    EXPECT_TRUE(kvtSelectComponents(cv::Mat(), choose(true, true, true, true)).empty());
}
