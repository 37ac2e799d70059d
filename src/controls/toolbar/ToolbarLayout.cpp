/*
 * Places toolbar items on a grid by walking the items before them, so every position depends on
 * the widths and row breaks that come earlier. LayOutButtons drives the pass: it asks
 * GetButtonPosition for a bar position, tests it for overflow, and asks again for a popup position
 * when the button does not fit. Hit testing repeats the walk from the settings instead of reading
 * the stored X and Y. Caption wrapping stands apart and gets its text measure from the caller.
 */
#include "controls/toolbar/ToolbarLayout.h"

#include <algorithm>

namespace controls::toolbar {
namespace {

POINT Origin(const LayoutSettings& s, bool inChevron) {
    if (inChevron || s.borderStyle != 0) {
        return {2, 5};
    }
    return {0, 0};
}

// Separators never overflow, nor does anything outside user mode. With scaleWidth 100 and
// buttonsWidth 32, a button at x 56 ends at 88 and stays; at x 57 it moves to the popup.
bool Overflows(const ToolbarButton& b, const LayoutSettings& s, int x) {
    return b.Type == 0 && s.showChevron && s.userMode &&
           s.scaleWidth - kChevronReserve < s.buttonsWidth + x;
}

// Digits, punctuation, spaces and bytes above 127 all count as break characters.
bool IsBreakCharacter(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_');
}

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

void RemoveCrLf(std::string& text) {
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.erase(at, 2);
    }
}

}  // namespace

// Expects ok to be true on entry, since it is only ever set to false. With 3 items per row, 32 by
// 32 buttons and no border, index 5 wraps after item 3 and gives (32, 32). Index 1 returns the
// origin without looking at the row length.
POINT GetButtonPosition(const ButtonList& buttons, const LayoutSettings& s, int index,
                        bool inChevron, bool& ok) {
    const int perRow = inChevron ? s.buttonsPerRowChev : s.buttonsPerRow;
    const POINT origin = Origin(s, inChevron);
    POINT p = origin;
    for (int k = 1; k <= index - 1; ++k) {
        const bool separator = !inChevron && buttons.Contains(k) && buttons[k].IsSeparator();
        p.x += separator ? s.separatorWidth : s.buttonsWidth;
        if (perRow == 0) {
            ok = false;
            return p;
        }
        if (k % perRow == 0) {
            p.y += s.buttonsHeight;
            p.x = origin.x;
        }
    }
    return p;
}

LayoutResult LayOutButtons(ButtonList& buttons, const LayoutSettings& s) {
    LayoutResult r;
    if (s.buttonsPerRow == 0) {
        return r;
    }
    // Every item counts here, including those that later overflow: 7 items at 3 per row give 6 / 3
    // + 1 = 3 rows.
    const int rows = (buttons.Count() - 1) / s.buttonsPerRow + 1;
    r.height = rows * s.buttonsHeight + (s.borderStyle != 0 ? kFrameExtra : 0);
    r.heightSet = true;
    bool ok = true;
    for (int i = 1; i <= buttons.Count() && ok; ++i) {
        ToolbarButton& b = buttons[i];
        POINT p = GetButtonPosition(buttons, s, i, false, ok);
        b.InChevron = ok && Overflows(b, s, p.x);
        if (b.InChevron) {
            // The index goes into the list first, so the list's new size is the button's 1-based
            // popup position. If that position fails, InChevron stays true while X and Y keep
            // their old values.
            r.chevronButtons.push_back(i);
            p = GetButtonPosition(buttons, s, static_cast<int>(r.chevronButtons.size()), true, ok);
        }
        if (ok) {
            b.X = p.x;
            b.Y = p.y;
        }
    }
    const int n = static_cast<int>(r.chevronButtons.size());
    const int c = s.buttonsPerRowChev;
    if (ok && n > 0 && c != 0) {
        // Five overflowing 32 by 32 buttons at 3 per row give 3 * 32 + 4 = 100 by 2 * 32 + 7 = 71.
        r.popupSize = {s.buttonsWidth * std::min(n, c) + 4,
                       ((n - 1) / c + 1) * s.buttonsHeight + kFrameExtra};
    }
    return r;
}

int HitTestButton(const ButtonList& buttons, const LayoutSettings& s, double x, double y,
                  bool inPopup, bool& ok) {
    const int perRow = inPopup ? s.buttonsPerRowChev : s.buttonsPerRow;
    if (perRow == 0) {
        ok = false;
        return -1;
    }
    int left = 0;
    // Each new row takes its top from the previous bottom, so this start value is the top of the
    // first row.
    int bottom = (s.borderStyle != 0 && !inPopup) ? 5 : 0;
    int top = 0;
    for (int i = 1; i <= buttons.Count(); ++i) {
        if ((i - 1) % perRow == 0) {
            left = 0;
            top = bottom;
            bottom = top + s.buttonsHeight;
        }
        const int width =
            (buttons[i].IsSeparator() && !inPopup) ? s.separatorWidth : s.buttonsWidth;
        if (left < x && x < left + width && top < y && y < bottom) {
            return i;
        }
        left += width;
    }
    return -1;
}

bool OnChevronButton(double x, double y, int scaleWidth, int scaleHeight, int buttonsHeight) {
    return x > scaleWidth - kChevronReserve && y > scaleHeight - buttonsHeight;
}

// Breaks before the last break character of the current line, or before the character that
// made it too wide. A text that fits is one line; at the end, a remainder cut off at a break
// character starts a line of its own, any other remainder joins the last line.
std::vector<std::string> WrapCaptionLines(std::string text, int maxWidth,
                                          const std::function<int(std::string_view)>& width) {
    RemoveCrLf(text);
    const int length = static_cast<int>(text.size());
    std::vector<std::string> lines;
    if (length == 0) {
        return lines;
    }
    std::string rest;
    int i0 = 1;
    const bool fits = width(text) < maxWidth;
    if (fits) {
        rest = text;
        i0 = length;
    }
    int used = 0;
    int brk = 0;
    char ch = 0;
    bool lastTooWide = false;
    for (int i = i0; i <= length; ++i) {
        ch = text[static_cast<std::size_t>(i - 1)];
        if (IsBreakCharacter(ch)) {
            // The offset of the break character within rest, where used counts the characters
            // already moved to earlier lines. Zero means no usable break, and the cut then takes
            // all of rest.
            brk = i - (used + 1);
        }
        const bool tooWide = width(rest + ch) >= maxWidth;
        if (i == length) {
            lastTooWide = tooWide;
        }
        // With one unit per character and maxWidth 6, "Save file" gets too wide at "f" and is cut
        // at offset 4, giving "Save". The last character forces another cut, giving "fil", and the
        // "e" left over is joined on after the loop.
        if (tooWide || i == length) {
            if (brk <= 0) {
                brk = i - (used + 1);
            }
            const auto cut = static_cast<std::size_t>(std::clamp<int>(brk, 0, rest.size()));
            lines.push_back(Trim(std::string_view(rest).substr(0, cut)));
            rest.erase(0, cut);
            used += brk;
            brk = 0;
        }
        rest += ch;
    }
    if (fits) {
        lines.back() += ch;
    } else if (lastTooWide && rest.size() > 1) {
        lines.push_back(Trim(rest));
    } else {
        lines.back() += rest;
    }
    return lines;
}

}  // namespace controls::toolbar
