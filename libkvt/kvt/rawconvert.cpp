#include "kvt/rawconvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "kvt/log.h"
#include "kvt/matutil.h"
#include "kvt/yuv420.h"

namespace {

enum class Category { Bayer, Rgb, Yuv, None };

// Same precedence as the loader, should a value carry several category bits.
Category category(KvtRawType type)
{
    if (type & KVT_RAW_BAYER)
        return Category::Bayer;
    if (type & KVT_RAW_RGB)
        return Category::Rgb;
    if (type & KVT_RAW_YUV)
        return Category::Yuv;
    return Category::None;
}

bool isFloatDepth(int depth)
{
    return depth == CV_16F || depth == CV_32F || depth == CV_64F;
}

// BT.601 limited range in the fixed-point coefficients (scaled by 2^20) of
// OpenCV's own 4:2:0, NV12 and 4:2:2 conversions, so that every YUV layout
// shows a colour alike.
constexpr double kCy = 1220542 / 1048576.0;
constexpr double kCub = 2116026 / 1048576.0;
constexpr double kCug = -409993 / 1048576.0;
constexpr double kCvg = -852492 / 1048576.0;
constexpr double kCvr = 1673527 / 1048576.0;

// OpenCV names its Bayer codes after the second row's second and third
// samples, hence the apparent mismatch.
int demosaicCode(KvtRawType type)
{
    switch (type) {
    case KVT_BAYER_BGGR: return cv::COLOR_BayerRG2BGR;
    case KVT_BAYER_GBRG: return cv::COLOR_BayerGR2BGR;
    case KVT_BAYER_GRBG: return cv::COLOR_BayerGB2BGR;
    default: return cv::COLOR_BayerBG2BGR; // RGGB and unknown patterns
    }
}

cv::Mat DoDemosaic(const cv::Mat& mosaic, KvtRawType type)
{
    if (category(type) != Category::Bayer)
        return cv::Mat();
    cv::Mat mosaic16 = mosaic;
    if (mosaic.depth() != CV_16U)
        mosaic.convertTo(mosaic16, CV_16U);
    cv::Mat bgr;
    cv::cvtColor(mosaic16, bgr, demosaicCode(type));
    return bgr;
}

// Depths whose samples may carry more than 8 significant bits.
bool isDeepIntegerDepth(int depth)
{
    return depth == CV_16U || depth == CV_16S || depth == CV_32S;
}

// A one-channel picture that no conversion applies to.
bool isGreyPicture(const cv::Mat& m, Category cat)
{
    return m.channels() == 1 && cat != Category::Yuv && cat != Category::Bayer;
}

// Scales samples of validBits significant bits to 8 bits. Only pixels that
// came from deep integer samples are scaled; 8-bit and floating-point ones
// are just rounded and saturated.
cv::Mat to8Bit(const cv::Mat& m, unsigned validBits, int inputDepth)
{
    double scale = 1.0;
    if (validBits > 8 && isDeepIntegerDepth(inputDepth) && isDeepIntegerDepth(m.depth()))
        scale = std::ldexp(1.0, -int(std::min(validBits - 8, 1024u)));
    if (m.depth() == CV_8U && scale == 1.0)
        return m; // already there: no pass over the picture
    cv::Mat out;
    m.convertTo(out, CV_8U, scale);
    return out;
}

// 4:2:0 and NV12 at 8 bits. OpenCV converts even sizes only: an odd frame
// is padded to even size by repeating its last column and row, which leaves
// every chroma sample over the pixels it covers, and cropped back.
cv::Mat yuv420ToBgr(const cv::Mat& plane, int code)
{
    const int w = plane.cols, h = kvtYuv420Height(plane.rows, w);
    if (h <= 0)
        CV_Error(cv::Error::StsUnmatchedSizes, "not a 4:2:0 frame's plane");
    cv::Mat bgr;
    if (w % 2 == 0 && h % 2 == 0) {
        cv::cvtColor(plane, bgr, code, 3);
        return bgr;
    }
    const cv::Mat flat = plane.isContinuous() ? plane : plane.clone();
    const int evenW = w + w % 2, evenH = h + h % 2;
    cv::Mat padded(evenH * 3 / 2, evenW, CV_8UC1);
    cv::Mat luma = padded.rowRange(0, evenH);
    cv::copyMakeBorder(cv::Mat(h, w, CV_8UC1, flat.data), luma, 0, evenH - h, 0, evenW - w, cv::BORDER_REPLICATE);
    std::memcpy(padded.ptr(evenH), flat.data + size_t(w) * h, size_t(evenW) * evenH / 2);
    cv::cvtColor(padded, bgr, code, 3);
    return bgr(cv::Rect(0, 0, w, h)).clone();
}

cv::Mat kvtYuv2Bgr(const cv::Mat& yuv, KvtRawType type, unsigned validBits)
{
    if (yuv.rows == 0 || yuv.cols == 0)
        return cv::Mat();
    if (isFloatDepth(yuv.depth()) && yuv.channels() == 3)
        return yuv; // float YUV files are converted to BGR as they load
    // OpenCV's packed and 4:2:0 conversions take 8-bit samples only; deep
    // camera dumps are brought to 8 bits by their valid bits first.
    const cv::Mat src = isFloatDepth(yuv.depth()) ? yuv : to8Bit(yuv, validBits, yuv.depth());
    cv::Mat bgr;
    switch (type) {
    case KVT_YUV422: cv::cvtColor(src, bgr, cv::COLOR_YUV2BGR_YUY2, 3); return bgr;
    case KVT_YUV444: return kvtYuv444ToBgr(src);
    case KVT_YUV_NV12: return yuv420ToBgr(src, cv::COLOR_YUV2BGR_NV12);
    case KVT_YUV_MONO: cv::cvtColor(src, bgr, cv::COLOR_GRAY2BGR, 3); return bgr;
    default: return yuv420ToBgr(src, cv::COLOR_YUV2BGR_I420);
    }
}

cv::Mat toBgr(const cv::Mat& m, KvtRawType type, unsigned validBits)
{
    cv::Mat out;
    switch (category(type)) {
    case Category::Yuv: return kvtYuv2Bgr(m, type, validBits);
    case Category::Bayer: cv::cvtColor(m, out, cv::COLOR_GRAY2BGR); return out;
    case Category::Rgb:
        if (type == KVT_RGB)
            return m;
        if (type == KVT_RGBA)
            cv::cvtColor(m, out, cv::COLOR_RGBA2BGR);
        return out;
    case Category::None: break;
    }
    return out;
}

// The luma plane of a loaded YUV frame: the first rows of a 4:2:0 or NV12
// block (a view, no copy), channel 0 of the merged layouts.
cv::Mat yuvLuma(const cv::Mat& m, KvtRawType type)
{
    if (m.channels() == 3 && isFloatDepth(m.depth())) {
        cv::Mat grey; // float YUV is already BGR
        cv::cvtColor(m, grey, cv::COLOR_BGR2GRAY);
        return grey;
    }
    if (m.channels() > 1) {
        cv::Mat luma;
        cv::extractChannel(m, luma, 0);
        return luma;
    }
    if (type == KVT_YUV_MONO || type == KVT_YUV422 || type == KVT_YUV444)
        return m;
    const int h = kvtYuv420Height(m.rows, m.cols);
    if (h <= 0)
        CV_Error(cv::Error::StsUnmatchedSizes, "not a 4:2:0 frame's plane");
    return m.rowRange(0, h);
}

cv::Mat toGray(const cv::Mat& m, KvtRawType type)
{
    cv::Mat grey;
    switch (category(type)) {
    case Category::Yuv: return yuvLuma(m, type);
    case Category::Rgb:
        cv::cvtColor(m, grey, m.channels() == 4 ? cv::COLOR_RGBA2GRAY : cv::COLOR_BGR2GRAY);
        return grey;
    case Category::Bayer:
        cv::cvtColor(m.channels() == 1 ? DoDemosaic(m, type) : m, grey, cv::COLOR_BGR2GRAY);
        return grey;
    case Category::None: break;
    }
    return grey;
}

template <typename T>
void splitCells(const cv::Mat& mosaic, cv::Mat& cells)
{
    for (int r = 0; r < cells.rows; ++r) {
        const T* top = mosaic.ptr<T>(2 * r);
        const T* bottom = mosaic.ptr<T>(2 * r + 1);
        T* out = cells.ptr<T>(r);
        for (int c = 0; c < cells.cols; ++c, out += 4) {
            out[0] = top[2 * c];
            out[1] = top[2 * c + 1];
            out[2] = bottom[2 * c];
            out[3] = bottom[2 * c + 1];
        }
    }
}

// Each complete 2x2 cell becomes one pixel holding its top-left, top-right,
// bottom-left and bottom-right samples, whatever the pattern.
cv::Mat splitBayer(const cv::Mat& mosaic, KvtRawType type)
{
    if (category(type) != Category::Bayer || mosaic.depth() == CV_64F || mosaic.channels() != 1 || mosaic.dims != 2)
        return cv::Mat();
    cv::Mat cells(mosaic.rows / 2, mosaic.cols / 2, CV_MAKETYPE(mosaic.depth(), 4));
    switch (mosaic.elemSize1()) {
    case 1: splitCells<uint8_t>(mosaic, cells); break;
    case 2: splitCells<uint16_t>(mosaic, cells); break;
    default: splitCells<uint32_t>(mosaic, cells); break;
    }
    return cells;
}

} // namespace

