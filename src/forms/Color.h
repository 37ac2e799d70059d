#pragma once
// Colours as the program stores them: 0x00BBGGRR, or a system colour index with the high bit set.

#include <windows.h>

#include <cstdint>

namespace forms {

using Color = std::uint32_t;

constexpr Color kSystemColorFlag = 0x80000000u;

constexpr Color Rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// System colours by their COLOR_ index, as stored in window descriptions.
constexpr Color SystemColor(int index) { return kSystemColorFlag | static_cast<Color>(index); }
constexpr Color kButtonFace = SystemColor(COLOR_BTNFACE);
constexpr Color kButtonText = SystemColor(COLOR_BTNTEXT);
constexpr Color kWindowBackground = SystemColor(COLOR_WINDOW);
constexpr Color kWindowText = SystemColor(COLOR_WINDOWTEXT);

// The plain RGB value to draw with: system colours are looked up, others keep their low 24 bits.
inline COLORREF TranslateColor(Color c) {
    if (c & kSystemColorFlag) {
        return GetSysColor(static_cast<int>(c & 0xFF));
    }
    return c & 0x00FFFFFFu;
}

}  // namespace forms
