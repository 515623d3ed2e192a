#include "vantorel/analysisthread.h"

#include "common/modal.h"
#include "detection/facefinder.h"
#include "kvt/framereader.h"
#include "kvt/rawconvert.h"
#include "kvt/saturate.h"
#include "sharpness/sharpness.h"
#include "vantorel/paneltypes.h"
#include "vantorel/vantorel.h"

#include <QFile>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace {

constexpr int kLaplacian = 0;
// How often a worker waiting for its box looks at its stop flag.
constexpr int kStopPollMs = 20;

DRect fromRect(const cv::Rect& r)
{
    return {r.x, r.y, r.x + r.width - 1, r.y + r.height - 1};
}

cv::Rect toRect(const DRect& r)
{
    return cv::Rect(r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
}

// Fractions of a side, truncated as the regions have always been placed.
int part(double fraction, int side)
{
    return int(fraction * side);
}

// Nine boxes of a twentieth of each side, column by column.
std::vector<cv::Rect> ninePoints(const cv::Size& size)
{
    std::vector<cv::Rect> boxes;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            boxes.emplace_back(part(0.3 * c + 0.2, size.width), part(0.3 * r + 0.2, size.height),
                               part(0.05, size.width), part(0.05, size.height));
    return boxes;
}

} // namespace

AnalysisThread::AnalysisThread(Vantorel* window, const QString& type, const QString& fileName, int inputType,
                               KvtRawType rawType, const KvtFrame& rawSettings)
    : VThread(fileName, window)
    , mWindow(window)
    , mType(type)
    , mFileName(fileName)
    , mInputType(inputType)
    , mRawType(rawType)
    , mRawSettings(rawSettings)
    , mMaxPixels(Vantorel::maxPixels())
{
    connect(this, &AnalysisThread::runtimeError, this, &AnalysisThread::showRuntimeError, Qt::QueuedConnection);
}

void AnalysisThread::run()
{
    try {
        if (mInputType == VideoInput)
            analyzeFfmpeg();
        else if (mInputType == YuvFileInput)
            analyzeYuv();
    } catch (const std::exception& e) {
        warnOnce(LoadStep, e.what());
    }
    emit resultReady(QStringLiteral("Done"));
}

void AnalysisThread::analyzeYuv()
{
    KvtFrameReader reader;
    if (!reader.openRaw(QFile::encodeName(mFileName).constData(), mRawSettings))
        return;
    int maxval = -1;
    std::vector<cv::Rect> faces;
    for (int i = 0; !stopRequested(); ++i) {
        KvtFrame frame;
        // A frame that cannot be loaded ends the file: reading on would only
        // fail again.
        try {
            if (reader.next(frame) != KvtRead::Frame)
                break;
        } catch (const std::exception& e) {
            warnOnce(LoadStep, e.what());
            break;
        }
        if (frame.mat.cols > 3 && frame.mat.rows > 3)
            measure(frame.mat, faces, maxval, i);
    }
}

void AnalysisThread::analyzeFfmpeg()
{
    KvtFrameReader reader;
    // Grey frames measured where the decoder left them: no copy per frame.
    if (!reader.openVideo(QFile::encodeName(mFileName).constData(), KvtVideoFrames {true, true, mMaxPixels}))
        return;
    int maxval = -1;
    std::vector<cv::Rect> faces;
    for (int i = 0; !stopRequested(); ++i) {
        KvtFrame frame;
        const KvtRead read = reader.next(frame);
        if (read == KvtRead::End)
            break;
        if (read == KvtRead::Frame)
            measure(frame.mat, faces, maxval, i);
    }
}

void AnalysisThread::measure(const cv::Mat& frame, std::vector<cv::Rect>& faces, int& maxval, int index)
{
    try {
        analyzeFrame(frame, faces, maxval, index);
    } catch (const std::exception& e) {
        warnOnce(MeasureStep, e.what());
    }
}

void AnalysisThread::analyzeFrame(const cv::Mat& frame, std::vector<cv::Rect>& faces, int& maxval, int index)
{
    // Regions are placed on the grey picture: for YUV the luma plane, not the
    // taller matrix that holds the chroma planes below it.
    const cv::Mat grey = kvtProcessRaw(frame, mRawType, 0, KVT_TO_GRAY);
    QVector<DRect> regions;
    KvtSharpness result;
    const auto sendZero = [&] { emit updateData(kSharpnessUpdate, index, regions, 0.0f, maxval); };

    if (mType == kFacesType) {
        if (!kvtFindFaces(grey, faces))
            return sendZero();
        for (const cv::Rect& face : faces)
            regions << fromRect(face);
        kvtCheckSharpness(grey, &result, faces, kLaplacian);
    } else if (mType == kCenterType) {
        const int x = part(0.4, grey.cols), y = part(0.4, grey.rows);
        regions << DRect {x, y, x + part(0.2, grey.cols) - 1, y + part(0.2, grey.rows) - 1};
        const cv::Mat crop = grey(cv::Range(y, part(0.6, grey.rows)), cv::Range(x, part(0.6, grey.cols)));
        if (!kvtCheckSharpness(crop, &result, kLaplacian))
            return;
    } else if (mType == kNinePointsType) {
        const std::vector<cv::Rect> boxes = ninePoints(grey.size());
        for (const cv::Rect& box : boxes)
            regions << fromRect(box);
        kvtCheckSharpness(grey, &result, boxes, kLaplacian);
    } else if (mType == kReferenceDataType) {
        if (index >= mRefRects.size())
            return;
        regions = mRefRects[index];
        if (regions.isEmpty())
            return sendZero();
        std::vector<cv::Rect> rects;
        for (const DRect& r : regions)
            rects.push_back(toRect(r));
        kvtCheckSharpness(grey, &result, rects, kLaplacian);
    } else {
        return;
    }
    // Deep grey (16-bit YUV) can square past the int range.
    maxval = std::max(maxval, kvtSaturatingCast<int>(result.meanSquare));
    emit updateData(kSharpnessUpdate, index, regions, result.meanSquare, maxval);
}

void AnalysisThread::warnOnce(FailingStep step, const char* message)
{
    if (mWarned)
        return;
    mWarned = true;
    emit runtimeError(QStringLiteral("Runtime Error:%1").arg(int(step)), QString::fromLocal8Bit(message));
    while (!mWarningClosed.tryAcquire(1, kStopPollMs))
        if (stopRequested())
            return;
}

void AnalysisThread::showRuntimeError(const QString& title, const QString& text)
{
    // The box's event loop may see this thread deleted.
    QPointer<AnalysisThread> self(this);
    Modal::warning(nullptr, title, text);
    if (self)
        self->mWarningClosed.release();
}
