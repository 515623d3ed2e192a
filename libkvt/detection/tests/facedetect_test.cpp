/*
 * Compares kvtDetectFace and kvtDetectEyes with direct cascade calls on a picture of cartoon faces
 * drawn for the test. The tests cover 16-bit input, colour input and an empty classifier, each
 * against the shared classifiers.
 */
#include "detection/detection.h"

#include "cartoon_faces.h"
#include "cascades.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

class FaceDetection : public testing::Test {
protected:
    // Each test reloads the cascades, so the test that empties face_cascade cannot affect the
    // tests that run after it.
    void SetUp() override { ASSERT_TRUE(kvtDetectPrepare(kCascadeDir)); }

    static const cv::Mat& picture()
    {
        // The picture is built once and shared by every test, as a function-local static.
        static const cv::Mat grey = cartoonFacePicture();
        return grey;
    }
};

// OpenCV's parallel scan may list the same faces in another order.
std::vector<cv::Rect> sorted(std::vector<cv::Rect> rects)
{
    std::sort(rects.begin(), rects.end(), [](const cv::Rect& a, const cv::Rect& b) {
        // The rectangles are sorted lexicographically by x, then y, width and height, so two lists
        // of the same rectangles compare equal.
        return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
    });
    return rects;
}

bool holds(const cv::Rect& found, const CartoonFace& face)
{
    // A hit must contain the face centre and have a height between 0.6 and 1.3 times the oval: for
    // a size of 300, that is more than 180 and less than 390.
    return found.contains(face.centre) && found.height > 0.6 * face.size && found.height < 1.3 * face.size;
}

} // namespace

TEST_F(FaceDetection, FindsTheFacesTheFrontalCascadeFindsWithTheSameParameters)
{
    std::vector<cv::Rect> bare;
    // Size(96, 54) is 5 % of 1920 × 1080, which matches the smallest size that kvtDetectFace
    // derives.
    face_cascade.detectMultiScale(picture(), bare, 1.1, 5, 0, cv::Size(96, 54));

    // The list is pre-filled so the test also shows that kvtDetectFace empties it.
    std::vector<cv::Rect> faces = {cv::Rect(1, 2, 3, 4)};
    ASSERT_TRUE(kvtDetectFace(picture(), faces, 1));
    EXPECT_EQ(sorted(faces), sorted(bare));
    ASSERT_EQ(faces.size(), cartoonFaces().size());
    for (const CartoonFace& face : cartoonFaces())
        EXPECT_EQ(std::count_if(faces.begin(), faces.end(), [&](const cv::Rect& r) { return holds(r, face); }), 1)
            << "face at " << face.centre;
}

TEST_F(FaceDetection, SixteenBitGreyIsSpreadOverEightBitsFirst)
{
    cv::Mat deep;
    // Values 0..255 become 3000..13200. The min-max stretch maps them linearly back onto the full
    // 8-bit range before detection.
    picture().convertTo(deep, CV_16U, 40, 3000);
    std::vector<cv::Rect> faces;
    ASSERT_TRUE(kvtDetectFace(deep, faces, 1));
    EXPECT_EQ(faces.size(), cartoonFaces().size());
}

TEST_F(FaceDetection, EyesAreFoundAsTheEyeCascadeFindsThem)
{
    const CartoonFace& face = cartoonFaces().front();
    // The crop is a size × size square centred on the first face: for size 300, it is (250, 350,
    // 300, 300).
    const cv::Mat crop
        = picture()(cv::Rect(face.centre.x - face.size / 2, face.centre.y - face.size / 2, face.size, face.size));
    std::vector<cv::Rect> bare, eyes = {cv::Rect(1, 2, 3, 4)};
    eye_cascade.detectMultiScale(crop, bare, 1.1, 3, 0);
    // The eye cascade may find nothing on a cartoon, so the test only requires that the result
    // matches the direct call.
    EXPECT_EQ(kvtDetectEyes(crop, eyes, 1), !bare.empty());
    EXPECT_EQ(sorted(eyes), sorted(bare));
}

TEST_F(FaceDetection, ColourPicturesAreRefusedWithAnEmptyList)
{
    cv::Mat bgr;
    // Three identical channels carry the same content, so the refusal depends on the channel count
    // alone.
    cv::cvtColor(picture(), bgr, cv::COLOR_GRAY2BGR);
    std::vector<cv::Rect> faces = {cv::Rect(1, 2, 3, 4)}, eyes = faces;
    EXPECT_FALSE(kvtDetectFace(bgr, faces, 1));
    EXPECT_TRUE(faces.empty());
    EXPECT_FALSE(kvtDetectEyes(bgr, eyes, 1));
    EXPECT_TRUE(eyes.empty());
}

TEST_F(FaceDetection, AnEmptyClassifierIsReportedAndFindsNothing)
{
    // An empty classifier makes detectMultiScale raise, which exercises the reporting path; SetUp
    // reloads the cascade for the next test.
    face_cascade = cv::CascadeClassifier();
    std::vector<cv::Rect> faces = {cv::Rect(1, 2, 3, 4)};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(kvtDetectFace(picture(), faces, 1));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("kvtDetectFace@"), std::string::npos);
    EXPECT_TRUE(faces.empty());
}
