#include "kvt/rawreduce.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <system_error>
#include <vector>

#include "kvt/blockaverage.h"
#include "kvt/rawconvert.h"
#include "kvt/rawreaders.h"
#include "kvt/rawstream.h"
#include "kvt/yuv420.h"

namespace {

// The sample positions along one axis of `length` pixels for each of `count`
// output pixels: at most kvtReducedSamples spread evenly over the pixels the
// output pixel covers. Rows are taken in pairs of neighbours, each starting
// on an even row, once there are more rows than samples: a pair shares its
// 4:2:0 chroma row and is fetched by one read call, and read calls, not
// bytes, bound the time a large frame's samples take to read.
struct Axis {
    std::vector<int> positions;
    std::vector<int> first; // per output pixel, into positions; one more at the end

    int count() const { return int(first.size()) - 1; }
    int samples(int i) const { return first[size_t(i) + 1] - first[size_t(i)]; }
};

Axis sampleAxis(int length, int count, bool pairs)
{
    Axis axis;
    axis.first.reserve(size_t(count) + 1);
    for (int i = 0; i < count; ++i) {
        const int64_t from = int64_t(i) * length / count, to = int64_t(i + 1) * length / count;
        const int64_t covered = to - from, n = std::min<int64_t>(covered, kvtReducedSamples);
        axis.first.push_back(int(axis.positions.size()));
        if (pairs && covered > n) {
            for (int64_t s = 0; s < n / 2; ++s) {
                const int64_t start = (from + s * covered / (n / 2) + 1) & ~int64_t(1);
                axis.positions.push_back(int(start));
                axis.positions.push_back(int(start + 1));
            }
            continue;
        }
        for (int64_t s = 0; s < n; ++s)
            axis.positions.push_back(int(from + s * covered / n));
    }
    axis.first.push_back(int(axis.positions.size()));
    return axis;
}

// Where a YUV layout keeps its samples: planes of rows, one after the other,
// and for each of Y, U and V its plane, its subsampling and its place in a
// plane row: the sample of pixel (x, y) is element (x / sx) * stride + offset
// of row y / sy.
struct Component {
    int plane, sx, sy, stride, offset;
};

struct Layout {
    int planes = 0;
    int64_t rows[3] = {}, rowSamples[3] = {}, start[3] = {}; // start: samples before the plane
    int components = 0; // 1: luma alone, shown grey
    Component comp[3] = {};
};

void addPlane(Layout& l, int64_t rows, int64_t rowSamples)
{
    l.start[l.planes] = l.planes ? l.start[l.planes - 1] + l.rows[l.planes - 1] * l.rowSamples[l.planes - 1] : 0;
    l.rows[l.planes] = rows;
    l.rowSamples[l.planes] = rowSamples;
    ++l.planes;
}

// 4:2:0 and NV12 are stored as the file holds them: luma, then ceil(w/2) x
// ceil(h/2) chroma samples of each component, planar or in U V pairs.
Layout layout420(KvtRawType type, int w, int h)
{
    Layout l;
    const int64_t cw = (int64_t(w) + 1) / 2, ch = (int64_t(h) + 1) / 2;
    addPlane(l, h, w);
    l.components = 3;
    l.comp[0] = {0, 1, 1, 1, 0};
    if (type == KVT_YUV_NV12) {
        addPlane(l, ch, 2 * cw);
        l.comp[1] = {1, 2, 2, 2, 0};
        l.comp[2] = {1, 2, 2, 2, 1};
    } else {
        addPlane(l, ch, cw);
        addPlane(l, ch, cw);
        l.comp[1] = {1, 2, 2, 1, 0};
        l.comp[2] = {2, 2, 2, 1, 0};
    }
    return l;
}

// The layout of a loaded frame's matrix: the other layouts are merged there
// (4:2:2 as Y U Y V pairs, 4:4:4 as Y U V pixels).
Layout storedLayout(KvtRawType type, int w, int h)
{
    Layout l;
    switch (type) {
    case KVT_YUV422:
        addPlane(l, h, 2 * int64_t(w));
        l.components = 3;
        l.comp[0] = {0, 1, 1, 2, 0};
        l.comp[1] = {0, 2, 1, 4, 1};
        l.comp[2] = {0, 2, 1, 4, 3};
        return l;
    case KVT_YUV444:
        addPlane(l, h, 3 * int64_t(w));
        l.components = 3;
        for (int c = 0; c < 3; ++c)
            l.comp[c] = {0, 1, 1, 3, c};
        return l;
    case KVT_YUV_MONO:
        addPlane(l, h, w);
        l.components = 1;
        l.comp[0] = {0, 1, 1, 1, 0};
        return l;
    default: return layout420(type, w, h);
    }
}

// The layout of the file: planes one after the other (4:2:2 with all its U
// samples, then all its V samples, as rows of w/2 when w is even).
Layout fileLayout(KvtRawType type, int w, int h)
{
    Layout l;
    switch (type) {
    case KVT_YUV422:
        addPlane(l, h, w);
        addPlane(l, h, w / 2);
        addPlane(l, h, w / 2);
        l.components = 3;
        l.comp[0] = {0, 1, 1, 1, 0};
        l.comp[1] = {1, 2, 1, 1, 0};
        l.comp[2] = {2, 2, 1, 1, 0};
        return l;
    case KVT_YUV444:
        for (int c = 0; c < 3; ++c) {
            addPlane(l, h, w);
            l.comp[c] = {c, 1, 1, 1, 0};
        }
        l.components = 3;
        return l;
    default: return storedLayout(type, w, h);
    }
}

// Sums of every component over the samples of each output pixel, fed one
// plane row at a time in any order; each sample is clipped to the value
// that becomes 255 once scaled by the valid bits.
class Averager {
public:
    Averager(const Layout& layout, int width, int height, cv::Size size, unsigned shift)
        : mLayout(layout)
        , mCols(sampleAxis(width, size.width, false))
        , mRows(sampleAxis(height, size.height, true))
        , mClip(255u << shift)
        , mScale(std::ldexp(1.0f, -int(shift)))
    {
        for (int c = 0; c < layout.components; ++c) {
            const Component& comp = layout.comp[c];
            for (int x : mCols.positions)
                mIndex[c].push_back((x / comp.sx) * comp.stride + comp.offset);
            // In order of plane rows, as the sampled rows are.
            for (int oy = 0; oy < mRows.count(); ++oy)
                for (int r = mRows.first[size_t(oy)]; r < mRows.first[size_t(oy) + 1]; ++r)
                    mTargets[c].push_back({mRows.positions[size_t(r)] / comp.sy, oy});
        }
        mSums.resize(size_t(mCols.count()) * mRows.count() * 3);
    }

