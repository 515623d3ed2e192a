#include "colorchecker/patchfinder.h"

#include <opencv2/imgproc.hpp>

#include "colorchecker/gridlines.h"
#include "kvt/log.h"

namespace {

// Colour regions are searched at most this wide; the edge and line
// thresholds below are tuned for it.
constexpr int kWorkWidth = 800;
// A 4 x 6 chart has 5 x 7 boundaries; fewer than 5 either way is no chart.
constexpr size_t kMinLines = 5;
// The 5 x 7 boundaries of a 4 x 6 chart; more lines than that are thinned
// once more.
constexpr size_t kChartLineProduct = 35;

bool enoughLines(const KvtLines& horizontal, const KvtLines& vertical)
{
    return horizontal.size() >= kMinLines && vertical.size() >= kMinLines;
}

} // namespace

int kvtGetColorPatches(const cv::Mat& img, cv::Rect& roi, cv::Mat& patches)
{
    const cv::Mat region = img(roi);
    float scale = 1.0f;
    cv::Mat grey = region;
    if (region.channels() > 1) {
        cv::Mat work = region;
        if (roi.width > kWorkWidth) {
            scale = float(kWorkWidth) / float(roi.width);
            cv::resize(region, work, cv::Size(), scale, scale, cv::INTER_LINEAR);
        }
        cv::cvtColor(work, grey, cv::COLOR_BGR2GRAY);
    }

    cv::Mat edges;
    cv::Canny(grey, edges, 20, 100, 3, true);
    cv::GaussianBlur(edges, edges, cv::Size(3, 3), 2.0, 2.0);
    KvtLines segments;
    cv::HoughLinesP(edges, segments, 1, CV_PI / 180, 50, 50, 10);

    KvtLines horizontal, vertical;
    kvtSplitSegments(segments, horizontal, vertical);
    if (!enoughLines(horizontal, vertical))
        return 0;
    kvtKeepStraightLines(horizontal, vertical);
    if (!enoughLines(horizontal, vertical))
        return 0;
    kvtFuseDuplicateLines(horizontal, vertical);
    if (!enoughLines(horizontal, vertical))
        return 0;
    removeInvalidLines(horizontal, vertical);
    if (!enoughLines(horizontal, vertical))
        return 0;
    if (horizontal.size() * vertical.size() > kChartLineProduct)
        removeInvalidLines(horizontal, vertical);
    if (kvtLog)
        kvtLog("detected %dx%d lines\n", int(horizontal.size()), int(vertical.size()));
    if (!enoughLines(horizontal, vertical))
        return 0;

    patches = kvtPatchBoxes(horizontal, vertical, scale, roi.tl());
    return 1;
}
