// Object detection and the cascades load with the first face detection.
// This executable does not link object detection itself.
#include "detection/facefinder.h"

#include "cartoon_faces.h"
#include "mappedlibraries.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(FaceFinder, LoadsDetectionOnFirstUseAndFindsTheDrawnFaces)
{
    EXPECT_FALSE(mapped("opencv_objdetect"));
    EXPECT_FALSE(mapped("libfaces"));

    const cv::Mat grey = cartoonFacePicture();
    std::vector<cv::Rect> faces = {cv::Rect(1, 2, 3, 4)};
    ASSERT_TRUE(kvtFindFaces(grey, faces));
    EXPECT_TRUE(mapped("opencv_objdetect"));
    EXPECT_TRUE(mapped("libfaces"));
    // The cascades lie beside the plug-in.
    EXPECT_TRUE(kvtFaceDetectionReady());

    ASSERT_EQ(faces.size(), cartoonFaces().size());
    for (const CartoonFace& face : cartoonFaces()) {
        const auto holds = [&](const cv::Rect& r) {
            return r.contains(face.centre) && r.height > 0.6 * face.size && r.height < 1.3 * face.size;
        };
        EXPECT_EQ(std::count_if(faces.begin(), faces.end(), holds), 1) << "face at " << face.centre;
    }

    // Nothing to find: the list is emptied.
    EXPECT_FALSE(kvtFindFaces(cv::Mat(480, 640, CV_8UC1, cv::Scalar(128)), faces));
    EXPECT_TRUE(faces.empty());
}