    int rowsOut() const { return mRows.count(); }
    int colsOut() const { return mCols.count(); }

    // The rows of a plane that samples of output rows [from, to) are taken
    // from, in order.
    std::vector<int64_t> neededRows(int plane, int from, int to) const
    {
        std::vector<int64_t> rows;
        for (int c = 0; c < mLayout.components; ++c)
            if (mLayout.comp[c].plane == plane)
                for (const Target& t : mTargets[c])
                    if (t.oy >= from && t.oy < to)
                        rows.push_back(t.row);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        return rows;
    }

    void reset() { std::fill(mSums.begin(), mSums.end(), 0); }

    // Adds a plane row to the sums of output rows [from, to); rowSums is
    // scratch of colsOut() elements. Calls for disjoint output rows may run
    // at the same time.
    template <typename T>
    void addRow(int plane, int64_t row, const T* samples, int from, int to, std::vector<uint64_t>& rowSums)
    {
        for (int c = 0; c < mLayout.components; ++c) {
            if (mLayout.comp[c].plane != plane)
                continue;
            auto it = std::lower_bound(mTargets[c].begin(), mTargets[c].end(), row,
                                       [](const Target& t, int64_t r) { return t.row < r; });
            if (it == mTargets[c].end() || it->row != row)
                continue;
            const int* index = mIndex[c].data();
            for (int ox = 0; ox < mCols.count(); ++ox) {
                uint64_t sum = 0;
                for (int s = mCols.first[size_t(ox)]; s < mCols.first[size_t(ox) + 1]; ++s)
                    sum += std::min<uint32_t>(samples[index[s]], mClip);
                rowSums[size_t(ox)] = sum;
            }
            for (; it != mTargets[c].end() && it->row == row; ++it) {
                if (it->oy < from || it->oy >= to)
                    continue;
                uint64_t* out = &mSums[size_t(it->oy) * mCols.count() * 3 + c];
                for (int ox = 0; ox < mCols.count(); ++ox)
                    out[size_t(ox) * 3] += rowSums[size_t(ox)];
            }
        }
    }

