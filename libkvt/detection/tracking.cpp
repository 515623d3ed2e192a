#include "detection/detection.h"

#include "kvt/log.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>

namespace {

// Normalised squared differences up to this count as the object.
constexpr double kMatchLimit = 0.2;

// The previous rectangle widened by its own width and height on every side,
// clipped to the picture; empty when nothing of it is left. In 64 bits, so
// that no rectangle overflows.
cv::Rect searchWindow(const cv::Rect& previous, const cv::Size& picture)
{
    const int64_t x0 = std::max<int64_t>(int64_t(previous.x) - previous.width, 0);
    const int64_t y0 = std::max<int64_t>(int64_t(previous.y) - previous.height, 0);
    const int64_t right = std::min<int64_t>(int64_t(previous.x) + 2 * int64_t(previous.width), picture.width);
    const int64_t bottom = std::min<int64_t>(int64_t(previous.y) + 2 * int64_t(previous.height), picture.height);
    if (right <= x0 || bottom <= y0)
        return cv::Rect();
    return cv::Rect(int(x0), int(y0), int(right - x0), int(bottom - y0));
}

} // namespace

bool kvtTrackObject(const cv::Mat& grey, const cv::Mat& templ, const cv::Rect& previous, cv::Rect& found)
{
    found = cv::Rect();
    if (grey.channels() != 1)
        return false;
    try {
        const cv::Rect window = searchWindow(previous, grey.size());
        cv::Mat score;
        cv::matchTemplate(grey(window), templ, score, cv::TM_SQDIFF_NORMED);
        double best = 0;
        cv::Point at;
        cv::minMaxLoc(score, &best, nullptr, &at);
        if (best > kMatchLimit)
            return false;
        found = cv::Rect(window.x + at.x, window.y + at.y, previous.width, previous.height);
        return true;
    } catch (const cv::Exception& e) {
        kvtReportException(__func__, __LINE__, e);
        return false;
    }
}
