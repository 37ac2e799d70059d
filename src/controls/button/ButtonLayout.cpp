// Pure geometry of the button: caption and icon placement, margins and region outlines.

#include "controls/button/ButtonLayout.h"

#include <algorithm>

#include "base/Rounding.h"
#include "controls/button/ButtonLook.h"

namespace controls::button {
namespace {

// Halves go to the even neighbour: 42.5 gives 42 and 43.5 gives 44.
int Round(double v) { return static_cast<int>(base::RoundHalfEven(v)); }

}  // namespace

// The edges come from the button's size and the measured text. In 100 x 30 with text measured as
// {0, 0, 40, 14}, the centred left and right are 30 and 70, the top is 8 + 3 = 11 and the bottom
// 22.
CaptionLayout LayOutCaption(int width, int height, const RECT& measured, int captionAlign,
                            int iconMargin, bool rightToLeft, UINT previousFlags) {
    // Doubles keep the halves until Round sees them; integer division would cut them off first.
    const double w = width, h = height, m = iconMargin;
    const double l = measured.left, t = measured.top, r = measured.right, b = measured.bottom;
    const int centredTop = Round((h - b - t) / 2 + 3);
    const int centredBottom = Round((h + b - t) / 2);
    const int centredLeft = Round((w - r - l) / 2);
    const int centredRight = Round((w + r - l) / 2);
    CaptionLayout out;
    switch (captionAlign) {
        case kAlignCenter:
            out = {{centredLeft, centredTop, centredRight, centredBottom},
                   DT_WORDBREAK | DT_VCENTER | DT_CENTER};
            break;
        case kAlignLeft:
            out = {{iconMargin, centredTop, Round(r + m), centredBottom},
                   DT_WORDBREAK | DT_VCENTER};
            break;
        case kAlignRight:
            out = {{Round(w - r - l - m), centredTop, Round(w - l - m), centredBottom},
                   DT_WORDBREAK | DT_VCENTER | DT_RIGHT};
            break;
        case kAlignTop:
            // Top and bottom captions keep half the icon margin from their edge and take the
            // measured text height.
            out = {{centredLeft, Round(m / 2), centredRight, Round(m / 2 + (b - t))},
                   DT_WORDBREAK | DT_CENTER};
            break;
        case kAlignBottom:
            out = {{centredLeft, Round(h - (b - t) - m / 2), centredRight, Round(h - m / 2)},
                   DT_WORDBREAK | DT_BOTTOM | DT_CENTER};
            break;
        default:
            // An unknown alignment ignores the measured text: the box lies 4 pixels in from each
            // edge, and the caller's flags carry over.
            out = {{4, 4, width - 4, height - 4}, previousFlags};
            break;
    }
    // Added after the switch so that it also joins flags taken over from the caller.
    if (rightToLeft) {
        out.flags |= DT_RTLREADING;
    }
    return out;
}

// The icon takes its size plus a margin on both sides. With width 100, size 16 and margin 4, an
// icon on the left moves the room's left edge to 24, and one on the right moves the right edge to
// 76. The max and min never let the room come closer than 4 pixels to the edge, and other
// alignments leave it whole.
RECT RoomBesideIcon(int width, int height, int size, int iconAlign, int iconMargin) {
    RECT room{4, 4, width - 4, height - 4};
    if (iconAlign == kAlignLeft) room.left = std::max<LONG>(room.left, iconMargin + size + iconMargin);
    if (iconAlign == kAlignRight) room.right = std::min<LONG>(room.right, width - size - 2 * iconMargin);
    return room;
}

CaptionLayout CentreCaptionIn(const RECT& room, int height, const RECT& measured, bool rightToLeft) {
    // The 8 pixels give back the 4-pixel inset on both sides, and the offset below takes off the
    // left one. A room from 24 to 96 is laid out as 80 wide and moved by 20, so a text 40 wide
    // runs from 40 to 80, centred on the room's middle, 60.
    CaptionLayout out = LayOutCaption(room.right - room.left + 8, height, measured, kAlignCenter, 0, rightToLeft, 0);
    OffsetRect(&out.rect, room.left - 4, 0);
    return out;
}

POINT IconPosition(int width, int height, int size, int iconAlign, int iconMargin, int state) {
    const int midX = Round((width - size) / 2.0);
    const int midY = Round((height - size) / 2.0);
    POINT p{0, 0};
    switch (iconAlign) {
        case kAlignCenter:
            p = {midX, midY};
            break;
        case kAlignLeft:
            p = {iconMargin, midY};
            break;
        case kAlignRight:
            p = {width - size - iconMargin, midY};
            break;
        case kAlignTop:
            p = {midX, iconMargin};
            break;
        case kAlignBottom:
            p = {midX, height - size - iconMargin};
            break;
        default:
            break;
    }
    // The icon moves one pixel right and down while pressed, whatever the alignment, even from the
    // 0, 0 of an unknown one.
    if (state == kPressed) {
        ++p.x;
        ++p.y;
    }
    return p;
}

// Style 5 has cut corners in RegionShapeOf but the common margin of 3 here, so neither table can
// be derived from the other.
int IconMarginOf(int style) {
    switch (style) {
        case 7:
        case 8:
            return 4;
        case 9:
            return 6;
        case 10:
            return 7;
        default:
            return 3;
    }
}

RegionShape RegionShapeOf(int style) {
    switch (style) {
        case 5:
        case 7:
            return RegionShape::SmallCorners;
        case 8:
        case 9:
            return RegionShape::LargeCorners;
        case 10:
            return RegionShape::Round;
        default:
            return RegionShape::Rectangle;
    }
}

// The points run clockwise from the left edge near the top, two for each cut corner. In a 20 x 20
// button the large shape's top right cut goes from 17, 0 to 20, 3.
std::vector<POINT> RegionPolygon(RegionShape shape, int w, int h) {
    switch (shape) {
        case RegionShape::SmallCorners:
            return {{0, 1}, {1, 0}, {w - 1, 0}, {w, 1}, {w, h - 2}, {w - 2, h}, {2, h}, {0, h - 2}};
        case RegionShape::LargeCorners:
            return {{0, 2}, {2, 0}, {w - 3, 0}, {w, 3}, {w, h - 3}, {w - 3, h}, {4, h}, {0, h - 4}};
        default:
            // Rectangle and Round have no polygon; CreateStyleRegion deals with both before it
            // calls here, so it does not pass an empty list on.
            return {};
    }
}

// The region is a new GDI object: the caller deletes it unless SetWindowRgn takes it over. The
// handle is null if creation fails.
HRGN CreateStyleRegion(int style, int width, int height) {
    const RegionShape shape = RegionShapeOf(style);
    if (shape == RegionShape::Round) {
        // The two 18s are the full width and height of the corner ellipse, so the corners have a
        // radius of 9.
        return CreateRoundRectRgn(0, 0, width + 1, height + 1, 18, 18);
    }
    if (shape == RegionShape::Rectangle) {
        return CreateRectRgn(0, 0, width, height);
    }
    const std::vector<POINT> points = RegionPolygon(shape, width, height);
    return CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE);
}

}  // namespace controls::button
