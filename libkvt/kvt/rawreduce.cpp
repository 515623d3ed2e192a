#include "kvt/rawreduce.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kvt/rawconvert.h"
#include "kvt/yuv420.h"

namespace {

// The sample positions along one axis of `length` pixels for each of `count`
// output pixels: at most kvtReducedSamples spread evenly over the pixels the
// output pixel covers.
struct Axis {
    std::vector<int> positions;
    std::vector<int> first; // per output pixel, into positions; one more at the end
};

Axis sampleAxis(int length, int count)
{
    Axis axis;
    axis.first.reserve(size_t(count) + 1);
    for (int i = 0; i < count; ++i) {
        const int64_t from = int64_t(i) * length / count, to = int64_t(i + 1) * length / count;
        const int64_t covered = to - from, n = std::min<int64_t>(covered, kvtReducedSamples);
        axis.first.push_back(int(axis.positions.size()));
        for (int64_t s = 0; s < n; ++s)
            axis.positions.push_back(int(from + s * covered / n));
    }
    axis.first.push_back(int(axis.positions.size()));
    return axis;
}

// One pixel's Y, U and V samples in a stored row of each YUV layout; the
// chroma rows of 4:2:0 and NV12 are apart from the luma row.
template <typename T, KvtRawType Layout>
struct Samples {
    static void at(const T* luma, const T* u, const T* v, int x, uint32_t yuv[3])
    {
        switch (Layout) {
        case KVT_YUV422: // Y U Y V per pixel pair
            yuv[0] = luma[2 * x];
            yuv[1] = luma[4 * (x / 2) + 1];
            yuv[2] = luma[4 * (x / 2) + 3];
            break;
        case KVT_YUV444:
            yuv[0] = luma[3 * x];
            yuv[1] = luma[3 * x + 1];
            yuv[2] = luma[3 * x + 2];
            break;
        case KVT_YUV_NV12:
            yuv[0] = luma[x];
            yuv[1] = u[2 * (x / 2)];
            yuv[2] = u[2 * (x / 2) + 1];
            break;
        case KVT_YUV_MONO: yuv[0] = yuv[1] = yuv[2] = luma[x]; break;
        default:
            yuv[0] = luma[x];
            yuv[1] = u[x / 2];
            yuv[2] = v[x / 2];
            break;
        }
    }
};

// The chroma rows of 4:2:0 (U, V) and NV12 (interleaved pairs) for luma
// row y; the luma row itself for the layouts that keep chroma beside luma.
template <typename T>
void chromaRows(const cv::Mat& stored, KvtRawType type, int width, int height, int y, const T*& u, const T*& v)
{
    u = v = stored.ptr<T>(y);
    if (type != KVT_YUV420 && type != KVT_YUV_NV12)
        return;
    const size_t cw = size_t(width + 1) / 2, ch = size_t(height + 1) / 2;
    const T* block = stored.ptr<T>(0) + size_t(width) * height;
    u = block + size_t(y / 2) * cw * (type == KVT_YUV_NV12 ? 2 : 1);
    v = u + cw * ch;
}

// The averages of Y, U and V over the samples of each output pixel, on the
// 8-bit scale: each sample clipped to `clip` and multiplied by `scale`, as
// the valid bits bring it to 8 bits.
template <typename T, KvtRawType Layout>
cv::Mat averagedYuv(const cv::Mat& stored, int height, const Axis& cols, const Axis& rows, uint32_t clip, float scale)
{
    const int ow = int(cols.first.size()) - 1, oh = int(rows.first.size()) - 1;
    cv::Mat yuv(oh, ow, CV_32FC3);
    std::vector<uint64_t> sums(size_t(ow) * 3);
    for (int oy = 0; oy < oh; ++oy) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int r = rows.first[oy]; r < rows.first[oy + 1]; ++r) {
            const int y = rows.positions[size_t(r)];
            const T* luma = stored.ptr<T>(y);
            const T *u, *v;
            chromaRows(stored, Layout, stored.cols, height, y, u, v);
            for (int ox = 0; ox < ow; ++ox) {
                uint64_t* sum = &sums[size_t(ox) * 3];
                for (int c = cols.first[ox]; c < cols.first[ox + 1]; ++c) {
                    uint32_t sample[3];
                    Samples<T, Layout>::at(luma, u, v, cols.positions[size_t(c)], sample);
                    for (int i = 0; i < 3; ++i)
                        sum[i] += std::min(sample[i], clip);
                }
            }
        }
        const int rowSamples = rows.first[oy + 1] - rows.first[oy];
        cv::Vec3f* out = yuv.ptr<cv::Vec3f>(oy);
        for (int ox = 0; ox < ow; ++ox) {
            const float n = float(rowSamples * (cols.first[ox + 1] - cols.first[ox]));
            for (int i = 0; i < 3; ++i)
                out[ox][i] = float(sums[size_t(ox) * 3 + i]) / n * scale;
        }
    }
    return yuv;
}

