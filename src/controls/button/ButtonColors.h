#pragma once
// Colour arithmetic of the button's painters. Colours are RGB values with red in the low byte.

#include <windows.h>

#include <cstdint>

namespace controls::button {

// Each channel plus `delta`, kept within 0 to 255.
COLORREF ShiftColor(COLORREF colour, int delta);

// Per channel the mean of the two, halves to even.
COLORREF MixColors(COLORREF a, COLORREF b);

// Per channel amount + (255 - amount) * channel / 255, truncating, at most 255.
COLORREF LightenColor(COLORREF colour, int amount);

// An RGB value or a system-colour code (high bit set) as RGB; 0xFFFFFFFF when it cannot be
// translated.
COLORREF TranslateColor(std::uint32_t colour);

// The RGB value of a system colour index (COLOR_BTNFACE and so on).
inline COLORREF SystemColor(int index) { return GetSysColor(index); }

// The system-colour code (high bit set) of a system colour index, as the properties store it.
constexpr std::uint32_t SystemColorCode(int index) {
    return 0x80000000u | static_cast<std::uint32_t>(index);
}

}  // namespace controls::button
