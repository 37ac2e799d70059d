#pragma once
// Painting of the side bar's background, group headers, items boxes and detail panes into
// their boxes, with the EXPLORERBAR visual style or the classic gradients, lines and circles.

#include <windows.h>

#include <string>
#include <string_view>

#include "controls/sidebar/SideBarBox.h"
#include "controls/sidebar/SideBarModel.h"
#include "controls/sidebar/SideBarProperties.h"
#include "controls/sidebar/SideBarTheme.h"

namespace controls::sidebar {

struct PaintContext {
    HWND hwnd = nullptr;
    SideBarTheme* theme = nullptr;  // null while UseWindowTheme is off
    const SideBarProperties* props = nullptr;
    HFONT font = nullptr;     // the component's own font: text heights, hit widths
    HFONT boxFont = nullptr;  // the font the group's boxes took when it was added
    const SideBarBox* background = nullptr;
    const SideBarBox* buttonMask = nullptr;
    int c = 0;                // right edge of the area the groups may use
    bool themeDrawn = false;  // result of the last theme drawing call

    HFONT BoxFont() const { return boxFont ? boxFont : font; }
};

// One themed part; sets ctx.themeDrawn.
bool DrawThemedPart(PaintContext& ctx, HDC dc, int part, int state, const RECT& rect);
// Horizontal gradient; with `band` only 160 px at one end are shaded.
void FillGradient(HDC dc, RECT rect, forms::Color start, forms::Color end, bool band, bool swap);

void DrawBackground(PaintContext& ctx, SideBarBox& background, int width, int height);
// Paints a header box that is already placed; `layoutY` is the box's top + 6.
void PaintHeader(PaintContext& ctx, SideBarGroup& g, SideBarBox& box, int layoutY);
// Paints an items box that is already placed and sized; writes the items' hit rectangles.
void PaintItems(PaintContext& ctx, SideBarGroup& g, SideBarBox& box);
// Paints a detail pane that is already placed and sized, with its caption wrapped.
void PaintDetail(PaintContext& ctx, const SideBarGroup& g, SideBarBox& box,
                 const std::string& wrapped);

// Text measures in a font.
SIZE TextSize(HFONT font, std::string_view text);
int TextHeight(HFONT font, std::string_view text);
// The 19 x 19 mask of custom button pictures: a black disc on white.
void DrawButtonMask(SideBarBox& mask);

}  // namespace controls::sidebar
