#pragma once

// The interface between the image library and the face-detection plug-in
// libfaces.so. The plug-in holds OpenCV's object detection (which brings in
// dnn, calib3d and protobuf) and the Haar cascades: a process loads them on
// its first face detection, not at start-up. Pictures and rectangles cross
// as the types of the one OpenCV core and C++ library both sides link; no
// exception crosses.

#include <vector>

#include <opencv2/core/mat.hpp>

extern "C" {

// Loads the cascades from the directory dir, as kvtDetectPrepare; 1 when
// OpenCV did not raise.
typedef int (*FacesPrepareFn)(const char* dir);
// Frontal faces in a one-channel picture, as kvtDetectFace finds them; 1
// when *faces holds a face afterwards.
typedef int (*FacesDetectFn)(const cv::Mat* grey, std::vector<cv::Rect>* faces);
// 1 when the frontal-face cascade is loaded: without it nothing is found.
typedef int (*FacesReadyFn)();

#define FACES_EXPORT __attribute__((visibility("default")))

FACES_EXPORT int facesPrepare(const char* dir);
FACES_EXPORT int facesDetect(const cv::Mat* grey, std::vector<cv::Rect>* faces);
FACES_EXPORT int facesReady();
}
