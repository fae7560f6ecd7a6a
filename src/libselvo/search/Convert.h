#ifndef SELVO_SEARCH_CONVERT_H
#define SELVO_SEARCH_CONVERT_H

// Doubles leave the search as integers by rounding half away from zero and
// saturating to the target type; NaN becomes 0.

#include <cmath>
#include <cstdint>

namespace selvo {

inline std::uint8_t toU8(double v)
{
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r <= 0.0) return 0;
    if (r >= 255.0) return 255;
    return static_cast<std::uint8_t>(r);
}

inline std::int8_t toI8(double v)
{
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r <= -128.0) return -128;
    if (r >= 127.0) return 127;
    return static_cast<std::int8_t>(r);
}

inline std::int32_t toI32(double v)
{
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(r);
}

inline long long toI64(double v)
{
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= 9223372036854775808.0) return 9223372036854775807LL;
    if (r <= -9223372036854775808.0) return -9223372036854775807LL - 1;
    return static_cast<long long>(r);
}

inline std::uint32_t toU32(double v)
{
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r <= 0.0) return 0;
    if (r >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(r);
}

// A single-direction result succeeds only with a ripple that is a number not
// above the target (NaN on either side fails).
inline bool meetsTarget(double ripple, double target) { return ripple <= target; }

}  // namespace selvo

#endif
