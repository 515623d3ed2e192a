/*
 * Computes the drawn range and tick positions of one axis from its requested range and the data
 * seen. Extent::add collects the finite data values. scaleAxis then picks each end from the data
 * or from the fixed value, and widens a range of near-zero width. It chooses a round step from the
 * pixel length, moves autoscaled ends outward to multiples of the step, and lists the step
 * multiples between the ends. A range fixed at both ends and given backwards keeps its order in
 * the result.
 */
#include "axis_scale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plotplug {

namespace {

    // Values beyond this are treated as out of reach, so ranges stay finite.
    constexpr double kLimit = 1e150;

    double clampValue(double v)
    {
        return std::clamp(v, -kLimit, kLimit);
    }

    // A round step (1, 2 or 5 times a power of ten) that cuts span into about
    // guide pieces.
    double roundStep(double span, double guide)
    {
        // power is the largest power of ten not above span, and perDecade is how many pieces of
        // size power the guide asks for. Span must be positive, which scaleAxis ensures by
        // padding. Example: span 7, guide 10 gives power 1 and perDecade about 1.43, so the factor
        // is 2 and the step is 2.
        double power = std::pow(10.0, std::floor(std::log10(span)));
        double perDecade = guide / (span / power);
        double factor;
        if (perDecade > 40)
            factor = 0.05;
        else if (perDecade > 20)
            factor = 0.1;
        else if (perDecade > 10)
            factor = 0.2;
        else if (perDecade > 4)
            factor = 0.5;
        else if (perDecade > 2)
            factor = 1;
        else if (perDecade > 0.5)
            factor = 2;
        else
            factor = std::ceil(span / power);
        return factor * power;
    }

} // namespace

void Extent::add(double v)
{
    // NaN and infinities are skipped. The first finite value sets both ends.
    if (!std::isfinite(v))
        return;
    if (!any) {
        min = max = v;
        any = true;
    } else {
        min = std::min(min, v);
        max = std::max(max, v);
    }
}

Axis scaleAxis(const AxisRange& range, const Extent& data, double lengthPx, double spacingPx)
{
    bool autoLo = range.autoLo;
    bool autoHi = range.autoHi;
    // With no data, an autoscaled end falls back to -10 or 10.
    double lo = autoLo ? (data.any ? data.min : -10.0) : clampValue(range.lo);
    double hi = autoHi ? (data.any ? data.max : 10.0) : clampValue(range.hi);
    // A NaN fixed end passes through std::clamp unchanged and is caught here.
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = -10.0;
        hi = 10.0;
    }
    bool reversed = false;
    // Swapped ends stay reversed only when both are fixed; otherwise both ends are autoscaled from
    // the swapped values.
    if (lo > hi) {
        std::swap(lo, hi);
        if (!autoLo && !autoHi)
            reversed = true;
        else
            autoLo = autoHi = true;
    }
    // Pads a range whose width is negligible against its size. Example: lo = hi = 5 gives pad 0.05
    // and the range [4.95, 5.05]; lo = hi = 0 gives [-1, 1].
    if (hi - lo <= std::max(std::fabs(lo), std::fabs(hi)) * 1e-12) {
        double pad = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.01;
        lo -= pad;
        hi += pad;
    }

    // Example: 400 px at 50 px spacing gives guide 8. The guide is held to between 1 and 20.
    double guide = std::clamp(lengthPx / std::max(spacingPx, 1.0), 1.0, 20.0);
    double step = roundStep(hi - lo, guide);
    const double eps = 1e-9;
    // eps stops a value sitting on a multiple, give or take rounding error, from being pushed out
    // a whole step. Example: data 0..7 with step 2 gives lo 0 and hi 8.
    if (autoLo)
        lo = std::floor(lo / step + eps) * step;
    if (autoHi)
        hi = std::ceil(hi / step - eps) * step;

    Axis axis;
    double first = std::ceil(lo / step - eps);
    double last = std::floor(hi / step + eps);
    // At most 200 ticks are produced.
    for (double k = first; k <= last && axis.ticks.size() < 200; k += 1.0) {
        double t = k * step;
        // Snaps a tick left a hair off zero by rounding error, such as -1e-17, to exactly 0.
        axis.ticks.push_back(std::fabs(t) < step * 1e-9 ? 0.0 : t);
    }
    // For a reversed range the larger value goes at the left or bottom end.
    axis.lo = reversed ? hi : lo;
    axis.hi = reversed ? lo : hi;
    return axis;
}

} // namespace plotplug
