/*
 * Keeps the program-wide mouse pointer and converts between twips and pixels at the screen's
 * resolution. The twips per pixel of each axis are worked out on first use and kept for the life
 * of the process, so sizes and conversions agree on one whole number. A new pointer is stored
 * first and then looked up as a system cursor, with the arrow standing in where the lookup gives
 * none.
 */
#include "forms/Screen.h"

#include <cmath>

namespace forms {
namespace {

forms::MousePointer gPointer = forms::MousePointer::Default;

// A twip is 1/1440 inch, so 96 dpi gives 15, 120 dpi gives 12 and 168 dpi gives 8.57, rounded to
// 9. Without a screen DC 96 dpi is assumed.
int TwipsPerPixel(int logPixelsIndex) {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, logPixelsIndex) : 96;
    if (screen) {
        ReleaseDC(nullptr, screen);
    }
    if (dpi <= 0) {
        return 15;
    }
    return static_cast<int>(std::lround(1440.0 / dpi));
}

// Rounds to the nearest whole number, halves away from zero: at 15 twips per pixel, 22 becomes 1
// and 23 becomes 2.
int DivRound(int value, int divisor) {
    return static_cast<int>(std::lround(static_cast<double>(value) / divisor));
}

}  // namespace

int Screen::TwipsPerPixelX() {
    static const int value = TwipsPerPixel(LOGPIXELSX);
    return value;
}

int Screen::TwipsPerPixelY() {
    static const int value = TwipsPerPixel(LOGPIXELSY);
    return value;
}

int Screen::Width() { return GetSystemMetrics(SM_CXSCREEN) * TwipsPerPixelX(); }
int Screen::Height() { return GetSystemMetrics(SM_CYSCREEN) * TwipsPerPixelY(); }

MousePointer Screen::MousePointer() { return gPointer; }

void Screen::SetMousePointer(forms::MousePointer pointer) {
    gPointer = pointer;
    // CursorHandle reads gPointer, so the pointer must be stored before this call.
    SetCursor(CursorHandle());
}

HCURSOR Screen::CursorHandle() {
    const HCURSOR c = CursorFor(gPointer);
    return c ? c : LoadCursorA(nullptr, IDC_ARROW);
}

HCURSOR Screen::CursorFor(forms::MousePointer pointer) {
    using P = forms::MousePointer;
    LPCSTR id = nullptr;
    switch (pointer) {
        case P::Default:
            return nullptr;
        case P::Cross:
            id = IDC_CROSS;
            break;
        case P::IBeam:
            id = IDC_IBEAM;
            break;
        case P::SizeAll:
            id = IDC_SIZEALL;
            break;
        case P::SizeNESW:
            id = IDC_SIZENESW;
            break;
        case P::SizeNS:
            id = IDC_SIZENS;
            break;
        case P::SizeNWSE:
            id = IDC_SIZENWSE;
            break;
        case P::SizeWE:
            id = IDC_SIZEWE;
            break;
        case P::UpArrow:
            id = IDC_UPARROW;
            break;
        case P::Hourglass:
            id = IDC_WAIT;
            break;
        case P::NoDrop:
            id = IDC_NO;
            break;
        case P::ArrowHourglass:
            id = IDC_APPSTARTING;
            break;
        case P::ArrowQuestion:
            id = IDC_HELP;
            break;
        case P::Hand:
            id = IDC_HAND;
            break;
        default:
            id = IDC_ARROW;
            break;
    }
    // Predefined system cursors are shared, so callers must not destroy the handle.
    return LoadCursorA(nullptr, id);
}

int TwipsToPixelsX(int twips) { return DivRound(twips, Screen::TwipsPerPixelX()); }
int TwipsToPixelsY(int twips) { return DivRound(twips, Screen::TwipsPerPixelY()); }
int PixelsToTwipsX(int pixels) { return pixels * Screen::TwipsPerPixelX(); }
int PixelsToTwipsY(int pixels) { return pixels * Screen::TwipsPerPixelY(); }

}  // namespace forms
