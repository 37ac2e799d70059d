// Runs of non-key pixels and the region made of them.

#include "controls/region/RegionRuns.h"

#include <cstring>

namespace controls::region {
namespace {

// Turns a picture into a window region in two steps: RunsExcludingColor collects the stretches of
// each row that differ from the key, and RegionFromRuns shifts them and builds one region from the
// list. ColorOf swaps the pixel's red and blue places so that it compares directly with a
// COLORREF.
COLORREF ColorOf(std::uint32_t bgrx) {
    return RGB((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF);
}

}  // namespace

std::vector<RECT> RunsExcludingColor(const PixelView& view, COLORREF key) {
    std::vector<RECT> runs;
    // Dividing instead of multiplying width by height cannot overflow, and the width test before
    // it rules out a division by zero.
    if (view.width <= 0 || view.height <= 0 ||
        view.pixels.size() / static_cast<std::size_t>(view.width) <
            static_cast<std::size_t>(view.height)) {
        return runs;
    }
    // ColorOf leaves the top byte 0, so a key with bits there would match no pixel.
    key &= 0x00FFFFFF;
    for (int y = 0; y < view.height; ++y) {
        const auto row = view.pixels.subspan(static_cast<std::size_t>(y) * view.width, view.width);
        int x = 0;
        while (x < view.width) {
            // In a row of key, key, A, A, key, B the runs are 2 to 4 and 5 to 6, right ends
            // excluded. A row ending in key pixels leaves start equal to the width and adds
            // nothing.
            while (x < view.width && ColorOf(row[x]) == key) {
                ++x;
            }
            const int start = x;
            while (x < view.width && ColorOf(row[x]) != key) {
                ++x;
            }
            if (x > start) {
                runs.push_back(RECT{start, y, x, y + 1});
            }
        }
    }
    return runs;
}

HRGN RegionFromRuns(const std::vector<RECT>& runs, int dx, int dy) {
    if (runs.empty()) {
        return CreateRectRgn(0, 0, 0, 0);
    }
    // One call for the whole region: adding the runs one by one is quadratic.
    const std::size_t bytes = sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT);
    std::vector<std::uint8_t> buffer(bytes);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(runs.size());
    data->rdh.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
    RECT bounds{runs[0].left + dx, runs[0].top + dy, runs[0].right + dx, runs[0].bottom + dy};
    std::vector<RECT> moved(runs);
    for (RECT& r : moved) {
        OffsetRect(&r, dx, dy);
        UnionRect(&bounds, &bounds, &r);
    }
    data->rdh.rcBound = bounds;
    std::memcpy(data->Buffer, moved.data(), moved.size() * sizeof(RECT));
    return ExtCreateRegion(nullptr, static_cast<DWORD>(bytes), data);
}

}  // namespace controls::region
