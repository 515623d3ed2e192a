/*
 * Checks kvtSaturatingCast from double to integer types: fractions truncate toward zero, values
 * beyond either end of the target clamp to its limit, infinities clamp the same way, and NaN
 * becomes 0.
 */
#include "kvt/saturate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(SaturatingCast, Int32)
{
    const struct {
        double in;
        int32_t out;
    } cases[] = {
        {0.0, 0},
        {2.9, 2},
        {-2.9, -2}, // toward zero, not down
        {2147483646.9, 2147483646},
        {2147483647.0, INT32_MAX},
        {2147483648.0, INT32_MAX},
        {1e300, INT32_MAX},
        {kInf, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483648.9, INT32_MIN},
        {-1e300, INT32_MIN},
        {-kInf, INT32_MIN},
        {kNaN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kvtSaturatingCast<int32_t>(c.in), c.out) << c.in;
}

TEST(SaturatingCast, Int64AtTheEdgeOfDoublePrecision)
{
    // 2^63 is the first double beyond int64; the one below it is exact.
    EXPECT_EQ(kvtSaturatingCast<int64_t>(9223372036854775808.0), INT64_MAX);
    // Doubles near 2^63 are 1024 apart, so 2^63 − 1024 is the largest double below the limit and
    // must convert exactly rather than clamp.
    EXPECT_EQ(kvtSaturatingCast<int64_t>(9223372036854774784.0), 9223372036854774784LL);
    EXPECT_EQ(kvtSaturatingCast<int64_t>(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(kvtSaturatingCast<int64_t>(kNaN), 0);
}

TEST(SaturatingCast, Unsigned)
{
    // −0.5 truncates to 0 anyway; −1.0 is what checks that negative values clamp to an unsigned
    // type's 0.
    EXPECT_EQ(kvtSaturatingCast<uint8_t>(-0.5), 0);
    EXPECT_EQ(kvtSaturatingCast<uint8_t>(-1.0), 0);
    EXPECT_EQ(kvtSaturatingCast<uint8_t>(255.9), 255);
    EXPECT_EQ(kvtSaturatingCast<uint8_t>(256.0), 255);
    EXPECT_EQ(kvtSaturatingCast<uint32_t>(4294967295.0), UINT32_MAX);
    EXPECT_EQ(kvtSaturatingCast<uint32_t>(-kInf), 0u);
}