template <typename T>
cv::Mat averagedYuv(const cv::Mat& stored, KvtRawType type, int height, const Axis& cols, const Axis& rows,
                    uint32_t clip, float scale)
{
    switch (type) {
    case KVT_YUV422: return averagedYuv<T, KVT_YUV422>(stored, height, cols, rows, clip, scale);
    case KVT_YUV444: return averagedYuv<T, KVT_YUV444>(stored, height, cols, rows, clip, scale);
    case KVT_YUV_NV12: return averagedYuv<T, KVT_YUV_NV12>(stored, height, cols, rows, clip, scale);
    case KVT_YUV_MONO: return averagedYuv<T, KVT_YUV_MONO>(stored, height, cols, rows, clip, scale);
    default: return averagedYuv<T, KVT_YUV420>(stored, height, cols, rows, clip, scale);
    }
}

// The frame's height when its stored matrix is laid out as the YUV type
// says and can be averaged in place; -1 otherwise.
int averageableHeight(const cv::Mat& stored, KvtRawType type)
{
    if (stored.dims != 2 || (stored.depth() != CV_8U && stored.depth() != CV_16U))
        return -1;
    switch (type) {
    case KVT_YUV420:
    case KVT_YUV_NV12:
        return stored.channels() == 1 && stored.isContinuous() ? kvtYuv420Height(stored.rows, stored.cols) : -1;
    case KVT_YUV422: return stored.channels() == 2 && stored.cols % 2 == 0 ? stored.rows : -1;
    case KVT_YUV444: return stored.channels() == 3 ? stored.rows : -1;
    case KVT_YUV_MONO: return stored.channels() == 1 ? stored.rows : -1;
    default: return -1;
    }
}

// Deep samples are scaled by their valid bits to 8 bits, and saturate at 255
// there; 8-bit ones are taken as they are.
unsigned shiftOf(int depth, unsigned validBits)
{
    return depth == CV_8U || validBits <= 8 ? 0 : std::min(validBits - 8, 24u);
}

cv::Mat averagedPixels(const cv::Mat& bgr8, const Axis& cols, const Axis& rows)
{
    const int ow = int(cols.first.size()) - 1, oh = int(rows.first.size()) - 1, channels = bgr8.channels();
    cv::Mat out(oh, ow, bgr8.type());
    std::vector<uint32_t> sums(size_t(ow) * channels);
    for (int oy = 0; oy < oh; ++oy) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int r = rows.first[oy]; r < rows.first[oy + 1]; ++r) {
            const uint8_t* row = bgr8.ptr(rows.positions[size_t(r)]);
            for (int ox = 0; ox < ow; ++ox)
                for (int c = cols.first[ox]; c < cols.first[ox + 1]; ++c)
                    for (int ch = 0; ch < channels; ++ch)
                        sums[size_t(ox) * channels + ch] += row[size_t(cols.positions[size_t(c)]) * channels + ch];
        }
        const int rowSamples = rows.first[oy + 1] - rows.first[oy];
        uint8_t* o = out.ptr(oy);
        for (int ox = 0; ox < ow; ++ox) {
            const uint32_t n = uint32_t(rowSamples * (cols.first[ox + 1] - cols.first[ox]));
            for (int ch = 0; ch < channels; ++ch)
                o[ox * channels + ch] = uint8_t((sums[size_t(ox) * channels + ch] + n / 2) / n);
        }
    }
    return out;
}

bool fits(cv::Size size, int width, int height)
{
    return size.width > 0 && size.height > 0 && size.width <= width && size.height <= height;
}

} // namespace

cv::Mat kvtToBgr8Reduced(const cv::Mat& pixels, KvtRawType rawType, unsigned validBits, cv::Size size)
{
    const int height = (rawType & KVT_RAW_YUV) && !(rawType & (KVT_RAW_RGB | KVT_RAW_BAYER))
        ? averageableHeight(pixels, rawType)
        : -1;
    if (height > 0) {
        if (!fits(size, pixels.cols, height))
            return cv::Mat();
        const Axis cols = sampleAxis(pixels.cols, size.width), rows = sampleAxis(height, size.height);
        const unsigned shift = shiftOf(pixels.depth(), validBits);
        const uint32_t clip = 255u << shift;
        const float scale = std::ldexp(1.0f, -int(shift));
        const cv::Mat yuv = pixels.depth() == CV_8U
            ? averagedYuv<uint8_t>(pixels, rawType, height, cols, rows, clip, scale)
            : averagedYuv<uint16_t>(pixels, rawType, height, cols, rows, clip, scale);
        cv::Mat bgr8;
        if (rawType == KVT_YUV_MONO)
            yuv.convertTo(bgr8, CV_8U); // luma shown as grey, as kvtToBgr8 does
        else
            kvtYuv444ToBgr(yuv).convertTo(bgr8, CV_8U);
        return bgr8;
    }

    const cv::Mat bgr8 = kvtToBgr8(pixels, rawType, validBits);
    if (bgr8.empty() || !fits(size, bgr8.cols, bgr8.rows))
        return cv::Mat();
    return averagedPixels(bgr8, sampleAxis(bgr8.cols, size.width), sampleAxis(bgr8.rows, size.height));
}
