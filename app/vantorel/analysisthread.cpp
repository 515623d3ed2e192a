#include "vantorel/analysisthread.h"

#include "common/modal.h"
#include "detection/facefinder.h"
#include "kvt/framereader.h"
#include "kvt/log.h"
#include "kvt/rawconvert.h"
#include "kvt/saturate.h"
#include "sharpness/sharpness.h"
#include "vantorel/paneltypes.h"
#include "vantorel/sharpnessdata.h"
#include "vantorel/vantorel.h"

#include <QFile>
#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <exception>

namespace {

constexpr int kLaplacian = 0;
// How often a worker waiting for its box looks at its stop flag.
constexpr int kStopPollMs = 20;

DRect fromRect(const cv::Rect& r)
{
    return {r.x, r.y, r.x + r.width - 1, r.y + r.height - 1};
}

// The part of a region that lies in a picture of the given size; empty when
// none does or the region has no size. In 64 bits: the corners come from a
// file.
cv::Rect cutToPicture(const DRect& r, const cv::Size& size)
{
    const int64_t x1 = std::max<int64_t>(r.x1, 0), y1 = std::max<int64_t>(r.y1, 0);
    const int64_t x2 = std::min<int64_t>(r.x2, int64_t {size.width} - 1);
    const int64_t y2 = std::min<int64_t>(r.y2, int64_t {size.height} - 1);
    if (x2 < x1 || y2 < y1)
        return cv::Rect();
    return cv::Rect(int(x1), int(y1), int(x2 - x1 + 1), int(y2 - y1 + 1));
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
    , mFrameLimit(kMaxSharpnessFrames)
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
        warnOnce(LoadStep, kvtExceptionText(e));
    }
    emit analysisEnded(mCutAtFrameLimit);
}

bool AnalysisThread::pastFrameLimit(int index)
{
    mCutAtFrameLimit = index >= mFrameLimit;
    return mCutAtFrameLimit;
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
            warnOnce(LoadStep, kvtExceptionText(e));
            break;
        }
        if (pastFrameLimit(i))
            break;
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
        if (read == KvtRead::End || (read == KvtRead::Frame && pastFrameLimit(i)))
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
        warnOnce(MeasureStep, kvtExceptionText(e));
    }
}

void AnalysisThread::analyzeFrame(const cv::Mat& frame, std::vector<cv::Rect>& faces, int& maxval, int index)
{
    // Regions are placed on the grey picture: for YUV the luma plane, not the
    // taller matrix that holds the chroma planes below it. That plane is a
    // view of the matrix's top rows, and the Laplacian of a region at its
    // bottom edge would take the chroma samples beneath for neighbours: a
    // header of its own ends the picture at its last row.
    const cv::Mat plane = kvtProcessRaw(frame, mRawType, 0, KVT_TO_GRAY);
    const cv::Mat grey(plane.rows, plane.cols, plane.type(), plane.data, plane.step);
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
        const cv::Mat crop = grey(cv::Range(y, part(0.6, grey.rows)), cv::Range(x, part(0.6, grey.cols)));
        // A frame too small for a box with anything in it cannot be measured.
        if (crop.empty())
            return sendZero();
        regions << DRect {x, y, x + part(0.2, grey.cols) - 1, y + part(0.2, grey.rows) - 1};
        if (!kvtCheckSharpness(crop, &result, kLaplacian))
            return;
    } else if (mType == kNinePointsType) {
        const std::vector<cv::Rect> boxes = ninePoints(grey.size());
        if (boxes.front().empty())
            return sendZero();
        for (const cv::Rect& box : boxes)
            regions << fromRect(box);
        kvtCheckSharpness(grey, &result, boxes, kLaplacian);
    } else if (mType == kReferenceDataType) {
        if (index >= mRefRects.size())
            return;
        // Regions saved from frames of another size are measured where they
        // overlap this one; those outside it, or without a size, are left
        // out, and a frame left with none stands at 0.
        std::vector<cv::Rect> rects;
        for (const DRect& r : mRefRects[index]) {
            const cv::Rect cut = cutToPicture(r, grey.size());
            if (cut.empty())
                continue;
            rects.push_back(cut);
            regions << fromRect(cut);
        }
        if (rects.empty())
            return sendZero();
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
