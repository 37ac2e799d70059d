#pragma once
// The toolbar's control-wide properties, the look presets of ButtonsMode, and how the
// properties and every button are kept in the property bag.

#include <cstdint>

#include "controls/toolbar/ToolbarButtons.h"
#include "forms/Color.h"
#include "forms/Font.h"
#include "forms/Picture.h"
#include "forms/PropertyBag.h"

namespace controls::toolbar {

// Buttons a bag or a setter may ask for; more would only exhaust memory.
constexpr std::int32_t kMaxButtons = 4096;

constexpr forms::Color kDefaultBack = 0x8000000Fu;  // button face
constexpr forms::Color kWhite = 0xFFFFFFu;
constexpr forms::Color kDefaultTipBack = 0xE6FDFDu;

struct ToolbarProperties {
    std::int16_t Appearance = 0;
    forms::Color BackColor = kDefaultBack;
    std::int16_t BorderStyle = 0;  // 0 none, 1 raised frame, 2 sunken frame
    bool Enabled = true;
    forms::Font Font;
    forms::Color ForeColor = 0;
    std::int32_t ButtonsPerRow_Chev = 3;
    bool ShowChevron = false;
    std::int32_t ButtonsHeight = 32;
    std::int32_t ButtonsPerRow = 3;
    std::int32_t ButtonsWidth = 32;
    std::int32_t ButtonsSeperatorWidth = 10;
    forms::Picture BackGround;
    forms::Color HoverColor = kDefaultBack;
    forms::Color ToolTipBackCol = kDefaultTipBack;
    forms::Color ToolTipForeCol = 0;
    std::int32_t TooTipStyle = 2;  // 1 rectangular tooltip, anything else a balloon
    std::int32_t BackGradient = 0;
    forms::Color BackGradientCol = kWhite;
    std::int32_t ButtonsMode = 3;
    bool ShowSeperator = true;
    forms::Color ButtonsBackColor = kDefaultBack;
    forms::Color ButtonsGradientCol = kWhite;
    std::int32_t ButtonsGradient = 0;
};

// A newly placed control: the bag defaults, but balloon tooltips stored as 0.
ToolbarProperties NewControlProperties(const forms::Font& ambientFont);

// The look preset of a ButtonsMode; modes outside 0..6 change nothing.
void ApplyButtonsModePreset(ToolbarProperties& p, std::int32_t mode);

// Reads the control's properties and its buttons (X, Y and InChevron start at 0).
// `storedIndex` receives the stored Button_Index, which the caller replaces.
void ReadToolbar(const forms::PropertyBag& bag, const forms::Font& ambientFont,
                 ToolbarProperties& p, ButtonList& buttons, std::int32_t& storedIndex);
void WriteToolbar(forms::PropertyBag& bag, const ToolbarProperties& p, const ButtonList& buttons,
                  std::int32_t buttonIndex);

}  // namespace controls::toolbar
