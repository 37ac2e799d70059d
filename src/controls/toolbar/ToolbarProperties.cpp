/*
 * Moves the toolbar's settings and its buttons between memory and a property bag, and supplies the
 * values of a new control and of the look presets. Reader and writer both take their control-wide
 * defaults from a default-constructed ToolbarProperties, so those agree from one place. Buttons
 * lie flat in the same bag under numbered keys, and Button_Count tells the reader how many to ask
 * for. Key strings and per-button defaults are spelled out in both halves and have to change
 * together.
 */
#include "controls/toolbar/ToolbarProperties.h"

#include <algorithm>
#include <string>

namespace controls::toolbar {
namespace {

// Button 2 with "ButtonCaption" gives "ButtonCaption2"; numbering starts at 1, like the list's
// own.
std::string Key(const char* name, std::int32_t i) { return name + std::to_string(i); }

// The bag holds colours as signed 32-bit numbers. The default back colour 0x8000000F travels as
// -2147483633 and the cast back restores the same bits.
forms::Color ReadColor(const forms::PropertyBag& bag, const char* key, forms::Color d) {
    return static_cast<forms::Color>(bag.ReadLong(key, static_cast<std::int32_t>(d)));
}

// Value and default go through the same cast, so equal colours reach the bag as equal numbers.
void WriteColor(forms::PropertyBag& bag, const char* key, forms::Color v, forms::Color d) {
    bag.WriteLong(key, static_cast<std::int32_t>(v), static_cast<std::int32_t>(d));
}

// Rebuilds the list and then fills each button from its numbered keys. The loop runs to the list's
// own count rather than the argument, so the indexing follows whatever size Reset gave.
void ReadButtons(const forms::PropertyBag& bag, std::int32_t count, ButtonList& buttons) {
    buttons.Reset(count);
    for (std::int32_t i = 1; i <= buttons.Count(); ++i) {
        ToolbarButton& b = buttons[i];
        // The defaults from here on must match those in WriteButtons: a button whose key is absent
        // takes them, for example caption "B" and alignment 4.
        b.Caption = bag.ReadString(Key("ButtonCaption", i), "B");
        b.Icon = bag.ReadPicture(Key("ButtonIcon", i), {});
        b.ToolTipText = bag.ReadString(Key("ButtonToolTipText", i), "");
        b.ToolTipIcon = bag.ReadLong(Key("ButtonToolTipIcon", i), 0);
        b.Enabled = bag.ReadBool(Key("ButtonEnabled", i), true);
        b.Pressed = bag.ReadBool(Key("ButtonPressed", i), false);
        b.IconAllignment = bag.ReadLong(Key("ButtonIconAllignment", i), 4);
        // This key has an underscore and the one above a double l; stored values are found only
        // under these exact spellings.
        b.Type = bag.ReadLong(Key("Button_Type", i), 0);
    }
}

// Mirror of ReadButtons: the same keys, numbers and defaults. Position fields are left out, since
// they are not part of the stored state.
void WriteButtons(forms::PropertyBag& bag, const ButtonList& buttons) {
    for (std::int32_t i = 1; i <= buttons.Count(); ++i) {
        const ToolbarButton& b = buttons[i];
        bag.WriteString(Key("ButtonCaption", i), b.Caption, "B");
        bag.WritePicture(Key("ButtonIcon", i), b.Icon);
        bag.WriteString(Key("ButtonToolTipText", i), b.ToolTipText, "");
        bag.WriteLong(Key("ButtonToolTipIcon", i), b.ToolTipIcon, 0);
        bag.WriteBool(Key("ButtonEnabled", i), b.Enabled, true);
        bag.WriteBool(Key("ButtonPressed", i), b.Pressed, false);
        bag.WriteLong(Key("ButtonIconAllignment", i), b.IconAllignment, 4);
        bag.WriteLong(Key("Button_Type", i), b.Type, 0);
    }
}

}  // namespace

ToolbarProperties NewControlProperties(const forms::Font& ambientFont) {
    ToolbarProperties p;
    p.Font = ambientFont.Clone();
    // Differs from the struct default of 2, so WriteToolbar passes 0 with default 2 and the two
    // stay distinct. ToolbarTip draws a balloon for both.
    p.TooTipStyle = 0;
    return p;
}

// Changes only look fields and leaves ButtonsMode itself to the caller. A mode out of range
// returns before the first assignment, so no half-applied preset can result.
void ApplyButtonsModePreset(ToolbarProperties& p, std::int32_t mode) {
    if (mode < 0 || mode > 6) {
        return;
    }
    p.BackColor = kDefaultBack;
    p.BorderStyle = (mode == 2 || mode == 3 || mode == 6) ? 1 : 0;
    p.BackGradient = 0;
    // Modes 5 and 6 get gradient 3, the others 0. Mode 6, for instance, ends with border 1 and
    // gradient 3, mode 2 with border 1 and gradient 0.
    p.ButtonsGradient = mode >= 5 ? 3 : 0;
    // Modes 0 to 3 match no branch and keep the hover and button colours they find; mode 4
    // replaces the hover colour alone.
    if (mode == 4) {
        p.HoverColor = 0xFF8080u;
    } else if (mode == 5) {
        p.ButtonsBackColor = 0xE1F2F2u;
        p.ButtonsGradientCol = kWhite;
        p.HoverColor = 0x80C0FFu;
    } else if (mode == 6) {
        p.ButtonsBackColor = 0x80000004u;
        p.ButtonsGradientCol = kDefaultBack;
        p.HoverColor = 0x800000u;
    }
}

void ReadToolbar(const forms::PropertyBag& bag, const forms::Font& ambientFont,
                 ToolbarProperties& p, ButtonList& buttons, std::int32_t& storedIndex) {
    const ToolbarProperties d;
    p.Appearance = bag.ReadInteger("Appearance", d.Appearance);
    p.BackColor = ReadColor(bag, "BackColor", d.BackColor);
    p.BorderStyle = bag.ReadInteger("BorderStyle", d.BorderStyle);
    p.Enabled = bag.ReadBool("Enabled", d.Enabled);
    p.ForeColor = ReadColor(bag, "ForeColor", d.ForeColor);
    // Limited before the list is sized: a stored 0 or -5 becomes 1, and 10000 becomes 4096.
    const std::int32_t count = std::clamp(bag.ReadLong("Button_Count", 1), 1, kMaxButtons);
    storedIndex = bag.ReadLong("Button_Index", 1);
    p.ButtonsWidth = bag.ReadLong("ButtonsWidth", d.ButtonsWidth);
    p.ButtonsHeight = bag.ReadLong("ButtonsHeight", d.ButtonsHeight);
    p.ButtonsPerRow = bag.ReadLong("ButtonsPerRow", d.ButtonsPerRow);
    p.HoverColor = ReadColor(bag, "HoverColor", d.HoverColor);
    p.TooTipStyle = bag.ReadLong("TooTipStyle", d.TooTipStyle);
    p.ToolTipBackCol = ReadColor(bag, "ToolTipBackCol", d.ToolTipBackCol);
    p.ToolTipForeCol = ReadColor(bag, "ToolTipForeCol", d.ToolTipForeCol);
    p.BackGradient = bag.ReadLong("BackGradient", d.BackGradient);
    p.BackGradientCol = ReadColor(bag, "BackGradientCol", d.BackGradientCol);
    // The mode is read as a plain number without applying its preset. The fields a preset sets
    // have keys of their own, so a colour changed after choosing the mode survives loading.
    p.ButtonsMode = bag.ReadLong("ButtonsMode", d.ButtonsMode);
    p.ButtonsSeperatorWidth = bag.ReadLong("ButtonsSeperatorWidth", d.ButtonsSeperatorWidth);
    p.ShowSeperator = bag.ReadBool("ShowSeperator", d.ShowSeperator);
    p.ButtonsBackColor = ReadColor(bag, "ButtonsBackColor", d.ButtonsBackColor);
    p.ButtonsGradientCol = ReadColor(bag, "ButtonsGradientCol", d.ButtonsGradientCol);
    p.ButtonsGradient = bag.ReadLong("ButtonsGradient", d.ButtonsGradient);
    p.ButtonsPerRow_Chev = bag.ReadLong("ButtonsPerRow_Chev", d.ButtonsPerRow_Chev);
    p.ShowChevron = bag.ReadBool("ShowChevron", d.ShowChevron);
    // Without a stored font the control takes the ambient one.
    p.Font = bag.ReadFont("Font", ambientFont);
    p.BackGround = bag.ReadPicture("BackGround", {});
    ReadButtons(bag, count, buttons);
}

// Writes in a different order from ReadToolbar, which does no harm as values are looked up by key.
// A new property needs a line in both, with the same key and default.
void WriteToolbar(forms::PropertyBag& bag, const ToolbarProperties& p, const ButtonList& buttons,
                  std::int32_t buttonIndex) {
    const ToolbarProperties d;
    bag.WriteInteger("Appearance", p.Appearance, d.Appearance);
    WriteColor(bag, "BackColor", p.BackColor, d.BackColor);
    bag.WriteInteger("BorderStyle", p.BorderStyle, d.BorderStyle);
    bag.WriteBool("Enabled", p.Enabled, d.Enabled);
    bag.WriteFont("Font", p.Font, forms::FontDescription{});
    WriteColor(bag, "ForeColor", p.ForeColor, d.ForeColor);
    // Has to equal the number of buttons WriteButtons stores, as the reader asks for no keys
    // beyond it.
    bag.WriteLong("Button_Count", buttons.Count(), 1);
    bag.WriteLong("Button_Index", buttonIndex, 1);
    bag.WritePicture("BackGround", p.BackGround);
    bag.WriteLong("ButtonsWidth", p.ButtonsWidth, d.ButtonsWidth);
    bag.WriteLong("ButtonsHeight", p.ButtonsHeight, d.ButtonsHeight);
    bag.WriteLong("ButtonsPerRow", p.ButtonsPerRow, d.ButtonsPerRow);
    WriteColor(bag, "HoverColor", p.HoverColor, d.HoverColor);
    bag.WriteLong("TooTipStyle", p.TooTipStyle, d.TooTipStyle);
    WriteColor(bag, "ToolTipBackCol", p.ToolTipBackCol, d.ToolTipBackCol);
    WriteColor(bag, "ToolTipForeCol", p.ToolTipForeCol, d.ToolTipForeCol);
    bag.WriteLong("BackGradient", p.BackGradient, d.BackGradient);
    WriteColor(bag, "BackGradientCol", p.BackGradientCol, d.BackGradientCol);
    bag.WriteLong("ButtonsMode", p.ButtonsMode, d.ButtonsMode);
    bag.WriteLong("ButtonsSeperatorWidth", p.ButtonsSeperatorWidth, d.ButtonsSeperatorWidth);
    bag.WriteBool("ShowSeperator", p.ShowSeperator, d.ShowSeperator);
    WriteColor(bag, "ButtonsBackColor", p.ButtonsBackColor, d.ButtonsBackColor);
    WriteColor(bag, "ButtonsGradientCol", p.ButtonsGradientCol, d.ButtonsGradientCol);
    bag.WriteLong("ButtonsGradient", p.ButtonsGradient, d.ButtonsGradient);
    bag.WriteLong("ButtonsPerRow_Chev", p.ButtonsPerRow_Chev, d.ButtonsPerRow_Chev);
    bag.WriteBool("ShowChevron", p.ShowChevron, d.ShowChevron);
    WriteButtons(bag, buttons);
}

}  // namespace controls::toolbar
