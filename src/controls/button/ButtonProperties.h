#pragma once
// The button's public properties and how they are stored in a property bag.

#include <cstdint>
#include <string>

#include "forms/Color.h"
#include "forms/Font.h"
#include "forms/Picture.h"
#include "forms/PropertyBag.h"

namespace controls::button {

struct ButtonProperties {
    std::int32_t style = 0;
    std::string caption;
    forms::Picture icon;
    std::int32_t iconAlign = 1;
    std::int16_t iconSize = 16;
    std::int32_t captionAlign = 0;
    std::int32_t nonThemeStyle = 0;
    bool enabled = true;
    bool showFocus = false;
    bool useCustomColors = false;
    forms::Color backColor = 0;
    forms::Color highlightColor = 0;
    forms::Color fontColor = 0;
    forms::Color fontHighlightColor = 0;
    std::string toolTipText;  // the copy of the container's text taken at the last entry
    std::string toolTipTitle;
    std::int32_t toolTipIcon = 0;
    std::int32_t toolTipType = 1;
    forms::Color toolTipBackColor = 0;
    forms::Color toolTipForeColor = 0;
    forms::Font font;
    std::int32_t buttonType = 0;
    std::int16_t mousePointer = 0;
    bool value = false;
    forms::Color maskColor = 0;
    bool useMaskColor = false;
    bool roundedBordersByTheme = false;
    bool rightToLeft = false;
    // The container-level tooltip text of the instance (what the windows set).
    std::string containerToolTipText;
};

// The values of a newly placed instance named `name`.
ButtonProperties InitialProperties(const std::string& name, const forms::Font& surfaceFont);

// Reads the stored values; `current` supplies the read defaults that are the instance's own
// (its tooltip text, font and enabled state as the window description set them).
ButtonProperties ReadButtonProperties(const forms::PropertyBag& bag,
                                      const ButtonProperties& current);

// Writes the values, leaving out those equal to their write defaults.
void WriteButtonProperties(forms::PropertyBag& bag, const ButtonProperties& p);

}  // namespace controls::button
