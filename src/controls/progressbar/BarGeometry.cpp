// Fill geometry of the progress bar.

#include "controls/progressbar/BarGeometry.h"

#include <algorithm>

#include "base/Rounding.h"

namespace controls::progressbar {
namespace {

// Double to a 32-bit whole number, halves to even; out-of-range values are clamped.
int RoundToInt(double x) {
    return static_cast<int>(std::clamp<std::int64_t>(base::RoundToInt64(x), INT32_MIN, INT32_MAX));
}

}  // namespace

double BarFraction(const BarValues& v) {
    // Widened first: a range like INT32_MIN..INT32_MAX must not overflow.
    const double range = static_cast<double>(v.max) - static_cast<double>(v.min);
    if (!(range > 0)) {
        return 0;
    }
    const double f = (static_cast<double>(v.value) - static_cast<double>(v.min)) / range;
    return std::clamp(f, 0.0, 1.0);
}

BarParts ComputeBarParts(const BarValues& v, const RECT& client) {
    BarParts p;
    p.fraction = BarFraction(v);
    p.bar = client;
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    if (!IsVertical(v)) {
        int e = RoundToInt(w * p.fraction + client.left);
        e -= (e - client.left) % kStep;  // C++ remainder keeps the sign, as the fill rule needs
        p.bar.right = std::max<int>(e, client.left);
    } else {
        // The vertical fill starts two percent lower, so an empty bar shows nothing.
        const double g = 1 - p.fraction - 0.02;
        int t = RoundToInt(h * g + client.top);
        t -= (t - client.bottom) % kStep;
        p.bar.top = std::min<int>(t, client.bottom);
    }
    return p;
}

COLORREF TintColor(COLORREF color, int t) {
    const auto channel = [t](int c) { return std::min(255, t + ((255 - t) * c) / 255); };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

}  // namespace controls::progressbar
