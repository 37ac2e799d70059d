#pragma once
// Geometry of the self-drawn scroll bar: arrows, track, thumb and gap from the client size and
// the value range. Pure functions, no window.

#include <windows.h>

#include <cstdint>

namespace controls::scrollbar {

constexpr int kHorizontal = 0;
constexpr int kVertical = 1;
constexpr int kMinThumb = 8;
// A thumb drag further than this from the bar snaps back to where it started.
constexpr int kDragSlackAlong = 25;
constexpr int kDragSlackAcross = 250;

// Hit codes, also kept as the pressed part.
enum Part {
    kNone = 0,
    kFirstArrow = 1,
    kSecondArrow = 2,
    kTrackBefore = 3,
    kTrackAfter = 4,
    kThumb = 5
};

struct ScrollRange {
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t value = 0;
    std::int32_t largeChange = 1;
};

struct ScrollParts {
    RECT firstArrow{};
    RECT secondArrow{};
    RECT trackBefore{};
    RECT trackAfter{};
    RECT thumb{};
    RECT gap{};
    RECT dragCancel{};
    bool thumbVisible = false;
    bool gapVisible = false;
    int trackStart = 0;  // S: far edge of the first arrow
    int trackEnd = 0;    // E: near edge of the second arrow
    int thumbSize = 0;
    int thumbPos = 0;

    int TrackLength() const { return trackEnd - trackStart; }
};

// Arrows, gap, drag-cancel area and track bounds; the thumb is not placed yet.
ScrollParts LayoutParts(int orientation, int arrowLength, int width, int height);
int CalcThumbSize(const ScrollParts& p, const ScrollRange& r);
int ValueToThumbPos(const ScrollParts& p, const ScrollRange& r, int arrowLength);
std::int32_t ThumbPosToValue(const ScrollParts& p, const ScrollRange& r, int thumbPos);
// Track-before, track-after and thumb rectangles from thumbSize and thumbPos.
void LayoutThumb(ScrollParts& p, int orientation);
// Size, position and rectangles of the thumb for the range.
void PlaceThumb(ScrollParts& p, const ScrollRange& r, int orientation, int arrowLength);
Part HitTestPart(const ScrollParts& p, POINT pt);

}  // namespace controls::scrollbar