    // The averages converted as kvtToBgr8 converts the layout.
    cv::Mat bgr8() const
    {
        cv::Mat yuv(mRows.count(), mCols.count(), CV_32FC3);
        for (int oy = 0; oy < mRows.count(); ++oy) {
            cv::Vec3f* out = yuv.ptr<cv::Vec3f>(oy);
            for (int ox = 0; ox < mCols.count(); ++ox) {
                const float n = float(mRows.samples(oy) * mCols.samples(ox));
                const uint64_t* sum = &mSums[(size_t(oy) * mCols.count() + ox) * 3];
                for (int c = 0; c < 3; ++c)
                    out[ox][c] = float(sum[mLayout.components == 1 ? 0 : c]) / n * mScale;
            }
        }
        cv::Mat bgr8;
        if (mLayout.components == 1)
            yuv.convertTo(bgr8, CV_8U); // luma shown as grey, as kvtToBgr8 does
        else
            kvtYuv444ToBgr(yuv).convertTo(bgr8, CV_8U);
        return bgr8;
    }

private:
    struct Target {
        int64_t row;
        int oy;
    };

    Layout mLayout;
    Axis mCols, mRows;
    uint32_t mClip;
    float mScale;
    std::vector<int> mIndex[3];
    std::vector<Target> mTargets[3]; // plane rows sampled and the output row each feeds, by plane row
    std::vector<uint64_t> mSums; // output pixel by pixel, three components each
};

// Deep samples are scaled by their valid bits to 8 bits, and saturate at 255
// there; 8-bit ones are taken as they are.
unsigned shiftOf(int depth, unsigned validBits)
{
    return depth == CV_8U || validBits <= 8 ? 0 : std::min(validBits - 8, 24u);
}

// The frame's height when its stored matrix is laid out as the YUV type
// says and can be averaged in place; -1 otherwise.
int averageableHeight(const cv::Mat& stored, KvtRawType type)
{
    if (stored.dims != 2 || !stored.isContinuous() || (stored.depth() != CV_8U && stored.depth() != CV_16U))
        return -1;
    switch (type) {
    case KVT_YUV420:
    case KVT_YUV_NV12: return stored.channels() == 1 ? kvtYuv420Height(stored.rows, stored.cols) : -1;
    case KVT_YUV422: return stored.channels() == 2 && stored.cols % 2 == 0 ? stored.rows : -1;
    case KVT_YUV444: return stored.channels() == 3 ? stored.rows : -1;
    case KVT_YUV_MONO: return stored.channels() == 1 ? stored.rows : -1;
    default: return -1;
    }
}

bool isYuv(KvtRawType type)
{
    return (type & KVT_RAW_YUV) && !(type & (KVT_RAW_RGB | KVT_RAW_BAYER));
}

bool fits(cv::Size size, int width, int height)
{
    return size.width > 0 && size.height > 0 && size.width <= width && size.height <= height;
}

template <typename T>
void addPlanes(Averager& averager, const Layout& layout, const T* samples)
{
    std::vector<uint64_t> rowSums(size_t(averager.colsOut()));
    for (int p = 0; p < layout.planes; ++p)
        for (int64_t row : averager.neededRows(p, 0, averager.rowsOut()))
            averager.addRow(p, row, samples + layout.start[p] + row * layout.rowSamples[p], 0, averager.rowsOut(),
                            rowSums);
}

cv::Mat averagedPixels(const cv::Mat& bgr8, const Axis& cols, const Axis& rows)
{
    const int channels = bgr8.channels();
    cv::Mat out(rows.count(), cols.count(), bgr8.type());
    std::vector<uint32_t> sums(size_t(cols.count()) * channels);
    for (int oy = 0; oy < rows.count(); ++oy) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int r = rows.first[size_t(oy)]; r < rows.first[size_t(oy) + 1]; ++r) {
            const uint8_t* row = bgr8.ptr(rows.positions[size_t(r)]);
            for (int ox = 0; ox < cols.count(); ++ox)
                for (int c = cols.first[size_t(ox)]; c < cols.first[size_t(ox) + 1]; ++c)
                    for (int ch = 0; ch < channels; ++ch)
                        sums[size_t(ox) * channels + ch] += row[size_t(cols.positions[size_t(c)]) * channels + ch];
        }
        uint8_t* o = out.ptr(oy);
        for (int ox = 0; ox < cols.count(); ++ox) {
            const uint32_t n = uint32_t(rows.samples(oy) * cols.samples(ox));
            for (int ch = 0; ch < channels; ++ch)
                o[ox * channels + ch] = uint8_t((sums[size_t(ox) * channels + ch] + n / 2) / n);
        }
    }
    return out;
}

} // namespace

