// GetButtonValue and SetButtonValue: a button's fields by number, converted from and to the
// loosely typed value the host passes.

#include <cstdlib>
#include <string>

#include "base/RuntimeError.h"
#include "controls/toolbar/VoToolBar.h"

namespace controls {
namespace {

using Value = VoToolBar::ButtonValue;

[[noreturn]] void TypeMismatch() { throw base::RuntimeError(13, "", "Type mismatch"); }

bool EqualsNoCase(const std::string& a, const char* b) { return _stricmp(a.c_str(), b) == 0; }

// Accepts a number, a boolean, decimal text or the empty value, which counts as 0; a picture
// raises the type mismatch.
std::int32_t ToLong(const Value& v) {
    if (const auto* n = std::get_if<std::int32_t>(&v)) {
        return *n;
    }
    if (const auto* b = std::get_if<bool>(&v)) {
        // True converts to -1, as in Visual Basic.
        return *b ? -1 : 0;
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        char* end = nullptr;
        const long n = std::strtol(s->c_str(), &end, 10);
        // The whole text must be a number: "12" gives 12, while "12px" stops at the p and raises.
        // Empty text needs its own test, since strtol would end on the terminator and return 0.
        if (s->empty() || *end != '\0') {
            TypeMismatch();
        }
        return static_cast<std::int32_t>(n);
    }
    if (std::holds_alternative<std::monostate>(v)) {
        return 0;
    }
    TypeMismatch();
}

// The words True and False are tried first in any letter case, and the rest goes through ToLong:
// "0" is false, "5" is true and "yes" raises a type mismatch.
bool ToBool(const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (EqualsNoCase(*s, "True")) {
            return true;
        }
        if (EqualsNoCase(*s, "False")) {
            return false;
        }
    }
    if (const auto* b = std::get_if<bool>(&v)) {
        return *b;
    }
    return ToLong(v) != 0;
}

std::string ToText(const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) {
        return *s;
    }
    if (const auto* b = std::get_if<bool>(&v)) {
        // Gives the same words that ToBool reads back.
        return *b ? "True" : "False";
    }
    if (const auto* n = std::get_if<std::int32_t>(&v)) {
        return std::to_string(*n);
    }
    if (std::holds_alternative<std::monostate>(v)) {
        return {};
    }
    TypeMismatch();
}

// Text, numbers and booleans are not converted; the empty value yields an empty picture and so
// clears an icon.
forms::Picture ToPicture(const Value& v) {
    if (const auto* p = std::get_if<forms::Picture>(&v)) {
        return *p;
    }
    if (std::holds_alternative<std::monostate>(v)) {
        return {};
    }
    TypeMismatch();
}

}  // namespace

// Unlike the per-button properties, this takes its own index and raises an error when it names no
// button. The numbers match those in SetButtonValue, so both switches must change together.
VoToolBar::ButtonValue VoToolBar::GetButtonValue(std::int32_t buttonIndex,
                                                 std::int32_t propertyId) const {
    if (!buttons_.Contains(buttonIndex)) {
        toolbar::RaiseSubscriptOutOfRange();
    }
    const toolbar::ToolbarButton& b = buttons_[buttonIndex];
    switch (propertyId) {
        case 0:
            return b.Type;
        case 1:
            return b.Caption;
        case 2:
            return b.Enabled;
        case 3:
            return b.Icon;
        case 4:
            return b.IconAllignment;
        case 5:
            return b.Pressed;
        case 6:
            return b.ToolTipText;
        case 7:
            return b.ToolTipIcon;
        default:
            // An unknown number yields the empty value and raises no error.
            return std::monostate{};
    }
}

void VoToolBar::SetButtonValue(std::int32_t buttonIndex, std::int32_t propertyId,
                               const ButtonValue& value) {
    if (!buttons_.Contains(buttonIndex)) {
        toolbar::RaiseSubscriptOutOfRange();
    }
    toolbar::ToolbarButton& b = buttons_[buttonIndex];
    switch (propertyId) {
        case 0:
            // Each conversion runs before its field is assigned, so a value that cannot be
            // converted raises and leaves the button as it was.
            b.Type = ToLong(value);
            LayOut();
            // Returns without the Redraw below because LayOut ends with one.
            return;
        case 1:
            b.Caption = ToText(value);
            break;
        case 2:
            b.Enabled = ToBool(value);
            break;
        case 3:
            b.Icon = ToPicture(value);
            break;
        case 4:
            b.IconAllignment = ToLong(value);
            break;
        case 5:
            b.Pressed = ToBool(value);
            break;
        case 6:
            b.ToolTipText = ToText(value);
            break;
        case 7:
            b.ToolTipIcon = ToLong(value);
            break;
        // An unknown number changes no field, though the repaint still follows.
        default:
            break;
    }
    Redraw();
}

}  // namespace controls
