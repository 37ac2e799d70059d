// Painting of the scroll bar's parts, with the visual style or the classic frame controls.

#include "controls/scrollbar/ScrollBarPaint.h"

#include "forms/Gdi.h"

namespace controls::scrollbar {
namespace {

// Theme parts of the class "ScrollBar".
constexpr int kArrowButton = 1;
// The vertical part ids are the base values; the piece functions subtract H(s) or 2 * H(s) to
// reach the horizontal ones.
constexpr int kThumbVertical = 3;   // horizontal: 2
constexpr int kUpperTrackVert = 7;  // horizontal: 5
constexpr int kLowerTrackVert = 6;  // horizontal: 4
constexpr int kGripperVert = 9;     // horizontal: 8
constexpr int kDisabledState = 4;
// Shorter thumbs, measured along the bar, are drawn without a gripper.
constexpr int kMinGripperThumb = 16;

// A number rather than a bool, because it is multiplied into part and state offsets.
int H(const ScrollLook& s) { return s.orientation == kHorizontal ? 1 : 0; }

// Normal, hot, pressed, disabled of the plain parts.
int PartState(const ScrollLook& s, bool hot, bool pressed) {
    // Disabled overrides the other flags, and hot overrides pressed. The pressed look therefore
    // shows only if the hot flag is cleared on a press, as OnLeftButtonDown does.
    if (!s.enabled) {
        return kDisabledState;
    }
    return hot ? 2 : pressed ? 3 : 1;
}

// Also true for inverted rectangles. A thumb at the very start of the track leaves an empty track
// piece before it.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void FillWith(HDC dc, const RECT& r, HBRUSH brush) {
    if (!Empty(r)) {
        FillRect(dc, &r, brush);
    }
}

void PaintThemed(const PaintTarget& t, const ScrollLook& s, const ScrollParts& p) {
    auto draw = [&](ThemedPiece piece, const RECT& r) {
        if (!Empty(r)) {
            t.theme->DrawPart(t.hwnd, t.dc, piece.part, piece.state, r);
        }
    };
    draw(FirstArrowPiece(s), p.firstArrow);
    draw(SecondArrowPiece(s), p.secondArrow);
    if (p.thumbVisible) {
        draw(TrackBeforePiece(s), p.trackBefore);
        draw(TrackAfterPiece(s), p.trackAfter);
        draw(ThumbPiece(s), p.thumb);
        // The gripper goes into the same rectangle as the thumb, so it has to be drawn after it.
        if (p.thumbSize >= kMinGripperThumb) {
            draw(GripperPiece(s), p.thumb);
        }
    }
    if (p.gapVisible) {
        draw(GapPiece(s), p.gap);
    }
}

// The rectangle is taken by value because DrawFrameControl wants a non-const pointer.
void PaintArrow(HDC dc, RECT r, UINT kind, bool pressed, bool enabled) {
    if (Empty(r)) {
        return;
    }
    UINT state = kind;
    if (!enabled) {
        state |= DFCS_INACTIVE;
    } else if (pressed) {
        state |= DFCS_PUSHED | DFCS_FLAT;
    }
    DrawFrameControl(dc, &r, DFC_SCROLL, state);
}

void PaintClassic(const PaintTarget& t, const ScrollLook& s, const ScrollParts& p) {
    const bool vertical = s.orientation == kVertical;
    // The checker takes the DC's text and background colours: the classic track look.
    SetTextColor(t.dc, GetSysColor(COLOR_BTNFACE));
    SetBkColor(t.dc, GetSysColor(COLOR_3DHILIGHT));
    PaintArrow(t.dc, p.firstArrow, vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT, s.firstArrowPressed,
               s.enabled);
    PaintArrow(t.dc, p.secondArrow, vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT,
               s.secondArrowPressed, s.enabled);
    if (p.thumbVisible) {
        // Stock brushes and the brushes of GetSysColorBrush belong to the system and must not be
        // deleted.
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        const bool enabled = s.enabled;
        // A pressed stretch of track turns black, but only on an enabled bar; otherwise it keeps
        // the checker.
        FillWith(t.dc, p.trackBefore, enabled && s.trackBeforePressed ? black : t.trackBrush);
        FillWith(t.dc, p.trackAfter, enabled && s.trackAfterPressed ? black : t.trackBrush);
        if (enabled) {
            FillWith(t.dc, p.thumb, GetSysColorBrush(COLOR_BTNFACE));
            // DrawEdge takes a writable rectangle, so it gets a copy and the layout stays as it
            // is.
            RECT edge = p.thumb;
            DrawEdge(t.dc, &edge, EDGE_RAISED, BF_RECT);
        } else {
            // A disabled bar shows no thumb: its place is track like the rest.
            FillWith(t.dc, p.thumb, t.trackBrush);
        }
    }
    if (p.gapVisible) {
        FillWith(t.dc, p.gap, t.trackBrush);
    }
}

}  // namespace