cv::Size kvtYuvPictureSize(const cv::Mat& pixels, KvtRawType rawType)
{
    const int height = isYuv(rawType) ? averageableHeight(pixels, rawType) : -1;
    return height > 0 ? cv::Size(pixels.cols, height) : cv::Size();
}

cv::Mat kvtToBgr8Reduced(const cv::Mat& pixels, KvtRawType rawType, unsigned validBits, cv::Size size)
{
    const cv::Size stored = kvtYuvPictureSize(pixels, rawType);
    if (!stored.empty()) {
        if (!fits(size, stored.width, stored.height))
            return cv::Mat();
        const Layout layout = storedLayout(rawType, stored.width, stored.height);
        Averager averager(layout, stored.width, stored.height, size, shiftOf(pixels.depth(), validBits));
        if (pixels.depth() == CV_8U)
            addPlanes(averager, layout, pixels.ptr<uint8_t>());
        else
            addPlanes(averager, layout, pixels.ptr<uint16_t>());
        return averager.bgr8();
    }

    const cv::Mat bgr8 = kvtToBgr8(pixels, rawType, validBits);
    if (bgr8.empty() || !fits(size, bgr8.cols, bgr8.rows))
        return cv::Mat();
    return averagedPixels(bgr8, sampleAxis(bgr8.cols, size.width, false), sampleAxis(bgr8.rows, size.height, true));
}

namespace {

// Pixel rows of a band: a few dozen, so that its converted pixels stay in a
// core's cache until they are averaged, and many more bands than cores.
constexpr int kBandRows = 24;

// Pixel rows per row of a plane: those of the plane's components.
int planeRowStep(const Layout& layout, int plane)
{
    for (int c = 0; c < layout.components; ++c)
        if (layout.comp[c].plane == plane)
            return layout.comp[c].sy;
    return 1;
}

// Rows [y0, y1) of a frame stored as kvtLoadRaw keeps it in `layout`, as a
// frame of their own in the same layout: kvtToBgr8 converts every pixel from
// the samples over it alone, so the band converts to the same pixels as
// those rows of the whole frame. A layout of one plane gives its rows; the
// planes of 4:2:0 are gathered into `band`, each plane's rows under the
// pixel rows (bands start on an even row, so they take whole chroma rows).
cv::Mat bandOf(const cv::Mat& stored, const Layout& layout, int width, int y0, int y1, cv::Mat& band)
{
    if (layout.planes == 1)
        return stored.rowRange(y0, y1);
    band.create(int(kvtYuv420Rows(width, y1 - y0)), width, stored.type());
    const size_t sample = stored.elemSize();
    uchar* to = band.data;
    for (int p = 0; p < layout.planes; ++p) {
        const int step = planeRowStep(layout, p);
        const int64_t first = y0 / step, rows = (y1 + step - 1) / step - first;
        const size_t bytes = size_t(rows * layout.rowSamples[p]) * sample;
        std::memcpy(to, stored.data + size_t(layout.start[p] + first * layout.rowSamples[p]) * sample, bytes);
        to += bytes;
    }
    std::memset(to, 0, size_t(band.dataend - to));
    return band;
}

} // namespace

