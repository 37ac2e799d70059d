// The button's properties in a property bag. The stored names are the ones saved window
// descriptions already hold, odd spellings included.

#include "controls/button/ButtonProperties.h"

#include "controls/button/ButtonColors.h"
#include "forms/Values.h"

namespace controls::button {
namespace {

// These defaults serve both reading and writing. A value equal to its default is left out of the
// bag, so changing one here also changes what existing descriptions without that entry load as.
constexpr std::int32_t kDefaultStyle = 3;
constexpr std::int32_t kDefaultNonThemeStyle = 5;
constexpr std::int32_t kDefaultMaskColor = 12632256;  // (192, 192, 192)

// The system colour is looked up at the moment of the read or write. A colour left out because it
// matched the system's therefore follows the colour scheme in force when it is next read.
std::int32_t Sys(int index) { return static_cast<std::int32_t>(GetSysColor(index)); }
std::int32_t AsLong(forms::Color c) { return static_cast<std::int32_t>(c); }
forms::Color AsColor(std::int32_t v) { return static_cast<forms::Color>(v); }

}  // namespace

// Sets what depends on the name, the surface or the system; the rest keeps the struct's
// initialisers. A new instance thus starts with style 0, whereas a bag without a Style entry reads
// as 3.
ButtonProperties InitialProperties(const std::string& name, const forms::Font& surfaceFont) {
    ButtonProperties p;
    p.caption = name;
    p.backColor = GetSysColor(COLOR_BTNFACE);
    p.highlightColor = GetSysColor(COLOR_HIGHLIGHT);
    p.fontColor = GetSysColor(COLOR_BTNTEXT);
    p.fontHighlightColor = GetSysColor(COLOR_BTNTEXT);
    p.font = surfaceFont;
    return p;
}

// Builds a fresh set of values, so nothing in `current` survives except through the three entries
// that name it as their read default. A missing entry resets its property instead of keeping the
// old value.
ButtonProperties ReadButtonProperties(const forms::PropertyBag& bag,
                                      const ButtonProperties& current) {
    ButtonProperties p;
    p.icon = bag.ReadPicture("Icon", forms::Picture());
    p.style = bag.ReadLong("Style", kDefaultStyle);
    p.caption = bag.ReadString("Caption", "");
    p.iconSize = bag.ReadInteger("IconSize", 16);
    p.captionAlign = bag.ReadLong("CaptionAlign", 0);
    p.iconAlign = bag.ReadLong("IconAlign", 1);
    p.nonThemeStyle = bag.ReadLong("iNonThemeStyle", kDefaultNonThemeStyle);
    p.enabled = bag.ReadBool("Enabled", current.enabled);
    p.showFocus = bag.ReadBool("ShowFocus", false);
    p.useCustomColors = bag.ReadBool("USeCustomColors", false);
    p.backColor = AsColor(bag.ReadLong("BackColor", Sys(COLOR_BTNFACE)));
    p.highlightColor = AsColor(bag.ReadLong("HighlightColor", Sys(COLOR_HIGHLIGHT)));
    p.fontColor = AsColor(bag.ReadLong("FontColor", Sys(COLOR_BTNTEXT)));
    p.fontHighlightColor = AsColor(bag.ReadLong("FontHighlightColor", Sys(COLOR_BTNTEXT)));
    // The same entry is read twice with different fallbacks. A stored "Save" fills both fields;
    // with no entry, the container's text becomes the instance's previous tooltip text and the
    // button's own copy becomes empty.
    p.containerToolTipText = bag.ReadString("ToolTipText", current.toolTipText);
    p.toolTipText = bag.ReadString("ToolTipText", "");
    p.toolTipTitle = bag.ReadString("Tooltiptitle", "");
    p.toolTipIcon = bag.ReadLong("ToolTipIcon", 0);
    p.toolTipType = bag.ReadLong("ToolTipType", 1);
    p.toolTipBackColor = AsColor(bag.ReadLong("ttBackColor", Sys(COLOR_INFOBK)));
    p.toolTipForeColor = AsColor(bag.ReadLong("ttForeColor", Sys(COLOR_INFOTEXT)));
    p.font = bag.ReadFont("Font", current.font);
    p.buttonType = bag.ReadLong("ButtonType", 0);
    p.value = bag.ReadBool("Value", false);
    p.useMaskColor = bag.ReadBool("UseMaskColor", false);
    p.maskColor = AsColor(bag.ReadLong("MaskColor", kDefaultMaskColor));
    p.mousePointer = bag.ReadInteger("MousePointer", 0);
    // The fallback is true although the struct starts at false. A new instance therefore differs
    // from the write default and gets an explicit entry, which keeps it false on the next load.
    p.roundedBordersByTheme = bag.ReadBool("RoundedBordersByTheme", true);
    // Any nonzero number counts as true, which covers the -1 that the writer stores.
    p.rightToLeft = bag.ReadLong("bRTLText", 0) != 0;
    return p;
}

// Entry names and defaults must stay in step with ReadButtonProperties, or a value left out here
// comes back as something else. The ToolTipText entry is taken from containerToolTipText; the
// toolTipText field itself is not stored.
void WriteButtonProperties(forms::PropertyBag& bag, const ButtonProperties& p) {
    bag.WritePicture("Icon", p.icon);
    bag.WriteLong("Style", p.style, kDefaultStyle);
    bag.WriteString("Caption", p.caption, "");
    bag.WriteInteger("IconSize", p.iconSize, 16);
    bag.WriteLong("IconAlign", p.iconAlign, 1);
    bag.WriteLong("CaptionAlign", p.captionAlign, 0);
    bag.WriteLong("iNonThemeStyle", p.nonThemeStyle, kDefaultNonThemeStyle);
    bag.WriteBool("Enabled", p.enabled, true);
    bag.WriteBool("ShowFocus", p.showFocus, false);
    bag.WriteBool("USeCustomColors", p.useCustomColors, false);
    bag.WriteLong("BackColor", AsLong(p.backColor), Sys(COLOR_BTNFACE));
    bag.WriteLong("HighlightColor", AsLong(p.highlightColor), Sys(COLOR_HIGHLIGHT));
    bag.WriteLong("FontColor", AsLong(p.fontColor), Sys(COLOR_BTNTEXT));
    bag.WriteLong("FontHighlightColor", AsLong(p.fontHighlightColor), Sys(COLOR_BTNTEXT));
    // These four and the font are always written.
    bag.SetText("ToolTipText", forms::Quote(p.containerToolTipText));
    // SetText is given finished text and no default to compare with, so strings are quoted and
    // numbers formatted here first.
    bag.SetText("ToolTipTitle", forms::Quote(p.toolTipTitle));
    bag.SetText("ToolTipIcon", std::to_string(p.toolTipIcon));
    bag.SetText("ToolTipType", std::to_string(p.toolTipType));
    bag.WriteLong("ttBackColor", AsLong(p.toolTipBackColor), Sys(COLOR_INFOBK));
    bag.WriteLong("ttForeColor", AsLong(p.toolTipForeColor), Sys(COLOR_INFOTEXT));
    bag.SetText("Font", forms::FormatFont(p.font.Description()));
    bag.WriteLong("ButtonType", p.buttonType, 0);
    bag.WriteBool("Value", p.value, false);
    bag.WriteLong("MaskColor", AsLong(p.maskColor), kDefaultMaskColor);
    bag.WriteBool("UseMaskColor", p.useMaskColor, false);
    bag.WriteInteger("MousePointer", p.mousePointer, 0);
    bag.WriteBool("RoundedBordersByTheme", p.roundedBordersByTheme, true);
    // True is stored as -1; false equals the default 0.
    bag.WriteLong("bRTLText", p.rightToLeft ? -1 : 0, 0);
}

}  // namespace controls::button
