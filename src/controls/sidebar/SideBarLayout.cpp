// Pure geometry of the side bar.

#include "controls/sidebar/SideBarLayout.h"

#include <algorithm>
#include <cmath>

#include "base/Rounding.h"

namespace controls::sidebar {
namespace {

// Turns sizes, style codes and counts into pixel positions, scroll values, wrapped text and fade
// steps for the side bar. The functions keep no state, so the result follows from the arguments
// alone, and for WrapText also from the measuring callback. Horizontal header positions count back
// from c, while vertical ones depend on whether the header is tall. The button functions describe
// one spot in several ways and have to be changed together.
int Round(double v) { return static_cast<int>(base::RoundToInt64(v)); }
bool Tall(std::int32_t headerHeight) { return headerHeight == 1; }

}  // namespace

// The argument is a style code, not a height: 1 means tall and any other value means short.
int HeaderHeightPixels(std::int32_t headerHeight) { return Tall(headerHeight) ? 38 : 32; }

int ClickableTop(std::int32_t headerHeight) { return Tall(headerHeight) ? 4 : 7; }

int GroupGap(bool themeDrawn) { return themeDrawn ? kThemedGroupGap : kGroupGap; }

// Integer division drops the remainder: 505 px of content in a 400 px view gives 105 / 10 = 10, or
// 107 / 10 = 10 when themed. Content shorter than the view can give a negative maximum, which
// WheelScrollValue treats as 0.
int CalcScrollMax(int contentHeight, int scaleHeight, bool themeDrawn) {
    const int over = contentHeight - scaleHeight + (themeDrawn ? 2 : 0);
    return over / kScrollUnit;
}

int WheelScrollValue(int value, int delta, int max) {
    constexpr int kNotch = 120, kRowsPerNotch = 3;
    const long long units =
        static_cast<long long>(delta) * kRowsPerNotch * kItemRowHeight / (kNotch * kScrollUnit);
    // One notch is 120 * 3 * 24 / 1200 = 7 units after truncation, so 50 becomes 43 when turning
    // away from the user. The inner max keeps the clamp's upper bound from falling below its lower
    // one.
    return static_cast<int>(std::clamp<long long>(value - units, 0, std::max(max, 0)));
}

// For a width of 210 this is 200 / 2 - 2 = 98: the left column ends at 98, and the right one runs
// from 100 to 200.
int CaptionSplit(int width) { return Round((width - 10) / 2.0 - 2); }

RECT LeftColumn(int x, int top, int width, int bottom) {
    return RECT{x, top, CaptionSplit(width), bottom};
}

RECT RightColumn(int top, int width, int bottom) {
    return RECT{CaptionSplit(width) + 2, top, width - 10, bottom};
}

RECT TitleRect(bool hasIcon, bool fixed, int c, int boxHeight, int textHeight) {
    // The 3 is half of kHeaderOverhang, so the text is centred on the coloured band and not on the
    // whole box: 38 high with 14 px text gives top 15 and centre 22, midway between 6 and 38.
    const int top = (boxHeight - textHeight) / 2 + 3;
    return RECT{hasIcon ? 40 : 10, top, fixed ? c - 32 : c - 50, top + textHeight};
}

POINT BigIconPosition(std::int32_t headerHeight) { return POINT{6, Tall(headerHeight) ? 6 : 0}; }

RECT ThemedButtonRect(int c, std::int32_t headerHeight) {
    const int t = Tall(headerHeight) ? 13 : 9;
    return RECT{c - 46, t, c - 22, t + 24};
}

POINT CircleCentre(int c, std::int32_t headerHeight) {
    // A radius of 9 around this point starts at c - 45 and at row 13 or 9, exactly the corner
    // ButtonPictureCorner returns.
    return POINT{c - 36, Tall(headerHeight) ? 22 : 18};
}

POINT ButtonPictureCorner(int c, std::int32_t headerHeight) {
    return POINT{c - 45, Tall(headerHeight) ? 13 : 9};
}

POINT ChevronOrigin(int c, std::int32_t headerHeight) {
    return POINT{c - 39, Tall(headerHeight) ? 8 : 4};
}

const std::array<Segment, 8>& ChevronSegments(bool collapsed) {
    // Four segments make one chevron two pixels thick, and the last four repeat it 4 px lower.
    static const std::array<Segment, 8> kDown = {{{1, 11, 4, 14},
                                                  {4, 12, 6, 10},
                                                  {0, 11, 4, 15},
                                                  {4, 13, 7, 10},
                                                  {1, 15, 4, 18},
                                                  {4, 16, 6, 14},
                                                  {0, 15, 4, 19},
                                                  {4, 17, 7, 14}}};
    static const std::array<Segment, 8> kUp = {{{1, 13, 4, 10},
                                                {4, 12, 6, 14},
                                                {0, 13, 4, 9},
                                                {4, 11, 7, 14},
                                                {1, 17, 4, 14},
                                                {4, 16, 6, 18},
                                                {0, 17, 4, 13},
                                                {4, 15, 7, 18}}};
    return collapsed ? kDown : kUp;
}

const std::array<int, 19>& ButtonMaskRows() {
    static const std::array<int, 19> kRows = {7,  11, 13, 15, 17, 17, 19, 19, 19, 19,
                                              19, 19, 19, 17, 17, 15, 13, 11, 7};
    return kRows;
}

std::string WrapText(std::string_view text, int width,
                     const std::function<int(std::string_view)>& measure) {
    std::string out;
    std::string line;
    auto addWord = [&](std::string_view w) {
        const std::string candidate = line + " " + std::string(w);
        // Greedy fill: at 10 px a character and width 60, "ab cd ef" becomes "ab cd" and "ef",
        // since all three words would need 80. Words are not split, however wide.
        if (measure(candidate) < width) {
            const std::size_t first = candidate.find_first_not_of(' ');
            line = first == std::string::npos ? std::string() : candidate.substr(first);
        } else {
            out += line + "\r\n";
            line = std::string(w);
        }
    };
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t space = text.find(' ', start);
        std::string_view word = text.substr(
            start, space == std::string_view::npos ? text.size() - start : space - start);
        start = space == std::string_view::npos ? text.size() + 1 : space + 1;
        // A line break inside a word ends the line there; the rest is the next word.
        for (std::size_t br = word.find("\r\n"); br != std::string_view::npos;
             br = word.find("\r\n")) {
            addWord(word.substr(0, br));
            // The line goes out without a break of its own, because the loop below copies each
            // break found in the text. Clearing the line afterwards keeps it from being output
            // twice.
            out += line;
            word = word.substr(br);
            while (word.substr(0, 2) == "\r\n") {
                out += "\r\n";
                word = word.substr(2);
            }
            line.clear();
        }
        addWord(word);
    }
    return out + line;
}

