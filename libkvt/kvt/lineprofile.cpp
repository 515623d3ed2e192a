#include "kvt/lineprofile.h"

KvtLineProfile* kvtGetLineProfile(const cv::Mat& bgr, bool vertical, int x, int y, KvtLineProfile* profile)
{
    CV_Assert(bgr.depth() == CV_8U && (bgr.channels() == 3 || bgr.channels() == 4));
    cv::Mat line;
    if (vertical) {
        CV_Assert(x >= 0 && x < bgr.cols);
        line = bgr.col(x).t();
    } else {
        CV_Assert(y >= 0 && y < bgr.rows);
        line = bgr.row(y).clone();
    }
    cv::Mat planes[4];
    cv::split(line, planes);
    for (int c = 0; c < 3; ++c) {
        // BGR planes, stored red first.
        profile->level[c] = planes[2 - c];
        cv::Scalar mean, stddev;
        cv::meanStdDev(profile->level[c], mean, stddev);
        profile->mean[c] = mean[0];
        profile->stddev[c] = stddev[0];
    }
    return profile;
}
