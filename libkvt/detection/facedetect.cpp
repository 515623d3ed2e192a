/*
 * Face and eye detection share one helper. It empties the output, refuses pictures with more than
 * one channel, brings the grey picture to 8 bits and runs the cascade. It reports any OpenCV
 * exception with the caller's name and treats it as finding nothing.
 */
#include "detection/detection.h"

#include "kvt/log.h"

namespace {

constexpr double kScaleFactor = 1.1;
constexpr int kFaceNeighbours = 5;
constexpr int kEyeNeighbours = 3;
constexpr double kSmallestFace = 0.05; // of the picture's width and height

// The cascades work on 8-bit grey.
cv::Mat eightBit(const cv::Mat& grey)
{
    if (grey.depth() == CV_8U)
        return grey;
    cv::Mat spread;
    // A min-max stretch: for example, 16-bit values spanning 3000..13200 map linearly onto 0..255.
    cv::normalize(grey, spread, 0, 255, cv::NORM_MINMAX, CV_8U);
    return spread;
}

bool detect(cv::CascadeClassifier& cascade, const cv::Mat& grey, std::vector<cv::Rect>& found, int neighbours,
            cv::Size smallest, const char* function)
{
    found.clear();
    if (grey.channels() != 1)
        return false;
    try {
        cascade.detectMultiScale(eightBit(grey), found, kScaleFactor, neighbours, 0, smallest);
    } catch (const cv::Exception& e) {
        kvtReportException(function, __LINE__, e);
        // The list is emptied again because a failed detection may have left part of a result in
        // it.
        found.clear();
    }
    return !found.empty();
}

} // namespace

bool kvtDetectFace(const cv::Mat& grey, std::vector<cv::Rect>& faces, int)
{
    // For example, a 1920 × 1080 picture gives a smallest face of 96 × 54; the int cast truncates.
    const cv::Size smallest(int(grey.cols * kSmallestFace), int(grey.rows * kSmallestFace));
    return detect(face_cascade, grey, faces, kFaceNeighbours, smallest, __func__);
}

bool kvtDetectEyes(const cv::Mat& grey, std::vector<cv::Rect>& eyes, int)
{
    return detect(eye_cascade, grey, eyes, kEyeNeighbours, cv::Size(), __func__);
}
