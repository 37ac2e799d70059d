#include "base/Rounding.h"

#include <cstdio>
#include <cstdlib>

namespace base {

double RoundHalfEvenTo(double value, int decimals) {
    if (decimals <= 0) return RoundHalfEven(value);
    // Decide on the decimal text, not on the binary product, so 0.125 at two places is 0.12.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals + 10, value);
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const double scaled = std::strtod(text, nullptr) * scale;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    double result = whole;
    if (fraction > 0.5 + 1e-9) {
        result = whole + 1;
    } else if (fraction > 0.5 - 1e-9) {
        result = std::fmod(whole, 2.0) == 0 ? whole : whole + 1;
    }
    return result / scale;
}

}  // namespace base
