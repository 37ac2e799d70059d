/*
 * Works out the centred position from the primary screen and the window's outer size, then moves
 * the window without resizing, restacking or activating it. If that is not possible, the window
 * goes near the top left instead: directly when it is in its normal state, through its stored
 * placement when minimised or maximised.
 */
#include "services/CenterForm.h"

#include "base/Rounding.h"
#include "forms/Form.h"
#include "forms/Screen.h"

namespace services {
namespace {

constexpr int kFallbackTwips = 120;

int TwipsToPixels(float twips, int twipsPerPixel) {
    return static_cast<int>(base::RoundHalfEven(static_cast<double>(twips) / twipsPerPixel));
}

// Shifts the restored rectangle as a whole, so its size stays and the window remains minimised or
// maximised.
bool PlaceRestoredAt(HWND form, int left, int top) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(form, &placement)) return false;
    RECT& r = placement.rcNormalPosition;
    OffsetRect(&r, left - r.left, top - r.top);
    return SetWindowPlacement(form, &placement) != FALSE;
}

}  // namespace

// With 15 twips a pixel, a 1920 wide screen and an 800 wide window give (28800 - 12000) / 2 = 8400
// twips, so left is 560. A window larger than the screen gets a negative position.
POINT CenteredPosition(SIZE screen, SIZE window, int twipsPerPixel) {
    const float tpp = static_cast<float>(twipsPerPixel);
    const float top = (screen.cy * tpp - window.cy * tpp) / 2;
    const float left = (screen.cx * tpp - window.cx * tpp) / 2;
    return {TwipsToPixels(left, twipsPerPixel), TwipsToPixels(top, twipsPerPixel)};
}

bool CenterForm(HWND form) {
    const int tpp = forms::Screen::TwipsPerPixelX();
    RECT bounds{};
    const bool movable =
        IsWindow(form) && !IsIconic(form) && !IsZoomed(form) && GetWindowRect(form, &bounds);
    if (movable) {
        const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        const SIZE size{bounds.right - bounds.left, bounds.bottom - bounds.top};
        const POINT at = CenteredPosition(screen, size, tpp);
        if (SetWindowPos(form, nullptr, at.x, at.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
            return true;
        }
    }
    // At 15 twips a pixel this is 8 pixels.
    const int fallback = TwipsToPixels(kFallbackTwips, tpp);
    if (IsWindow(form) && !IsIconic(form) && !IsZoomed(form)) {
        return SetWindowPos(form, nullptr, fallback, fallback, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
    }
    return IsWindow(form) && PlaceRestoredAt(form, fallback, fallback);
}

bool CenterForm(forms::Form& form) {
    form.Load();
    return CenterForm(form.Hwnd());
}

}  // namespace services
