// Colour arithmetic of the button's painters.

#include "controls/button/ButtonColors.h"

#include <olectl.h>

#include <algorithm>

#include "base/Rounding.h"

namespace controls::button {
namespace {

int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

COLORREF Assemble(int r, int g, int b) {
    return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

}  // namespace

COLORREF ShiftColor(COLORREF colour, int delta) {
    // Clamping each channel by itself keeps an overflow out of its neighbour: 250 + 10 stays 255.
    auto shift = [&](int s) { return std::clamp(Channel(colour, s) + delta, 0, 255); };
    return Assemble(shift(0), shift(8), shift(16));
}

COLORREF MixColors(COLORREF a, COLORREF b) {
    auto mix = [&](int s) {
        // Dividing by 2.0 keeps the half for the rounding: 10 and 11 give 10, 11 and 12 give 12.
        return static_cast<int>(base::RoundHalfEven((Channel(a, s) + Channel(b, s)) / 2.0));
    };
    return Assemble(mix(0), mix(8), mix(16));
}

COLORREF LightenColor(COLORREF colour, int amount) {
    auto lighten = [&](int s) {
        // Black becomes `amount` and 255 stays 255. With amount 51, a channel of 100 gives 51 +
        // 204 * 100 / 255 = 131.
        return std::min(255, amount + ((255 - amount) * Channel(colour, s)) / 255);
    };
    return Assemble(lighten(0), lighten(8), lighten(16));
}

COLORREF TranslateColor(std::uint32_t colour) {
    COLORREF rgb = 0;
    if (FAILED(OleTranslateColor(colour, nullptr, &rgb))) {
        // An RGB value has a zero top byte, so this mark cannot be confused with white,
        // 0x00FFFFFF.
        return 0xFFFFFFFFu;
    }
    return rgb;
}

}  // namespace controls::button