ThemedPiece FirstArrowPiece(const ScrollLook& s) {
    // The states of the horizontal arrows lie 8 above the vertical ones: pressed is 3 for up and
    // 11 for left, disabled is 4 and 12.
    const int h8 = 8 * H(s);
    if (!s.enabled) {
        return {kArrowButton, 4 + h8};
    }
    return {kArrowButton, (s.firstArrowHot ? 2 : s.firstArrowPressed ? 3 : 1) + h8};
}

ThemedPiece SecondArrowPiece(const ScrollLook& s) {
    // The second arrow's states lie 4 above the first one's: pressed is 7 for down and 15 for
    // right, disabled is 8 and 16.
    const int h8 = 8 * H(s);
    if (!s.enabled) {
        return {kArrowButton, 8 + h8};
    }
    return {kArrowButton, (s.secondArrowHot ? 6 : s.secondArrowPressed ? 7 : 5) + h8};
}

ThemedPiece TrackBeforePiece(const ScrollLook& s) {
    // Gives part 7 for a vertical bar and 5 for a horizontal one. ScrollLook keeps no hot flag for
    // the track, so hot is passed as false.
    return {kUpperTrackVert - 2 * H(s), PartState(s, false, s.trackBeforePressed)};
}

ThemedPiece TrackAfterPiece(const ScrollLook& s) {
    return {kLowerTrackVert - 2 * H(s), PartState(s, false, s.trackAfterPressed)};
}

ThemedPiece ThumbPiece(const ScrollLook& s) {
    return {kThumbVertical - H(s), PartState(s, s.thumbHot, s.thumbPressed)};
}

ThemedPiece GripperPiece(const ScrollLook& s) {
    return {kGripperVert - H(s), PartState(s, s.thumbHot, s.thumbPressed)};
}

ThemedPiece GapPiece(const ScrollLook& s) {
    // The gap looks like unpressed track, since a press never lands on it.
    return {kUpperTrackVert - 2 * H(s), s.enabled ? 1 : kDisabledState};
}

HBRUSH CreateTrackBrush() {
    // CreateBitmap expects each row padded to 16 bits, hence one WORD per row of 8 pixels.
    static const WORD kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    forms::GdiObject<HBITMAP> bits(CreateBitmap(8, 8, 1, 1, kChecker));
    // The pattern brush does not depend on the bitmap once created, so the bitmap may be released
    // on return. If the bitmap fails, the result is null.
    return bits ? CreatePatternBrush(bits.get()) : nullptr;
}

void PaintScrollBar(const PaintTarget& t, const ScrollLook& s, const ScrollParts& p) {
    if (!t.dc) {
        return;
    }
    // The theme pointer alone picks the drawing style; the caller leaves it null when no visual
    // style is in use.
    if (t.theme) {
        PaintThemed(t, s, p);
    } else {
        PaintClassic(t, s, p);
    }
}

}  // namespace controls::scrollbar
