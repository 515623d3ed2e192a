#pragma once

#include <opencv2/objdetect.hpp>

#include <vector>

// Haar classifiers shared by the whole process: frontal faces, profile faces
// and eyes. Filled once by kvtDetectPrepare on the GUI thread before any
// worker uses them. Detection changes a classifier's working buffers, so one
// classifier must not detect on two threads at once: after kvtDetectPrepare
// only the sequence analysis detects, one frame at a time, and nothing
// guards them.
extern cv::CascadeClassifier face_cascade;
extern cv::CascadeClassifier pf_cascade;
extern cv::CascadeClassifier eye_cascade;

// Loads the frontal-face, eye and profile-face cascades from dir. A missing
// file leaves its classifier empty and is not an error; false only when
// OpenCV raises.
bool kvtDetectPrepare(const char* dir);

// Frontal faces (face_cascade) in a one-channel picture: scale factor 1.1, 5
// neighbours, faces of at least 5 % of the picture's width and height. Grey
// deeper than 8 bits is first spread over 8 bits by its own range. faces is
// emptied on entry; true when it holds a face afterwards. A picture of more
// channels gives false. An OpenCV error (an empty classifier) is reported on
// stderr as "kvtDetectFace@line: message" and gives false. The last argument
// is not used.
bool kvtDetectFace(const cv::Mat& grey, std::vector<cv::Rect>& faces, int);

// Eyes (eye_cascade), as kvtDetectFace with 3 neighbours and no smallest size.
bool kvtDetectEyes(const cv::Mat& grey, std::vector<cv::Rect>& eyes, int);

// Finds templ in a one-channel picture within the previous rectangle widened
// by its own size on every side (clipped to the picture), by normalised
// squared difference. found is cleared on entry and, when the best score is
// 0.2 or less, set to the match with the previous rectangle's size; the
// result says whether it was. OpenCV errors (an empty window, a template
// larger than the window or of another type) are reported on stderr and give
// false. Re-entrant.
bool kvtTrackObject(const cv::Mat& grey, const cv::Mat& templ, const cv::Rect& previous, cv::Rect& found);
