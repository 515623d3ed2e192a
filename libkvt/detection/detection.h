#pragma once

#include <opencv2/objdetect.hpp>

// Haar classifiers shared by the whole process. Filled once by
// kvtDetectPrepare on the GUI thread before any worker uses them.
extern cv::CascadeClassifier face_cascade;
extern cv::CascadeClassifier pf_cascade;
extern cv::CascadeClassifier eye_cascade;

// Loads the frontal-face, eye and profile-face cascades from dir. A missing
// file leaves its classifier empty and is not an error; false only when
// OpenCV raises.
bool kvtDetectPrepare(const char* dir);
