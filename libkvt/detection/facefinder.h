#pragma once

#include <vector>

#include <opencv2/core/mat.hpp>

// Frontal faces in a one-channel picture, as kvtDetectFace finds them, from
// the face-detection plug-in beside the program. The first call, from any
// thread, loads the plug-in and the cascades that lie beside it; the
// classifiers are then shared, so detections must not run on two threads at
// once. Without the plug-in nothing is found.
bool kvtFindFaces(const cv::Mat& grey, std::vector<cv::Rect>& faces);

// Whether faces can be found at all: the plug-in loads and its frontal-face
// cascade was read. Loads the plug-in as a detection would; call it while no
// detection runs.
bool kvtFaceDetectionReady();
