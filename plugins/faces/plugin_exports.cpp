/*
 * Exports the face plug-in's three calls, turning the detection results into 1 or 0 and refusing
 * null pointers.
 */
#include "faces_abi.h"

#include "detection/detection.h"

int facesPrepare(const char* dir)
{
    return kvtDetectPrepare(dir) ? 1 : 0;
}

int facesDetect(const cv::Mat* grey, std::vector<cv::Rect>* faces)
{
    if (!grey || !faces)
        return 0;
    return kvtDetectFace(*grey, *faces, 1) ? 1 : 0;
}

int facesReady()
{
    return face_cascade.empty() ? 0 : 1;
}
