/*
 * Defines the three classifiers shared across the process and loads each one from a file in a
 * given directory.
 */
#include "detection/detection.h"

#include "kvt/log.h"

#include <string>

cv::CascadeClassifier face_cascade;
cv::CascadeClassifier pf_cascade;
cv::CascadeClassifier eye_cascade;

bool kvtDetectPrepare(const char* dir)
{
    try {
        // A null dir leaves base empty, so the files are then looked for in the root directory.
        const std::string base(dir ? dir : "");
        face_cascade.load(base + "/haarcascade_frontalface_alt2.xml");
        eye_cascade.load(base + "/haarcascade_eye.xml");
        pf_cascade.load(base + "/haarcascade_profileface.xml");
        return true;
    } catch (const cv::Exception& e) {
        kvtReportException(__func__, __LINE__, e);
        return false;
    }
}
