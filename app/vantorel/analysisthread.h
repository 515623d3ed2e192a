#pragma once

#include "kvt/frame.h"
#include "vantorel/drect.h"
#include "vantorel/vthread.h"

#include <QSemaphore>
#include <QString>
#include <QVector>

#include <opencv2/core.hpp>

#include <vector>

class Vantorel;

// Where the sharpness of each frame is measured, in the order the settings
// dialog offers them. Compared exactly wherever a type is tested.
constexpr char kReferenceDataType[] = "reference data"; // the regions of a loaded file
constexpr char kFacesType[] = "faces";
constexpr char kCenterType[] = "center"; // the middle fifth of each side
constexpr char kNinePointsType[] = "9-points";

// One sharpness analysis of one file, a video or a raw YUV dump: the
// Laplacian mean square of every frame, sent frame by frame with the regions
// measured. Every other kind of file is not measured. A file of more frames
// than mFrameLimit (by default what a sharpness-data file holds) is measured
// up to it: a sparse file of tiny frames would otherwise hold hundreds of
// millions, each keeping a value and its regions in the window. The last
// thing the thread does is to report its end through analysisEnded.
class AnalysisThread : public VThread {
    Q_OBJECT
public:
    // rawSettings describes a raw file's layout (its pixels are not read);
    // without a size nothing of a raw file is measured.
    AnalysisThread(Vantorel* window, const QString& type, const QString& fileName, int inputType, KvtRawType rawType,
                   const KvtFrame& rawSettings);

    // Numbers that name the failing step in a "Runtime Error" box.
    enum FailingStep { LoadStep = 3436, MeasureStep = 3444 };

    Vantorel* mWindow;
    QString mType;
    QString mFileName; // also the name the thread is registered under
    QVector<QVector<DRect>> mRefRects; // per frame; used by "reference data" only
    qint64 mFrameLimit; // frames measured at most; set before start
    int32_t mInputType;
    KvtRawType mRawType; // of the frames as the window showed them

signals:
    // The file's frames are measured, or those up to the limit (when
    // cutAtFrameLimit: the file holds more), or the thread was stopped.
    void analysisEnded(bool cutAtFrameLimit);
    // One measured frame: its regions, its sharpness and the largest whole
    // sharpness so far.
    void updateData(const QString& type, int i, const QVector<DRect>& pts, float val, int maxval);
    // For the GUI thread, which shows the box and lets the worker go on.
    void runtimeError(const QString& title, const QString& text);

protected:
    void run() override;
    virtual void analyzeYuv();
    virtual void analyzeFfmpeg();
    // Measures one frame as mType says and sends the result; faces is the
    // detector's list, kept from frame to frame.
    void analyzeFrame(const cv::Mat& frame, std::vector<cv::Rect>& faces, int& maxval, int index);

private:
    // analyzeFrame with its failure reported.
    void measure(const cv::Mat& frame, std::vector<cv::Rect>& faces, int& maxval, int index);
    // Shows the first failure of the analysis and waits until the box is
    // closed or the thread asked to stop; later failures stay silent, so that
    // regions that fit no frame do not ask once per frame.
    void warnOnce(FailingStep step, const char* message);
    void showRuntimeError(const QString& title, const QString& text);

    // True when a frame is read past the limit; it is not measured.
    bool pastFrameLimit(int index);

    KvtFrame mRawSettings;
    qint64 mMaxPixels; // video frames are held to the window's setting, read on the GUI thread
    QSemaphore mWarningClosed;
    bool mWarned = false; // the worker's own
    bool mCutAtFrameLimit = false; // the worker's own
};
