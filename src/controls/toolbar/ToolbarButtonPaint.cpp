// One toolbar item: the body of its look, its icon in one of five placements, its wrapped
// caption, separators and the numbers shown at design time.

#include <string>
#include <vector>

#include "base/Rounding.h"
#include "controls/toolbar/ToolbarLayout.h"
#include "controls/toolbar/ToolbarPainter.h"
#include "controls/toolbar/ToolbarPrimitives.h"
#include "forms/Gdi.h"

namespace controls::toolbar {
namespace {

// Halves go to the even neighbour: 4.5 gives 4 and 5.5 gives 6.
int Round(double v) { return static_cast<int>(base::RoundHalfEven(v)); }

// Pixels of a button's cell, on each side, that its frame may use and its caption may not.
constexpr int kCaptionInset = 2;

}  // namespace

// Draws the body for the current mode and reports to DrawButton how the content must follow it: w
// and h shrink to the drawn body, press moves the icon right and down, lift raises it over a
// shadow. The caller sets press and lift to 0 beforehand, as not every branch writes them.
void ToolbarPainter::DrawBody(int x, int y, int& w, int& h, bool hot, bool state, int& press,
                              int& lift) {
    const std::int32_t mode = P().ButtonsMode;
    if (mode >= 0 && mode <= 3) {
        // Mode 0 is flat until the button is hot or pressed. Modes 0 and 1 share frame style 0,
        // mode 2 takes style 1 and mode 3 style 2. These modes return with w and h unchanged.
        if (mode != 0 || hot || state) {
            DrawButtonFrame(P().ButtonsBackColor, x, y, w, h, state, mode == 0 ? 0 : mode - 1);
        }
        press = state ? 1 : 0;
        return;
    }
    if (mode == 4 || mode == 5) {
        if (mode == 5) {
            DrawRoundedHover(P().ButtonsBackColor, x, y, w - 1, h - 1, hot, state);
        } else if (hot || state) {
            DrawHoverRectangle(P().HoverColor, x + 1, y + 1, w - 2, h - 2, state);
        }
        lift = (hot && !state) ? 1 : 0;
    } else if (mode == 6) {
        DrawRoundedGradientButton(x, y, w - 1, h - 1, hot, state);
        press = state ? 1 : 0;
    } else {
        h = 0;  // no body; icon and caption get no height
        return;
    }
    // Modes 4 to 6 give up one pixel each way, so the content is centred over a slightly smaller
    // body.
    w -= 1;
    h -= 1;
}

void ToolbarPainter::DrawButton(int index, const forms::Picture& icon, const std::string& caption,
                                bool state, bool enabled) {
    int x = 0, y = 0, placement = 0;
    int w = P().ButtonsWidth;
    int h = P().ButtonsHeight;
    // Index 0 is the chevron, which takes no entry from the button list: it is placed from the
    // right and bottom edges, two pixels higher with a border. With a control height of 30 and
    // buttons of 24, y is 6 without a border and 4 with one.
    if (index == 0) {
        x = s_.controlWidth - kChevronReserve;
        y = s_.controlHeight - P().ButtonsHeight - (P().BorderStyle == 0 ? 0 : 2);
        w = kChevronWidth;
    } else {
        const ToolbarButton& b = (*s_.buttons)[index];
        x = b.X;
        y = b.Y;
        placement = b.IconAllignment;
    }
    enabled = enabled && P().Enabled;
    const bool hot = index == s_.buttonIndex;
    const bool hasIcon = !icon.IsEmpty();
    // Ten pixels more than the icon, so a 16-pixel icon takes 26. Without an icon both are 0 and
    // the caption gets the whole body.
    const int iw = hasIcon ? icon.WidthPixels() + 10 : 0;
    const int ih = hasIcon ? icon.HeightPixels() + 10 : 0;
    // Captions stay inside the button's frame, however wide their lines.
    const RECT inside{x + kCaptionInset, y + kCaptionInset, x + w - kCaptionInset,
                      y + h - kCaptionInset};
    int p = 0, l = 0;
    // The caption's clip rectangle is taken before this call because w and h change here; an
    // unknown mode sets h to 0.
    DrawBody(x, y, w, h, hot, state, p, l);
    const int iconMode = enabled ? 1 : 0;
    struct Slot {
        RECT icon;
        RECT text;
        std::string caption;
        int lineAdjust;
    };
    Slot slot{};
    // Splits the body into an icon box and a text box. For placement 0 with a body of 60 by 50 and
    // a 16-pixel icon, the icon box is 60 by 26 and the text box is the 24 pixels below it. The
    // last value moves the caption half a line towards an icon above (1) or below (-1).
    switch (placement) {
        case 0:
            slot = {{x + p, y + p, w, ih}, {x, y + ih, w, h - ih}, caption, 1};
            break;
        case 1:
            slot = {{x + p, y + p + h - ih, w, ih}, {x, y, w, h - ih}, caption, -1};
            break;
        case 2:
            slot = {{x + p, y + p, iw, h}, {x + iw, y, w - iw, h}, caption + " ", 0};
            break;
        case 3:
            slot = {{x + p + w - iw, y + p, iw, h}, {x, y, w - iw, h}, " " + caption, 0};
            break;
        case 4:
            slot = {{x + p, y + p, w, h}, {x, y, w, h}, caption, 0};
            break;
        default:
            // Any other placement draws neither icon nor caption, just the design-time number.
            DrawDesignModeIndex(x, y, index);
            return;
    }
    // RECTs here hold x, y, width and height.
    if (hasIcon) {
        DrawButtonIcon(icon, slot.icon.left, slot.icon.top, slot.icon.right, slot.icon.bottom,
                       iconMode, l);
    }
    // Limits the clipping to the caption. RestoreDC also brings back the earlier text colour,
    // which is why DrawDesignModeIndex sets it again from textColour_.
    const int saved = SaveDC(dc_);
    IntersectClipRect(dc_, inside.left, inside.top, inside.right, inside.bottom);
    DrawButtonCaption(slot.caption, slot.text.left, slot.text.top, slot.text.right,
                      slot.text.bottom, enabled, slot.lineAdjust);
    RestoreDC(dc_, saved);
    DrawDesignModeIndex(x, y, index);
}

// Centres the icon in its box: 16 pixels in 26 leave 5 on each side. An icon larger than the box
// starts outside it, as nothing is scaled here.
void ToolbarPainter::DrawButtonIcon(const forms::Picture& icon, int x, int y, int w, int h,
                                    int iconMode, int lift) {
    const int iw = icon.WidthPixels(), ih = icon.HeightPixels();
    const int left = x + Round((w - iw) / 2.0);
    const int top = y + Round((h - ih) / 2.0);
    if (iconMode == -1) {
        DrawIconDisabled(dc_, icon, left, top, iw, ih);
    } else if (iconMode == 0) {
        const HANDLE handle = icon.Type() == forms::PictureType::Icon
                                  ? static_cast<HANDLE>(icon.Icon())
                                  : static_cast<HANDLE>(icon.Bitmap());
        PaintGrayScale(dc_, handle, left, top, iw, ih);
    } else if (iconMode == 1) {
        // A lifted icon is drawn twice: first its disabled form, moved right and down as a shadow,
        // then the icon itself, moved left and up over it.
        if (lift > 0) {
            DrawIconDisabled(dc_, icon, left + lift, top + lift, iw, ih);
        }
        icon.Render(dc_, RECT{left - lift, top - lift, left - lift + iw, top - lift + ih});
    }
}

// Measures with the font selected in dc_, so the caption font must be selected before any
// wrapping.
int ToolbarPainter::TextWidth(std::string_view text) const {
    SIZE sz{};
    GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &sz);
    return sz.cx;
}

