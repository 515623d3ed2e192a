#include "colorchecker/gridlines.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Which coordinates of a line run along its direction and which across it.
// Horizontal lines lie along x, so y1 and y2 tell them apart; vertical lines
// the other way round.
struct Axis {
    int across1, across2, along1, along2;
};
constexpr Axis kHorizontal {1, 3, 0, 2};
constexpr Axis kVertical {0, 2, 1, 3};

constexpr float kMinStraightness = 45.0f;
constexpr int kDuplicateDistance = 9;
constexpr float kMinSpacingShare = 0.8f;

void keepStraight(KvtLines& lines, Axis axis)
{
    // A zero distance across gives an infinite ratio, which stays; a line of
    // no length gives NaN, which goes.
    auto crooked = [axis](const cv::Vec4i& l) {
        const float along = float(std::abs(l[axis.along2] - l[axis.along1]));
        const float across = float(std::abs(l[axis.across2] - l[axis.across1]));
        return !(along / across > kMinStraightness);
    };
    lines.erase(std::remove_if(lines.begin(), lines.end(), crooked), lines.end());
}

void fuseDuplicates(KvtLines& lines, Axis axis)
{
    std::vector<bool> fused(lines.size(), false);
    for (size_t l = lines.size(); l-- > 0;) {
        if (fused[l])
            continue;
        cv::Vec4i& line = lines[l];
        // Compared where the line stood when its turn came, so that fusing
        // does not drag it towards further lines.
        const int end1 = line[axis.across1], end2 = line[axis.across2];
        for (size_t s = 0; s < l; ++s) {
            const cv::Vec4i& other = lines[s];
            if (fused[s] || std::abs(end1 - other[axis.across1]) > kDuplicateDistance
                || std::abs(end2 - other[axis.across2]) > kDuplicateDistance)
                continue;
            line[axis.along1] = std::min(line[axis.along1], other[axis.along1]);
            line[axis.along2] = std::max(line[axis.along2], other[axis.along2]);
            line[axis.across1] = (line[axis.across1] + other[axis.across1]) / 2;
            line[axis.across2] = (line[axis.across2] + other[axis.across2]) / 2;
            fused[s] = true;
        }
    }
    KvtLines kept;
    for (size_t l = lines.size(); l-- > 0;)
        if (!fused[l])
            kept.push_back(lines[l]);
    lines.swap(kept);
}

// lines is sorted across its direction.
void keepOnePerBoundary(KvtLines& lines, Axis axis)
{
    const int n = int(lines.size());
    const int spread = lines.back()[axis.across1] - lines.front()[axis.across1];
    const int threshold = int(float(spread / n) * kMinSpacingShare);
    KvtLines kept {lines.front()};
    for (int k = 1; k < n; ++k) {
        // Measured against the neighbour in the sorted input, not against the
        // fused line: a run of close lines collapses into its first one.
        if (lines[k][axis.across1] - lines[k - 1][axis.across1] > threshold) {
            kept.push_back(lines[k]);
            continue;
        }
        cv::Vec4i& last = kept.back();
        last[axis.across1] = (last[axis.across1] + lines[k][axis.across1]) / 2;
        last[axis.across2] = (last[axis.across2] + lines[k][axis.across2]) / 2;
    }
    lines.swap(kept);
}

} // namespace

bool hcompare(cv::Vec4i a, cv::Vec4i b)
{
    return a[1] < b[1];
}

bool vcompare(cv::Vec4i a, cv::Vec4i b)
{
    return a[0] < b[0];
}

void kvtSplitSegments(const KvtLines& segments, KvtLines& horizontal, KvtLines& vertical)
{
    for (auto s = segments.rbegin(); s != segments.rend(); ++s) {
        const cv::Vec4i& l = *s;
        if (std::abs(l[2] - l[0]) > std::abs(l[3] - l[1]))
            horizontal.push_back(l);
        else
            vertical.push_back(l);
    }
}

void kvtKeepStraightLines(KvtLines& horizontal, KvtLines& vertical)
{
    keepStraight(horizontal, kHorizontal);
    keepStraight(vertical, kVertical);
}

void kvtFuseDuplicateLines(KvtLines& horizontal, KvtLines& vertical)
{
    fuseDuplicates(horizontal, kHorizontal);
    fuseDuplicates(vertical, kVertical);
}

void removeInvalidLines(KvtLines& horizontal, KvtLines& vertical)
{
    if (horizontal.empty() || vertical.empty())
        return;
    std::sort(horizontal.begin(), horizontal.end(), hcompare);
    std::sort(vertical.begin(), vertical.end(), vcompare);
    keepOnePerBoundary(horizontal, kHorizontal);
    keepOnePerBoundary(vertical, kVertical);
}

cv::Mat kvtPatchBoxes(const KvtLines& horizontal, const KvtLines& vertical, float scale, cv::Point origin)
{
    const int rows = int(horizontal.size()) - 1, cols = int(vertical.size()) - 1;
    cv::Mat boxes(rows, cols, CV_16UC4);
    auto toPicture = [scale](int v, int offset) { return cv::saturate_cast<ushort>(v / double(scale) + offset); };
    for (int j = 0; j < rows; ++j) {
        const cv::Vec4i& upper = horizontal[j];
        const cv::Vec4i& lower = horizontal[j + 1];
        const int e = (lower[3] - upper[1]) / 3;
        const int y0 = upper[1] + e, y1 = lower[3] - e;
        for (int i = 0; i < cols; ++i) {
            const cv::Vec4i& left = vertical[i];
            const cv::Vec4i& right = vertical[i + 1];
            const int d = int(float(right[2] - left[0]) / 3.5f);
            const int x0 = left[0] + d, x1 = right[2] - d;
            boxes.at<cv::Vec4w>(j, i) = cv::Vec4w(toPicture(x0, origin.x), toPicture(y0, origin.y),
                                                  toPicture(x1, origin.x), toPicture(y1, origin.y));
        }
    }
    return boxes;
}
