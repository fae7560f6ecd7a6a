#ifndef SELVO_MODEL_ROUNDING_H
#define SELVO_MODEL_ROUNDING_H

// Doubles become integers by rounding half away from zero and saturating to
// the target range; NaN becomes 0. Done by hand because an out-of-range
// float-to-integer cast is undefined behaviour.

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace selvo {

inline std::int32_t toInt32Sat(double v)
{
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= 2147483648.0) return 2147483647;
    if (r < -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(r);
}

// A count or index computed in doubles, clamped to [0, hi]; NaN gives 0.
inline std::size_t clampCount(double v, std::size_t hi)
{
    if (!(v > 0.0)) return 0;
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<std::size_t>(v);
}

// A whole positive point count held in a double, or 0 when it is not one.
inline std::size_t pointCountOf(double n)
{
    if (!(n >= 1.0) || n > 1.0e12 || std::floor(n) != n) return 0;
    return static_cast<std::size_t>(n);
}

}  // namespace selvo

#endif