void ToolbarPainter::DrawTextLine(const std::string& line, RECT& r) {
    if (!s_.runningOnNT) {
        DrawTextA(dc_, line.c_str(), static_cast<int>(line.size()), &r, DT_CENTER);
        return;
    }
    // The first call only counts the wide characters. That count, not the byte count, goes to
    // DrawTextW, since a character may take more than one byte in the ANSI code page.
    const int n =
        MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), wide.data(), n);
    DrawTextW(dc_, wide.c_str(), n, &r, DT_CENTER);
}

// The height of "A" serves as the step for each line. With h 24, a line height of 13 and one line,
// an adjustment of 1 puts the top at y - 1, and -1 puts it at y + 12.
void ToolbarPainter::DrawButtonCaption(const std::string& caption, int x, int y, int w, int h,
                                       bool enabled, int lineAdjust) {
    SIZE a{};
    GetTextExtentPoint32A(dc_, "A", 1, &a);
    const int lh = a.cy;
    const std::vector<std::string> lines =
        WrapCaptionLines(caption, w - 5, [this](std::string_view t) { return TextWidth(t); });
    const int n = static_cast<int>(lines.size());
    int top = y + Round((h - lh * (n + lineAdjust)) / 2.0);
    textColour_ = enabled ? TranslateColor(P().ForeColor) : GetSysColor(COLOR_GRAYTEXT);
    SetTextColor(dc_, textColour_);
    for (const std::string& line : lines) {
        // The rectangle reaches down to size_.cy, so a line is not cut at the text box; the clip
        // set in DrawButton is the limit.
        RECT r{x, top, x + w, size_.cy};
        DrawTextLine(line, r);
        top += lh;
    }
}

void ToolbarPainter::DrawSeparator(int index) {
    const ToolbarButton& b = (*s_.buttons)[index];
    if (P().ShowSeperator) {
        // A dark line with a light one beside it looks like a groove. With a separator width of 8
        // the dark line stands 4 pixels from the left edge.
        const int x = b.X + Round(P().ButtonsSeperatorWidth / 2.0);
        const int bottom = b.Y + P().ButtonsHeight - 4;
        DrawLine(dc_, x, b.Y + 2, x, bottom, DarkTone(P().BackColor));
        DrawLine(dc_, x + 1, b.Y + 2, x + 1, bottom, LightTone(P().BackColor));
    }
    DrawDesignModeIndex(b.X, b.Y, index);
}

// Drawn at design time only, and not for the chevron, whose index is 0.
void ToolbarPainter::DrawDesignModeIndex(int x, int y, int index) {
    if (s_.userMode || index < 1) {
        return;
    }
    const std::int32_t mode = P().ButtonsMode;
    if (index == s_.buttonIndex && (mode == 0 || mode == 2 || mode == 3)) {
        const int w =
            (*s_.buttons)[index].IsSeparator() ? P().ButtonsSeperatorWidth : P().ButtonsWidth;
        forms::SelectGuard keepBrush(dc_, GetStockObject(BLACK_BRUSH));
        // A black bar three pixels high marks the current item, as Rectangle leaves out the bottom
        // and right edges. The number is drawn afterwards and so lies over it.
        Rectangle(dc_, x + 1, y + 1, x + w - 2, y + 4);
    }
    const std::string number = std::to_string(index);
    SetTextColor(dc_, textColour_);
    TextOutA(dc_, x, y + 2, number.c_str(), static_cast<int>(number.size()));
}

}  // namespace controls::toolbar