cv::Mat kvtYuv444ToBgr(const cv::Mat& yuv)
{
    // Rows B, G, R over Y, U, V and 1.
    const cv::Matx34d bt601(kCy, kCub, 0, -16 * kCy - 128 * kCub, //
                            kCy, kCug, kCvg, -16 * kCy - 128 * (kCug + kCvg), //
                            kCy, 0, kCvr, -16 * kCy - 128 * kCvr);
    cv::Mat bgr;
    cv::transform(yuv, bgr, bt601);
    return bgr;
}

cv::Mat kvtProcessRaw(const cv::Mat& input, KvtRawType rawType, unsigned validBits, unsigned flags)
{
    const Category cat = category(rawType);
    if (input.empty() || isGreyPicture(input, cat))
        return input; // a grey picture is shown as it is

    if (flags & KVT_SPLIT_BAYER)
        return splitBayer(input, rawType);

    cv::Mat work = input;
    try {
        if ((flags & KVT_DEMOSAIC) && cat == Category::Bayer) {
            // Bringing the mosaic to 8 bits before demosaicing spares a pass
            // over the three times larger colour picture; interpolating the
            // rounded samples moves a result by at most one step.
            if ((flags & KVT_TO_8BIT) && !isFloatDepth(input.depth())) {
                cv::Mat bgr;
                cv::cvtColor(to8Bit(work, validBits, input.depth()), bgr, demosaicCode(rawType));
                work = bgr;
            } else {
                work = DoDemosaic(work, rawType);
            }
        }
        if (flags & KVT_TO_BGR)
            work = toBgr(work, rawType, validBits);
        if (flags & KVT_TO_GRAY)
            work = toGray(work, rawType);
        if (flags & KVT_TO_8BIT)
            work = to8Bit(work, validBits, input.depth());
    } catch (const cv::Exception& e) {
        kvtReportException("kvtProcessRaw", __LINE__, e);
    }
    return work;
}

