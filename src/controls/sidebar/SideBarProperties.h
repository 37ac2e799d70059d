#pragma once
// The side bar's stored properties: colours, font, header-button pictures and switches, with
// their defaults and their keys in the host window's property bag.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "forms/Color.h"
#include "forms/Font.h"
#include "forms/Picture.h"
#include "forms/PropertyBag.h"

namespace controls::sidebar {

// The colours and pictures that exist once for normal (and detail) groups and once for
// special groups.
struct ColorFamily {
    forms::Color ArrowDownColor = 0;
    forms::Color ArrowHoverColor = 0;
    forms::Color ArrowUpColor = 0;
    forms::Color ButtonBackColor = 0;
    forms::Color ButtonDownColor = 0;
    forms::Color ButtonHoverColor = 0;
    forms::Color ButtonUpColor = 0;
    forms::Color HeaderBackColor = 0;
    forms::Color HeaderForeColor = 0;
    forms::Color HeaderHoverColor = 0;
    forms::Color ItemBackColor = 0;
    forms::Color ItemBorderColor = 0;
    forms::Color ItemForeColor = 0;
    forms::Color ItemHoverColor = 0;
};

ColorFamily NormalDefaults();
ColorFamily SpecialDefaults();

// Slots of the six header-button pictures: normal up, hover, down, special up, hover, down.
constexpr int kButtonPictureSlots = 6;

struct SideBarProperties {
    std::int32_t Animation = 2;
    forms::Color BackColor = 0xE6AA8C;
    forms::Color BorderColor = 0xFFFFFF;
    forms::Color DetailsForeColor = 0;
    forms::Color GradientBackColor = 0xCC6633;
    forms::Color GradientNormalHeaderBackColor = 0xF0D2C5;
    forms::Color GradientNormalItemBackColor = 0xF7DFD6;
    forms::Color GradientSpecialHeaderBackColor = 0xB24801;
    forms::Color GradientSpecialItemBackColor = 0xF7DFD6;
    bool GradientSwap = false;
    std::int32_t HeaderHeight = 0;
    bool Locked = false;
    bool OpenOneGroupOnly = false;
    bool ShowBorder = false;
    bool SoundGroupClicked = false;
    bool SoundItemClicked = false;
    bool UseAlphaBlend = true;
    bool UseWindowTheme = true;
    ColorFamily Normal = NormalDefaults();
    ColorFamily Special = SpecialDefaults();
    std::array<forms::Picture, kButtonPictureSlots> ButtonPictures;

    bool AllButtonPicturesSet() const;
    // Pixels per animation tick.
    std::int16_t AnimationStep() const { return static_cast<std::int16_t>(3 * Animation); }
    const ColorFamily& Family(bool special) const { return special ? Special : Normal; }
};

// A colour property by its name (as the bag key: "BackColor", "NormalItemForeColor", ...);
// nullptr for a name that is not a colour property. Names match without regard to case.
forms::Color* ColorField(SideBarProperties& p, std::string_view name);
// The picture slot of "NormalButtonPictureUp" ... "SpecialButtonPictureDown"; -1 otherwise.
int ButtonPictureSlot(std::string_view name);
std::string_view ButtonPictureName(int slot);

// Font sizes the side bar accepts, in points.
constexpr double kMinFontSize = 8;
constexpr double kMaxFontSize = 10;

// Reads every property but the font (which the control applies through its setter).
SideBarProperties ReadSideBarProperties(const forms::PropertyBag& bag);
void WriteSideBarProperties(forms::PropertyBag& bag, const SideBarProperties& p,
                            const forms::Font& font);

}  // namespace controls::sidebar
