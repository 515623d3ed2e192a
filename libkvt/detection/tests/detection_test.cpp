/*
 * Checks that kvtDetectPrepare loads the three shared cascades from the test directory, and that
 * it behaves correctly when files are missing or unreadable.
 */
#include "detection/detection.h"

#include "cascades.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct TempDir {
    // The process id is part of the name, so test processes running at the same time do not share
    // or delete each other's directory.
    fs::path path = fs::temp_directory_path() / ("kvt_detect_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

} // namespace

TEST(DetectPrepare, LoadsTheThreeCascadesFromTheDirectory)
{
    // The test is skipped rather than failed when the system cascades are absent.
    if (!fs::exists(fs::path(kCascadeDir) / "haarcascade_eye.xml"))
        GTEST_SKIP() << "opencv-data is not installed";
    ASSERT_TRUE(kvtDetectPrepare(kCascadeDir));
    EXPECT_FALSE(face_cascade.empty());
    EXPECT_FALSE(eye_cascade.empty());
    EXPECT_FALSE(pf_cascade.empty());
}

TEST(DetectPrepare, MissingFilesLeaveTheClassifiersEmptyWithoutFailing)
{
    TempDir dir;
    // face_cascade is reset so that a classifier loaded by an earlier test cannot make the
    // emptiness check pass.
    face_cascade = cv::CascadeClassifier();
    EXPECT_TRUE(kvtDetectPrepare(dir.path.c_str()));
    EXPECT_TRUE(face_cascade.empty());
    EXPECT_TRUE(eye_cascade.empty());
    EXPECT_TRUE(pf_cascade.empty());
}

TEST(DetectPrepare, AnUnreadableCascadeIsReportedAsFailure)
{
    TempDir dir;
    // A truncated XML file makes OpenCV raise while loading, which kvtDetectPrepare reports on
    // stderr with its function name.
    std::ofstream(dir.path / "haarcascade_frontalface_alt2.xml") << "<opencv_storage><cascade>broken";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(kvtDetectPrepare(dir.path.c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("kvtDetectPrepare@"), std::string::npos);
}
