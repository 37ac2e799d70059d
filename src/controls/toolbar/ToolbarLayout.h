#pragma once
// Pure geometry of the toolbar: where each item sits in the bar or the chevron popup, which
// buttons overflow into the popup, the bar's height, hit testing and caption wrapping.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/toolbar/ToolbarButtons.h"

namespace controls::toolbar {

// Pixels at the right end of the bar kept free for the chevron button.
constexpr int kChevronReserve = 12;
constexpr int kChevronWidth = 10;
// Extra height of a bar with a border, and of the popup.
constexpr int kFrameExtra = 7;

struct LayoutSettings {
    int buttonsWidth = 32;
    int buttonsHeight = 32;
    int buttonsPerRow = 3;
    int buttonsPerRowChev = 3;
    int separatorWidth = 10;
    int borderStyle = 0;
    bool showChevron = false;
    bool userMode = true;
    int scaleWidth = 0;  // the control's client width
};

// Top-left of item `index` of the bar, or of position `index` of the popup; nullopt-like
// failure (a row length of 0) is reported through `ok`.
POINT GetButtonPosition(const ButtonList& buttons, const LayoutSettings& s, int index,
                        bool inChevron, bool& ok);

struct LayoutResult {
    bool heightSet = false;           // false: the pass failed before any height was known
    int height = 0;                   // pixels
    std::vector<int> chevronButtons;  // button indexes, in order
    SIZE popupSize{0, 0};             // when chevronButtons is not empty
};

// Writes X, Y and InChevron of every button it reaches. A failure (a row length of 0) ends
// the pass where it happens; buttons not reached keep their previous positions.
LayoutResult LayOutButtons(ButtonList& buttons, const LayoutSettings& s);

// The item under (x, y), both borders excluded: a button index in the bar, a position in
// ChevronButtons in the popup; -1 for none. `ok` goes false on a row length of 0.
int HitTestButton(const ButtonList& buttons, const LayoutSettings& s, double x, double y,
                  bool inPopup, bool& ok);

// Whether (x, y) of the bar is on the chevron button (only while some buttons overflow).
bool OnChevronButton(double x, double y, int scaleWidth, int scaleHeight, int buttonsHeight);

// Splits a caption into lines narrower than maxWidth as measured by `width`; CR LF pairs are
// removed first. An empty text gives no lines.
std::vector<std::string> WrapCaptionLines(std::string text, int maxWidth,
                                          const std::function<int(std::string_view)>& width);

}  // namespace controls::toolbar
