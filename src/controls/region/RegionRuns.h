#pragma once
// The runs of a picture's rows that do not show a key colour: the rectangles a window region
// is made of when that colour is to become see-through.

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

namespace controls::region {

// Pixels as a 32-bit top-down DIB holds them: blue, green, red, unused; `width` per row.
struct PixelView {
    std::span<const std::uint32_t> pixels;
    int width = 0;
    int height = 0;
};

// One rectangle per run of pixels other than `key`, row by row, left to right, each one row
// high. A view too small for its size gives no runs.
std::vector<RECT> RunsExcludingColor(const PixelView& view, COLORREF key);

// A region of the runs moved by (dx, dy); an empty list gives an empty region. Owned by the
// caller; nullptr on failure.
HRGN RegionFromRuns(const std::vector<RECT>& runs, int dx, int dy);

}  // namespace controls::region
