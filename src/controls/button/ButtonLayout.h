#pragma once
// Pure geometry of the button: caption rectangle and flags, icon position, icon margin and
// the outline of the window region, by style and alignment. No window, no device context.

#include <windows.h>

#include <vector>

namespace controls::button {

// Alignments of icon and caption.
enum Align : int {
    kAlignCenter = 0,
    kAlignLeft = 1,
    kAlignRight = 2,
    kAlignTop = 3,
    kAlignBottom = 4
};

// Smallest outer side of the control, in twips.
constexpr int kMinimumSideTwips = 300;

// Caption flags on creation: word break, centred.
constexpr UINT kInitialCaptionFlags = DT_WORDBREAK | DT_CENTER;

struct CaptionLayout {
    RECT rect{};
    UINT flags = kInitialCaptionFlags;
};

// Places the caption whose wrapped extent DrawTextA measured as `measured` (left and top 4).
CaptionLayout LayOutCaption(int width, int height, const RECT& measured, int captionAlign,
                            int iconMargin, bool rightToLeft, UINT previousFlags);

// The room beside an icon of `size` pixels at the left or right edge (`iconAlign`), with a gap of
// `iconMargin` on either side; the whole face less 4 pixels a side for any other alignment.
RECT RoomBesideIcon(int width, int height, int size, int iconAlign, int iconMargin);

// The centred caption placed in `room` instead of the whole face: `measured` is its extent
// wrapped to the room's width (left and top 4, as for LayOutCaption).
CaptionLayout CentreCaptionIn(const RECT& room, int height, const RECT& measured, bool rightToLeft);

// Top-left of an icon of `size` pixels; `state` is the corrected drawing state.
POINT IconPosition(int width, int height, int size, int iconAlign, int iconMargin, int state);

// Pixels between the control's edge and an edge-aligned icon, by style.
int IconMarginOf(int style);

enum class RegionShape { Rectangle, SmallCorners, LargeCorners, Round };
RegionShape RegionShapeOf(int style);

// The polygon of the small- and large-corner regions; empty for the other shapes.
std::vector<POINT> RegionPolygon(RegionShape shape, int width, int height);

// The window region of a style, owned by the caller.
HRGN CreateStyleRegion(int style, int width, int height);

}  // namespace controls::button
