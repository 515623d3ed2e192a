#include "graphview/cvmat2qimage.h"

#include <algorithm>
#include <exception>

#include "kvt/log.h"
#include "kvt/rawconvert.h"

namespace {

bool isIntegerDeeperThan8(int depth)
{
    return depth == CV_16U || depth == CV_16S || depth == CV_32S;
}

int depthBits(int depth)
{
    switch (depth) {
    case CV_16U:
    case CV_16S: return 16;
    case CV_32S: return 32;
    default: return 8;
    }
}

cv::Mat to8Bit(const cv::Mat& src, int bits)
{
    const int depth = src.depth();
    if (depth == CV_8U || depth == CV_8S)
        return src;
    // Without a useful count of valid bits a grey picture would mostly
    // saturate to white; its depth's full range is used instead.
    if (src.channels() == 1 && bits <= 8 && isIntegerDeeperThan8(depth))
        bits = depthBits(depth);
    // Scaling and saturating in one pass over the picture.
    const double scale = (bits > 8 && isIntegerDeeperThan8(depth)) ? 1.0 / double(1ull << std::min(bits - 8, 62)) : 1.0;
    cv::Mat out;
    src.convertTo(out, CV_8U, scale);
    return out;
}

QImage wrap(const cv::Mat& mat)
{
    const auto* data = mat.ptr<uchar>();
    const auto step = qsizetype(mat.step[0]);
    switch (mat.channels()) {
    case 4: return QImage(data, mat.cols, mat.rows, step, QImage::Format_ARGB32).copy();
    case 3: return QImage(data, mat.cols, mat.rows, step, QImage::Format_RGB888).rgbSwapped();
    case 1: {
        QImage image = QImage(data, mat.cols, mat.rows, step, QImage::Format_Indexed8).copy();
        image.setColorTable(grayColorTable());
        return image;
    }
    default: return QImage();
    }
}

} // namespace

const QList<QRgb>& grayColorTable()
{
    static const QList<QRgb> table = [] {
        QList<QRgb> greys;
        greys.reserve(256);
        for (int i = 0; i < 256; ++i)
            greys.append(qRgb(i, i, i));
        return greys;
    }();
    return table;
}

QImage cvMat2QImage(const cv::Mat& mat, KvtRawType type, int bits)
{
    try {
        if (mat.empty())
            return QImage();
        cv::Mat bgr = (type & KVT_RAW_RGB) ? mat : kvtProcessRaw(mat, type, 0, KVT_TO_BGR);
        if (bgr.empty() || bgr.channels() == 2)
            return QImage();
        return wrap(to8Bit(bgr, bits));
    } catch (const cv::Exception& e) {
        kvtReportException("cvMat2QImage", 2268, e.what());
    } catch (const std::bad_alloc& e) {
        kvtReportException("cvMat2QImage", 2268, e.what());
    }
    return QImage();
}

QImage cvMat2QImage(const KvtFrame& frame)
{
    return cvMat2QImage(frame.mat, frame.rawType, int(frame.validBits));
}
