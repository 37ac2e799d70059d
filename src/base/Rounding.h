#pragma once
// Rounding of fractional values to whole numbers, halves to the even neighbour.

#include <cmath>
#include <cstdint>

namespace base {

// Nearest whole number; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline double RoundHalfEven(double value) {
    return std::nearbyint(value);  // the default floating-point mode rounds halves to even
}

// The same, as an integer; values outside the 64-bit range are clamped.
inline std::int64_t RoundToInt64(double value) {
    const double r = RoundHalfEven(value);
    if (!(r > -9.2e18)) return r != r ? 0 : INT64_MIN;
    if (r > 9.2e18) return INT64_MAX;
    return static_cast<std::int64_t>(r);
}

// Rounds to `decimals` places, halves to even.
double RoundHalfEvenTo(double value, int decimals);

}  // namespace base