std::int16_t CollapseFadeStep(int headerBoxHeight, std::int16_t animationStep,
                              std::int32_t animation) {
    if (animationStep == 0) {
        return 0;
    }
    // Both operands are integers, so the quotient is truncated before any scaling. With 32 / 4 =
    // 8, animation 1 gives 2, animation 2 gives 10 (from 9.6) and animation 3 gives 28.
    double step = headerBoxHeight / animationStep;
    switch (animation) {
        case 1:
            step = static_cast<int>(step) / 4;
            break;
        case 2:
            step = base::RoundHalfEven(step * 1.2);
            break;
        case 3:
            step = base::RoundHalfEven(step * 3.5);
            break;
        default:
            break;
    }
    return static_cast<std::int16_t>(step);
}

std::int16_t ExpandFadeStep(int fullItemsHeight, std::int16_t animationStep,
                            std::int32_t animation) {
    if (animationStep == 0) {
        return 0;
    }
    const int ticks = fullItemsHeight / animationStep;
    if (ticks == 0) {
        return 0;  // the expansion ends at its first tick
    }
    // A height of 126 with step 10 gives 12 ticks and -255 / 12 = -21; animations above 1 soften
    // that to -14.
    double step = -255 / ticks;
    if (animation > 1) {
        step = base::RoundHalfEven(step / 1.5);
    }
    return static_cast<std::int16_t>(step);
}

}  // namespace controls::sidebar
