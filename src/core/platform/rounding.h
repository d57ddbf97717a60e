#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace varnok {

// Every float-to-integer conversion of the program rounds to the nearest
// integer with an exact half going to the even neighbour.
inline double RoundHalfEven(double value)
{
    return std::nearbyint(value);
}

// The same rounding into a 32-bit integer; out-of-range values saturate and
// NaN gives 0, so no conversion is ever undefined.
inline std::int32_t RoundToInt32(double value)
{
    if (!(value == value)) {
        return 0;
    }
    const double rounded = RoundHalfEven(value);
    if (rounded >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (rounded <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(rounded);
}

// Truncation of an already whole (floored) value into a 32-bit integer,
// saturating like RoundToInt32.
inline std::int32_t WholeToInt32(double value)
{
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// Display patterns ("0", "0.0") round halves away from zero.
inline double RoundHalfAwayFromZero(double value)
{
    return std::round(value);
}

} // namespace varnok
