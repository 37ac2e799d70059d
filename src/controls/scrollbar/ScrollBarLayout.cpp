// Geometry of the self-drawn scroll bar.

#include "controls/scrollbar/ScrollBarLayout.h"

#include <algorithm>
#include <cmath>

#include "base/Rounding.h"

namespace controls::scrollbar {
namespace {

// Computes where each part of the bar lies and converts between values and pixel positions.
// LayoutParts comes first, because the thumb functions read the track bounds it sets. PlaceThumb
// then works out the size before the position, since the position depends on the free track the
// thumb leaves, and LayoutThumb turns both into rectangles. HitTestPart reads those rectangles,
// and ThumbPosToValue goes the other way while the thumb is dragged.
std::int32_t Round32(double v) {
    const std::int64_t r = base::RoundToInt64(v);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
}

// A rectangle spanning the whole bar across, from `from` to `to` along it.
RECT Along(int orientation, int width, int height, int from, int to) {
    if (orientation == kVertical) {
        return RECT{0, from, width, to};
    }
    return RECT{from, 0, to, height};
}

// Left and top edges count as inside, right and bottom do not, so two parts sharing an edge never
// both hold a point and an empty rectangle holds none.
bool Holds(const RECT& r, POINT pt) {
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

}  // namespace

ScrollParts LayoutParts(int orientation, int arrowLength, int width, int height) {
    ScrollParts p;
    const int a = arrowLength;
    const int length = orientation == kVertical ? height : width;
    if (length > 2 * a) {
        // With 17 pixel arrows the thumb needs a length of 2 * 17 + 8 = 42. At 40 there is no
        // thumb, and the pixels 17 to 23 between the arrows become the gap.
        p.thumbVisible = length >= 2 * a + kMinThumb;
        p.firstArrow = Along(orientation, width, height, 0, a);
        p.secondArrow = Along(orientation, width, height, length - a, length);
        if (!p.thumbVisible) {
            p.gap = Along(orientation, width, height, a, length - a);
            p.gapVisible = true;
        }
    } else {
        // Too short for two full arrows: each gets half, and an odd length leaves one pixel of
        // gap. A length of 33 gives arrows 0 to 16 and 17 to 33 with the gap at 16.
        const int half = length / 2;
        p.firstArrow = Along(orientation, width, height, 0, half);
        p.secondArrow = Along(orientation, width, height, half + length % 2, length);
        if (length % 2 != 0) {
            p.gap = Along(orientation, width, height, half, half + 1);
            p.gapVisible = true;
        }
    }
    p.dragCancel = RECT{0, 0, width, height};
    if (orientation == kVertical) {
        // InflateRect takes the horizontal amount first, so the two slacks swap places with the
        // orientation.
        InflateRect(&p.dragCancel, kDragSlackAcross, kDragSlackAlong);
        p.trackStart = p.firstArrow.bottom;
        p.trackEnd = p.secondArrow.top;
    } else {
        InflateRect(&p.dragCancel, kDragSlackAlong, kDragSlackAcross);
        p.trackStart = p.firstArrow.right;
        p.trackEnd = p.secondArrow.left;
    }
    return p;
}

int CalcThumbSize(const ScrollParts& p, const ScrollRange& r) {
    // The subtraction is done in double because max - min can exceed 32 bits.
    const double steps = static_cast<double>(r.max) - r.min;
    const double large = r.largeChange >= 1 ? r.largeChange : 1;
    // A track of 100 with range 0 to 90 and a large change of 10 gives 100 / (9 + 1) = 10. An
    // empty range gives a thumb as long as the track.
    const int size = Round32(p.TrackLength() / (steps / large + 1.0));
    return std::max(size, kMinThumb);
}

int ValueToThumbPos(const ScrollParts& p, const ScrollRange& r, int arrowLength) {
    const double range = static_cast<double>(r.max) - r.min;
    int pos = 0;
    if (range != 0) {
        // Scales the value over the free track. With the track from 17 to 117, a thumb of 10 and
        // range 0 to 100, value 50 lands at 90 / 100 * 50 + 17 = 62.
        pos = Round32((p.TrackLength() - p.thumbSize) / range *
                          (static_cast<double>(r.value) - r.min) +
                      p.trackStart);
    }
    // An empty range leaves pos at 0, which puts the thumb directly behind the first arrow.
    return pos == 0 ? arrowLength : pos;
}

std::int32_t ThumbPosToValue(const ScrollParts& p, const ScrollRange& r, int thumbPos) {
    const double free = p.TrackLength() - p.thumbSize;
    if (free <= 0) {
        return r.min;  // no free track: every position means the start
    }
    const double range = static_cast<double>(r.max) - r.min;
    // Inverse of ValueToThumbPos: position 62 in the same example gives (62 - 17) / 90 * 100 = 50.
    const std::int32_t v = Round32((thumbPos - p.trackStart) / free * range + r.min);
    return std::clamp(v, r.min, r.max);
}

void LayoutThumb(ScrollParts& p, int orientation) {
    if (!p.thumbVisible) {
        // Emptied rectangles can be neither hit nor painted, so a hidden thumb takes no input.
        p.trackBefore = p.trackAfter = p.thumb = RECT{};
        return;
    }
    // The three rectangles share their edges at thumbPos and end, so they cover the track without
    // overlapping.
    const int end = p.thumbPos + p.thumbSize;
    if (orientation == kVertical) {
        p.trackBefore = RECT{0, p.trackStart, p.firstArrow.right, p.thumbPos};
        p.trackAfter = RECT{0, end, p.secondArrow.right, p.trackEnd};
        p.thumb = RECT{0, p.thumbPos, p.secondArrow.right, end};
    } else {
        p.trackBefore = RECT{p.trackStart, 0, p.thumbPos, p.firstArrow.bottom};
        p.trackAfter = RECT{end, 0, p.trackEnd, p.secondArrow.bottom};
        p.thumb = RECT{p.thumbPos, 0, end, p.secondArrow.bottom};
    }
}

void PlaceThumb(ScrollParts& p, const ScrollRange& r, int orientation, int arrowLength) {
    p.thumbSize = CalcThumbSize(p, r);
    p.thumbPos = ValueToThumbPos(p, r, arrowLength);
    LayoutThumb(p, orientation);
}

Part HitTestPart(const ScrollParts& p, POINT pt) {
    // The first match wins. The gap is not listed, so a press on it gives kNone.
    const std::pair<const RECT*, Part> order[] = {{&p.firstArrow, kFirstArrow},
                                                  {&p.secondArrow, kSecondArrow},
                                                  {&p.trackBefore, kTrackBefore},
                                                  {&p.trackAfter, kTrackAfter},
                                                  {&p.thumb, kThumb}};
    for (const auto& [rect, part] : order) {
        if (Holds(*rect, pt)) {
            return part;
        }
    }
    return kNone;
}

}  // namespace controls::scrollbar
