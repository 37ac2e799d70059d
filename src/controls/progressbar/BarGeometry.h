#pragma once
// Where the progress bar's fill ends: a pure function of the bar's values and client rectangle,
// and the tints its shading uses.

#include <windows.h>

#include <cstdint>

namespace controls::progressbar {

// Fill length step, one segment plus its gap.
constexpr int kSegmentLength = 8;
constexpr int kGapLength = 2;
constexpr int kStep = kSegmentLength + kGapLength;

// Scrolling looks: 0 segmented, 2 searching, any other value smooth.
constexpr std::int32_t kSegmented = 0;
constexpr std::int32_t kSearching = 2;

struct BarValues {
    std::int32_t min = 0;
    std::int32_t max = 100;
    std::int32_t value = 0;
    std::int32_t orientation = 0;  // 0 horizontal (fills from the left), else vertical (from below)
    std::int32_t scrolling = kSegmented;
};

struct BarParts {
    double fraction = 0;  // 0..1
    RECT bar{};           // the client rectangle with its right (or top) edge at the fill end
};

inline bool IsVertical(const BarValues& v) { return v.orientation != 0; }

// Position of the value between min and max, 0..1; an empty or reversed range gives 0.
double BarFraction(const BarValues& v);

// The filled part, in whole 10-pixel steps, never longer than the exact length.
BarParts ComputeBarParts(const BarValues& v, const RECT& client);

// Each channel moved towards white by `t` (0 leaves the colour, 255 gives white).
COLORREF TintColor(COLORREF color, int t);

}  // namespace controls::progressbar
