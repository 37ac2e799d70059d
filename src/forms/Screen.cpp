#include "forms/Screen.h"

#include <cmath>

namespace forms {
namespace {

forms::MousePointer gPointer = forms::MousePointer::Default;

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
    SetCursor(CursorHandle());
}

HCURSOR Screen::CursorHandle() {
    switch (gPointer) {
        case forms::MousePointer::Hourglass:
            return LoadCursorA(nullptr, IDC_WAIT);
        case forms::MousePointer::Hand:
            return LoadCursorA(nullptr, IDC_HAND);
        default:
            return LoadCursorA(nullptr, IDC_ARROW);
    }
}

int TwipsToPixelsX(int twips) { return DivRound(twips, Screen::TwipsPerPixelX()); }
int TwipsToPixelsY(int twips) { return DivRound(twips, Screen::TwipsPerPixelY()); }
int PixelsToTwipsX(int pixels) { return pixels * Screen::TwipsPerPixelX(); }
int PixelsToTwipsY(int pixels) { return pixels * Screen::TwipsPerPixelY(); }

}  // namespace forms