cv::Mat kvtYuvBlockAverage(const cv::Mat& pixels, KvtRawType rawType, unsigned validBits, int side)
{
    const cv::Size size = kvtYuvPictureSize(pixels, rawType);
    if (side < 1 || size.width < side || size.height < side)
        return cv::Mat();
    const cv::Size count(size.width / side, size.height / side);
    // Bands of whole blocks, an even number of them, so that every band
    // starts on an even row.
    const int bandBlocks = 2 * std::max(1, kBandRows / (2 * side));
    const int bands = (count.height + bandBlocks - 1) / bandBlocks;
    cv::Mat blocks(count, CV_8UC3);
    const Layout layout = storedLayout(rawType, size.width, size.height);
    std::atomic<bool> converted {true};
    cv::parallel_for_(
        cv::Range(0, bands),
        [&](const cv::Range& range) {
            cv::Mat gathered, bgr8;
            for (int b = range.start; b < range.end && converted; ++b) {
                const int firstBlock = b * bandBlocks, lastBlock = std::min(count.height, firstBlock + bandBlocks);
                const int y0 = firstBlock * side, y1 = lastBlock * side;
                // A 4:2:0 band ends on an even row too, or at the frame's end.
                const int end = std::min(size.height, y1 + y1 % 2);
                bgr8 = kvtToBgr8(bandOf(pixels, layout, size.width, y0, end, gathered), rawType, validBits);
                if (bgr8.type() != CV_8UC3) {
                    converted = false;
                    return;
                }
                cv::Mat out = blocks.rowRange(firstBlock, lastBlock);
                kvtAverageBlocks(bgr8.rowRange(0, y1 - y0), side, out);
            }
        },
        bands);
    return converted ? blocks : cv::Mat();
}

// What reading one frame in bands needs, made once. A large frame is read
// in two parts, the rows of the top and the bottom half of the small
// picture, on two threads: read calls, not copying, bound the time.
struct KvtReducedYuvReader::Plan {
    struct Part {
        int from = 0, to = 0; // output rows
        std::vector<std::vector<int64_t>> needed; // per plane
        std::vector<uint16_t> band; // of 16-bit elements, so that deep samples are read in place
        std::vector<uint64_t> rowSums;
    };

    Layout layout;
    int64_t frameBytes = 0;
    int sampleBytes = 1;
    bool swap = false;
    std::unique_ptr<Averager> averager;
    std::vector<Part> parts;

    bool readPart(int fd, int64_t frameStart, Part& part);
};

namespace {

// Bytes read at once at most: a band of rows stays in the processor's cache
// while it is averaged.
constexpr int64_t kBandBytes = int64_t(256) << 10;
// Rows between two sampled ones are read through up to this many bytes: a
// read call costs about as much as copying ten kilobytes, so sparse rows (the
// luma pairs of a 4K frame, 46 kilobytes apart) are read alone and dense
// ones (its chroma rows, 10 kilobytes apart) together.
constexpr int64_t kGapBytes = int64_t(12) << 10;
// Frames from this size on are read on two threads.
constexpr int64_t kTwoPartBytes = int64_t(4) << 20;

} // namespace

