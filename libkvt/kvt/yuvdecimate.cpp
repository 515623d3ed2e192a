/*
 * Shrinks a loaded integer YUV frame by keeping every step-th sample: kvtDecimateYuv checks shape,
 * step and depth, picks the sample type from the depth, and decimate routes each layout to its own
 * copier, 4:2:0 and NV12 through decimate420, packed 4:2:2 through decimate422, 4:4:4 and mono
 * through nearest-neighbour resizing. Each result keeps the stored layout of its input.
 */
#include "kvt/yuvdecimate.h"

#include <opencv2/imgproc.hpp>

namespace {

// 4:2:0 and NV12 hold the luma plane and then h/2 rows of chroma, as one
// matrix of w columns; the small picture keeps that block layout.
template <typename T>
cv::Mat decimate420(const cv::Mat& stored, bool nv12, int w, int h, int step)
{
    // Both sizes are rounded down to even so the small frame keeps whole chroma samples: w = 100
    // at step 3 gives 33, then 32.
    const int sw = (w / step) & ~1, sh = (h / step) & ~1;
    // sh luma rows plus sh/2 rows of sw columns for chroma, which holds both chroma halves.
    cv::Mat out(sh * 3 / 2, sw, stored.type());
    for (int r = 0; r < sh; ++r) {
        const T* in = stored.ptr<T>(r * step);
        T* o = out.ptr<T>(r);
        for (int c = 0; c < sw; ++c)
            o[c] = in[c * step];
    }
    // Chroma begins at stored row h; storedShapeFits has already required an even h.
    const T* chroma = stored.ptr<T>(h);
    T* small = out.ptr<T>(sh);
    const int cw = w / 2, ch = h / 2, scw = sw / 2, sch = sh / 2;
    if (nv12) {
        for (int r = 0; r < sch; ++r) {
            // NV12 chroma rows hold w interleaved samples; small row r reads source row r·step,
            // and pair c takes both U and V of source pair c·step.
            const T* in = chroma + size_t(r) * step * w;
            T* o = small + size_t(r) * sw;
            for (int c = 0; c < scw; ++c) {
                o[2 * c] = in[2 * c * step];
                o[2 * c + 1] = in[2 * c * step + 1];
            }
        }
        return out;
    }
    // U then V, each packed scw × sch; the two fill exactly the sh/2 rows of sw: 2·(sw/2)·(sh/2) =
    // sw·sh/2.
    for (int plane = 0; plane < 2; ++plane) {
        const T* in = chroma + size_t(plane) * cw * ch;
        T* o = small + size_t(plane) * scw * sch;
        for (int r = 0; r < sch; ++r)
            for (int c = 0; c < scw; ++c)
                o[size_t(r) * scw + c] = in[size_t(r) * step * cw + size_t(c) * step];
    }
    return out;
}

// Packed 4:2:2: each pixel pair carries Y0 U Y1 V; a kept pair takes the
// chroma of the pair its first luma sample came from.
template <typename T>
cv::Mat decimate422(const cv::Mat& stored, int w, int h, int step)
{
    // The width stays even so every output pair is whole; rows need no rounding.
    const int sw = (w / step) & ~1, sh = h / step;
    cv::Mat out(sh, sw, stored.type());
    for (int r = 0; r < sh; ++r) {
        const T* in = stored.ptr<T>(r * step);
        T* o = out.ptr<T>(r);
        for (int c = 0; c < sw; c += 2) {
            // c is even, so x0 is even and pair equals x0: U and V come from the pair of the first
            // kept luma sample, while the second luma sample comes from x0 + step and its own
            // chroma is not used.
            const int x0 = c * step, pair = x0 & ~1;
            o[2 * c] = in[2 * x0];
            o[2 * c + 1] = in[2 * pair + 1];
            o[2 * c + 2] = in[2 * (x0 + step)];
            o[2 * c + 3] = in[2 * pair + 3];
        }
    }
    return out;
}

template <typename T>
cv::Mat decimate(const cv::Mat& stored, KvtRawType type, int w, int h, int step)
{
    switch (type) {
    case KVT_YUV420: return decimate420<T>(stored, false, w, h, step);
    case KVT_YUV_NV12: return decimate420<T>(stored, true, w, h, step);
    case KVT_YUV422: return decimate422<T>(stored, w, h, step);
    default: break;
    }
    // One sample per pixel in every channel: nearest-neighbour resizing
    // keeps exactly every step-th one.
    cv::Mat out;
    cv::resize(stored, out, cv::Size(w / step, h / step), 0, 0, cv::INTER_NEAREST);
    return out;
}

bool storedShapeFits(const cv::Mat& stored, KvtRawType type, int w, int h)
{
    switch (type) {
    case KVT_YUV420:
    case KVT_YUV_NV12:
        // The whole 4:2:0 block as one plane with no padding row: 640 × 480 is stored as 720 rows
        // of 640.
        return w % 2 == 0 && h % 2 == 0 && stored.channels() == 1 && stored.cols == w && stored.rows == h * 3 / 2;
    case KVT_YUV422: return stored.channels() == 2 && stored.cols == w && stored.rows == h;
    case KVT_YUV444: return stored.channels() == 3 && stored.cols == w && stored.rows == h;
    case KVT_YUV_MONO: return stored.channels() == 1 && stored.cols == w && stored.rows == h;
    default: return false;
    }
}

} // namespace

cv::Mat kvtDecimateYuv(const cv::Mat& stored, KvtRawType type, int width, int height, int step)
{
    // Continuity is required because decimate420 walks the chroma as one flat run past row h; step
    // and size limits keep the result at least 2 × 2.
    if (step < 2 || stored.dims != 2 || !stored.isContinuous() || width / step < 2 || height / step < 2
        || !storedShapeFits(stored, type, width, height))
        return cv::Mat();
    // Only 8- and 16-bit samples are decimated; a float frame gives an empty result.
    switch (stored.depth()) {
    case CV_8U: return decimate<uint8_t>(stored, type, width, height, step);
    case CV_16U: return decimate<uint16_t>(stored, type, width, height, step);
    default: return cv::Mat();
    }
}
