/*
 * Turns OpenCV matrices into QImages for display. cvMat2QImage first converts any raw layout to
 * 8-bit BGR through kvtToBgr8, then wrap picks a QImage format by channel count and gives the
 * result pixels of its own.
 */
#include "graphview/cvmat2qimage.h"

#include <algorithm>
#include <exception>

#include "kvt/log.h"
#include "kvt/rawconvert.h"

namespace {

QImage wrap(const cv::Mat& mat)
{
    const auto* data = mat.ptr<uchar>();
    const auto step = qsizetype(mat.step[0]);
    switch (mat.channels()) {
    // The QImage built on data only borrows the matrix's buffer; copy() and rgbSwapped() each
    // return an image that owns its pixels, and rgbSwapped also turns BGR order into RGB.
    case 4: return QImage(data, mat.cols, mat.rows, step, QImage::Format_ARGB32).copy();
    case 3: return QImage(data, mat.cols, mat.rows, step, QImage::Format_RGB888).rgbSwapped();
    case 1: {
        QImage image = QImage(data, mat.cols, mat.rows, step, QImage::Format_Indexed8).copy();
        // An indexed image has no meaning without a table; this one maps index i to grey (i, i,
        // i).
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
        // Clamping first keeps a negative bit count from wrapping to a huge unsigned value.
        const cv::Mat pixels = kvtToBgr8(mat, type, unsigned(std::max(bits, 0)));
        return pixels.empty() ? QImage() : wrap(pixels);
    } catch (const std::exception& e) {
        kvtReportException("cvMat2QImage", 2268, e);
    }
    return QImage();
}

QImage cvMat2QImage(const KvtFrame& frame)
{
    return cvMat2QImage(frame.mat, frame.rawType, int(frame.validBits));
}