KvtReducedYuvReader::KvtReducedYuvReader(const KvtFrame& settings, cv::Size size)
    : mSize(size)
{
    const int bits = kvtStorageBits(settings.storageType);
    const bool plainSamples = settings.storageType != KVT_FLOAT && (bits == 8 || bits == 16)
        && (settings.multiplier == 0.0f || settings.multiplier == 1.0f);
    const bool oddPairs = settings.rawType == KVT_YUV422 && settings.width % 2;
    const int64_t frameBytes = kvtYuvFrameBytes(settings);
    if (!isYuv(settings.rawType) || !plainSamples || oddPairs || frameBytes <= 0
        || !fits(size, settings.width, settings.height))
        return;
    mPlan = std::make_unique<Plan>();
    Plan& plan = *mPlan;
    plan.layout = fileLayout(settings.rawType, settings.width, settings.height);
    plan.frameBytes = frameBytes;
    plan.sampleBytes = bits / 8;
    plan.swap = plan.sampleBytes == 2 && kvtHostNeedsSwap(settings.bigEndian);
    plan.averager = std::make_unique<Averager>(plan.layout, settings.width, settings.height, size,
                                               shiftOf(bits == 8 ? CV_8U : CV_16U, settings.validBits));
    int64_t widest = 0;
    for (int p = 0; p < plan.layout.planes; ++p)
        widest = std::max(widest, plan.layout.rowSamples[p] * plan.sampleBytes);
    const int count = frameBytes >= kTwoPartBytes && size.height >= 2 ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        Plan::Part part;
        part.from = size.height * i / count;
        part.to = size.height * (i + 1) / count;
        for (int p = 0; p < plan.layout.planes; ++p)
            part.needed.push_back(plan.averager->neededRows(p, part.from, part.to));
        part.band.resize(size_t(std::max(kBandBytes, widest) + 1) / 2);
        part.rowSums.resize(size_t(size.width));
        plan.parts.push_back(std::move(part));
    }
}

KvtReducedYuvReader::~KvtReducedYuvReader() = default;

bool KvtReducedYuvReader::reads() const
{
    return mPlan != nullptr;
}

bool KvtReducedYuvReader::Plan::readPart(int fd, int64_t frameStart, Part& part)
{
    for (int p = 0; p < layout.planes; ++p) {
        const int64_t rowBytes = layout.rowSamples[p] * sampleBytes;
        const int64_t rowsPerBand = std::max<int64_t>(1, int64_t(part.band.size()) * 2 / rowBytes);
        const std::vector<int64_t>& needed = part.needed[size_t(p)];
        for (size_t i = 0; i < needed.size();) {
            // From the next row needed to the last one that fits in the band
            // without a long stretch of rows not needed.
            const int64_t first = needed[i];
            size_t last = i;
            while (last + 1 < needed.size() && needed[last + 1] - first < rowsPerBand
                   && (needed[last + 1] - needed[last] - 1) * rowBytes <= kGapBytes)
                ++last;
            const size_t bytes = size_t((needed[last] - first + 1) * rowBytes);
            const int64_t at = frameStart + (layout.start[p] + first * layout.rowSamples[p]) * sampleBytes;
            if (!kvtPreadWhole(fd, part.band.data(), bytes, at))
                return false;
            if (swap) {
                cv::Mat samples(1, int(bytes / 2), CV_16UC1, part.band.data());
                kvtSwapSampleBytes(samples);
            }
            for (; i <= last; ++i) {
                const int64_t offset = (needed[i] - first) * layout.rowSamples[p];
                if (sampleBytes == 1)
                    averager->addRow(p, needed[i], reinterpret_cast<const uint8_t*>(part.band.data()) + offset,
                                     part.from, part.to, part.rowSums);
                else
                    averager->addRow(p, needed[i], part.band.data() + offset, part.from, part.to, part.rowSums);
            }
        }
    }
    return true;
}

cv::Mat KvtReducedYuvReader::read(FILE* fp, int n)
{
    if (!mPlan || !kvtSeekRawFrame(fp, n, mPlan->frameBytes))
        return cv::Mat();
    Plan& plan = *mPlan;
    const int64_t frameStart = ftello(fp);
    if (frameStart < 0)
        return cv::Mat();
    const int fd = fileno(fp);
    plan.averager->reset();
    bool read = true;
    std::future<bool> other;
    if (plan.parts.size() > 1) {
        try {
            other = std::async(std::launch::async, [&] { return plan.readPart(fd, frameStart, plan.parts[1]); });
        } catch (const std::system_error&) {
            // No thread to be had: this one reads the other part too.
        }
    }
    read = plan.readPart(fd, frameStart, plan.parts[0]);
    for (size_t i = 1; i < plan.parts.size(); ++i)
        read = (i == 1 && other.valid() ? other.get() : plan.readPart(fd, frameStart, plan.parts[i])) && read;
    return read ? plan.averager->bgr8() : cv::Mat();
}
