#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

// Numbers from files, plug-ins and callers can be anything, and converting a
// double outside an integer type's range is undefined behaviour. This one is
// defined for every input: truncation toward zero, the type's bounds beyond
// its range, and 0 for NaN.
//
// Header only: the plug-ins use it without linking the library.
template <class Int>
Int kvtSaturatingCast(double value)
{
    static_assert(std::is_integral_v<Int>, "an integer type");
    using Limits = std::numeric_limits<Int>;
    // 2^digits, one past the largest value, is exact in a double where the
    // largest value of a 64-bit type is not.
    constexpr double beyondMax = [] {
        double p = 1.0;
        for (int i = 0; i < Limits::digits; ++i)
            p *= 2.0;
        return p;
    }();
    constexpr double atOrBelowMin = Limits::is_signed ? -beyondMax : -1.0;

    if (std::isnan(value))
        return 0;
    if (value >= beyondMax)
        return Limits::max();
    if (value <= atOrBelowMin)
        return Limits::min();
    return static_cast<Int>(value);
}