cv::Mat kvtProcessRaw(const KvtFrame& frame, unsigned flags)
{
    return kvtProcessRaw(frame.mat, frame.rawType, frame.validBits, flags);
}

cv::Mat kvtToBgr8(const cv::Mat& pixels, KvtRawType rawType, unsigned validBits)
{
    if (pixels.empty())
        return cv::Mat();
    if (isGreyPicture(pixels, category(rawType))) {
        const int depthBits = int(pixels.elemSize1()) * 8;
        return to8Bit(pixels, validBits > 8 ? validBits : unsigned(depthBits), pixels.depth());
    }
    cv::Mat bgr = kvtProcessRaw(pixels, rawType, validBits, KVT_TO_BGR | KVT_TO_8BIT);
    // A failed step hands back the stored planes: nothing that can be drawn.
    const bool drawable = bgr.depth() == CV_8U && (bgr.channels() == 3 || (bgr.channels() == 4 && rawType == KVT_RGB));
    return drawable ? bgr : cv::Mat();
}

cv::Mat kvtToBgr8(const KvtFrame& frame)
{
    return kvtToBgr8(frame.mat, frame.rawType, frame.validBits);
}

cv::Scalar kvtGetVal(const cv::Mat& mat, int row, int col)
{
    cv::Scalar value;
    if (mat.dims != 2 || row < 0 || col < 0 || row >= mat.rows || col >= mat.cols)
        return value;
    for (int ch = 0; ch < std::min(mat.channels(), 4); ++ch)
        value[ch] = getMatElement(mat, row, col, ch);
    return value;
}
