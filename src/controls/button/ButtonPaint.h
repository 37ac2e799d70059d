#pragma once
// One whole paint of the button from its state and geometry: clear, frame by style, icon,
// caption.

#include <windows.h>

#include <string>

#include "controls/button/ButtonLook.h"
#include "controls/button/ButtonTheme.h"
#include "controls/button/IconPaint.h"

namespace controls::button {

struct ButtonPaintInput {
    int style = 0;
    FrameLook look;  // state already corrected
    bool shown = true;
    bool enabled = true;
    // Picture
    PictureRef icon;
    int iconAlign = 1;
    int iconSize = 16;
    bool useMaskColor = false;
    COLORREF maskColor = 0;
    // Caption
    std::string caption;
    RECT captionRect{};
    UINT captionFlags = 0;
    HFONT font = nullptr;
    COLORREF fontColor = 0;
    COLORREF fontHighlightColor = 0;
    // Style 6
    HWND window = nullptr;
    ButtonTheme* theme = nullptr;
    bool roundedBordersByTheme = false;
};

struct ButtonPaintResult {
    int iconMargin = 3;
    COLORREF background = 0;  // the surface's background colour after the paint
    bool themeFailed = false;
    HRGN themeRegion = nullptr;  // style 6 with theme borders: the new window region (caller owns)
};

// Paints the whole control onto `dc`, a surface of look.width by look.height pixels whose
// background colour is `background`.
ButtonPaintResult PaintButton(HDC dc, COLORREF background, const ButtonPaintInput& in);

// The caption's text colour for the state.
COLORREF CaptionColour(const ButtonPaintInput& in);

}  // namespace controls::button
