#pragma once

// Axis ranges and ticks: autoscaled ends widen to a round tick step; fixed
// ends stay as given (a fixed range may run backwards).

#include "plot_model.h"

#include <vector>

namespace plotplug {

// Finite data values of one axis.
struct Extent {
    bool any = false;
    double min = 0.0;
    double max = 0.0;
    void add(double v);
};

struct Axis {
    double lo = 0.0; // value at the left (bottom) end
    double hi = 1.0; // value at the right (top) end
    std::vector<double> ticks;

    // Position of v on an axis drawn from p0 over length pixels.
    double map(double v, double p0, double length) const { return p0 + (v - lo) / (hi - lo) * length; }
};

// lengthPx / spacingPx bounds the number of ticks.
Axis scaleAxis(const AxisRange& range, const Extent& data, double lengthPx, double spacingPx);

} // namespace plotplug
