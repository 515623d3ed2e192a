/*
 * Builds the vector-scope and HSV-wheel chart images once, keeps them behind static pointers that
 * every dock shares, and draws one dock's histogram marks into a new matrix. prepare stores both
 * pointers before it sets mPrepareDone with release order. markSharedChart reads the flag with
 * acquire order, so a reader that sees it set also sees finished images. release clears the flag
 * before it frees them.
 */
#include "graphview/graphview.h"

#include <QThread>

#include <exception>
#include <memory>

#include "colorchecker/chartpainters.h"
#include "graphview/cvmat2qimage.h"
#include "kvt/log.h"

std::atomic<bool> GraphView::mPrepareDone {false};
cv::Mat* GraphView::mpVectorScope = nullptr;
cv::Mat* GraphView::mpHSV = nullptr;

namespace {

constexpr int kChartAlpha = 210;
constexpr int kWheelRadius = 120;

} // namespace

void GraphView::prepare()
{
    // A second call returns here, so the charts are never rebuilt or leaked while the flag is set.
    if (mPrepareDone.load(std::memory_order_acquire))
        return;
    // Runs on the chart-preparation thread: nothing may escape it.
    try {
        auto scope = std::make_unique<cv::Mat>();
        auto wheel = std::make_unique<cv::Mat>();
        kvtGenerateVectorScope(*scope, kChartAlpha);
        kvtGenerateHSV(*wheel, kWheelRadius, kChartAlpha);
        grayColorTable();
        // The pointers take ownership only after every generator has returned; if one throws, both
        // matrices are freed and the pointers stay unchanged.
        mpVectorScope = scope.release();
        mpHSV = wheel.release();
        // Published last: the chroma docks read the images once they see it.
        mPrepareDone.store(true, std::memory_order_release);
    } catch (const std::exception& e) {
        kvtReportException("GraphView::prepare", __LINE__, e);
    }
}

void GraphView::release()
{
    mPrepareDone.store(false, std::memory_order_release);
    delete mpVectorScope;
    mpVectorScope = nullptr;
    delete mpHSV;
    mpHSV = nullptr;
}

cv::Mat GraphView::markSharedChart(SharedChart chart, const cv::Mat& hist, int threshold)
{
    // If the charts are not ready, this waits once for 3 ms and then returns an empty Mat, which
    // callers must be ready to show as no image.
    if (!mPrepareDone.load(std::memory_order_acquire))
        QThread::msleep(3);
    if (!mPrepareDone.load(std::memory_order_acquire))
        return cv::Mat();
    cv::Mat marked;
    // Any value other than HsvWheel marks the vector scope.
    if (chart == SharedChart::HsvWheel)
        kvtMarkHSV(marked, *mpHSV, hist, threshold);
    else
        kvtMarkVectorScope(marked, *mpVectorScope, hist, threshold);
    return marked;
}
