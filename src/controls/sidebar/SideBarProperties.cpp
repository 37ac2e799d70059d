// The side bar's stored properties and their keys.

#include "controls/sidebar/SideBarProperties.h"

#include <string>

namespace controls::sidebar {
namespace {

// Ties each property's bag key to its struct field through tables of member pointers, so that
// reading, writing and lookup by name work from one list of colours. ForEachColor walks the tables
// and hands a callback the key, the field and its default; ReadSideBarProperties,
// WriteSideBarProperties and ColorField differ, for colours, only in that callback. Colour
// defaults come from a default-constructed SideBarProperties, while those of the numbers and
// switches are literals in the read and write calls. Button pictures go by slot number, with their
// own table of names.
struct ColorKey {
    const char* name;
    forms::Color SideBarProperties::*field;
    forms::Color ColorFamily::*member;
};

// The plain colours, then each family's, in the component's order.
constexpr ColorKey kPlainColors[] = {
    {"BackColor", &SideBarProperties::BackColor, nullptr},
    {"BorderColor", &SideBarProperties::BorderColor, nullptr},
    {"DetailsForeColor", &SideBarProperties::DetailsForeColor, nullptr},
    {"GradientBackColor", &SideBarProperties::GradientBackColor, nullptr},
    {"GradientNormalHeaderBackColor", &SideBarProperties::GradientNormalHeaderBackColor, nullptr},
    {"GradientNormalItemBackColor", &SideBarProperties::GradientNormalItemBackColor, nullptr},
    {"GradientSpecialHeaderBackColor", &SideBarProperties::GradientSpecialHeaderBackColor, nullptr},
    {"GradientSpecialItemBackColor", &SideBarProperties::GradientSpecialItemBackColor, nullptr},
};

// The key is built as "Normal" or "Special" plus the suffix: "ItemForeColor" stands for both
// NormalItemForeColor and SpecialItemForeColor.
struct FamilyKey {
    const char* suffix;
    forms::Color ColorFamily::*member;
};

// Each row yields two properties, one per family, so a colour added to ColorFamily needs a single
// row here to be read, written and found by name.
constexpr FamilyKey kFamilyColors[] = {
    {"ArrowDownColor", &ColorFamily::ArrowDownColor},
    {"ArrowHoverColor", &ColorFamily::ArrowHoverColor},
    {"ArrowUpColor", &ColorFamily::ArrowUpColor},
    {"ButtonBackColor", &ColorFamily::ButtonBackColor},
    {"ButtonDownColor", &ColorFamily::ButtonDownColor},
    {"ButtonHoverColor", &ColorFamily::ButtonHoverColor},
    {"ButtonUpColor", &ColorFamily::ButtonUpColor},
    {"HeaderBackColor", &ColorFamily::HeaderBackColor},
    {"HeaderForeColor", &ColorFamily::HeaderForeColor},
    {"HeaderHoverColor", &ColorFamily::HeaderHoverColor},
    {"ItemBackColor", &ColorFamily::ItemBackColor},
    {"ItemBorderColor", &ColorFamily::ItemBorderColor},
    {"ItemForeColor", &ColorFamily::ItemForeColor},
    {"ItemHoverColor", &ColorFamily::ItemHoverColor},
};

// The position is the slot number, so the order has to stay that of ButtonPictures: index 4 is
// SpecialButtonPictureHover. A bound larger than the list of names would leave null pointers at
// the end.
constexpr const char* kPictureNames[kButtonPictureSlots] = {
    "NormalButtonPictureUp",  "NormalButtonPictureHover",  "NormalButtonPictureDown",
    "SpecialButtonPictureUp", "SpecialButtonPictureHover", "SpecialButtonPictureDown"};

// Equality is derived from the ordering: two names are the same when neither sorts before the
// other.
bool SameName(std::string_view a, std::string_view b) {
    return !forms::CaseInsensitiveLess{}(a, b) && !forms::CaseInsensitiveLess{}(b, a);
}

// Calls f(name, field pointer in p, default) for every colour property.
template <class F>
void ForEachColor(SideBarProperties& p, F f) {
    // A fresh object carries the header's initial values, which keeps the colour defaults in one
    // place.
    const SideBarProperties defaults;
    for (const ColorKey& k : kPlainColors) {
        f(std::string(k.name), p.*(k.field), defaults.*(k.field));
    }
    // False comes first, so the whole Normal family is visited before the Special one.
    for (const bool special : {false, true}) {
        ColorFamily& fam = special ? p.Special : p.Normal;
        const ColorFamily& def = special ? defaults.Special : defaults.Normal;
        for (const FamilyKey& k : kFamilyColors) {
            f(std::string(special ? "Special" : "Normal") + k.suffix, fam.*(k.member),
              def.*(k.member));
        }
    }
}

}  // namespace

// Designated initializers must follow the order in which ColorFamily declares its fields. A field
// left out here would compile and take the 0 of its declaration.
ColorFamily NormalDefaults() {
    return {.ArrowDownColor = 0xC65D21,
            .ArrowHoverColor = 0xC65D21,
            .ArrowUpColor = 0xFF8E42,
            .ButtonBackColor = 0xFFFFFF,
            .ButtonDownColor = 0xF0CDC0,
            .ButtonHoverColor = 0xF09D90,
            .ButtonUpColor = 0xF0CDC0,
            .HeaderBackColor = 0xFFFFFF,
            .HeaderForeColor = 0xC65D21,
            .HeaderHoverColor = 0xFF8E42,
            .ItemBackColor = 0xF7DFD6,
            .ItemBorderColor = 0xFFFFFF,
            .ItemForeColor = 0xC65D21,
            .ItemHoverColor = 0xFF8E42};
}

// Differs from the normal family in the arrow and button colours and in the header's back and fore
// colours; the header hover colour and the four item colours are the same in both.
ColorFamily SpecialDefaults() {
    return {.ArrowDownColor = 0xFF8E42,
            .ArrowHoverColor = 0xFFFFFF,
            .ArrowUpColor = 0xFFFFFF,
            .ButtonBackColor = 0xBC5215,
            .ButtonDownColor = 0xB24801,
            .ButtonHoverColor = 0xC6AD71,
            .ButtonUpColor = 0xC67D41,
            .HeaderBackColor = 0xBC5215,
            .HeaderForeColor = 0xFFFFFF,
            .HeaderHoverColor = 0xFF8E42,
            .ItemBackColor = 0xF7DFD6,
            .ItemBorderColor = 0xFFFFFF,
            .ItemForeColor = 0xC65D21,
            .ItemHoverColor = 0xFF8E42};
}

// A single empty slot among the six makes this false, whichever family it belongs to.
bool SideBarProperties::AllButtonPicturesSet() const {
    for (const forms::Picture& p : ButtonPictures) {
        if (p.IsEmpty()) {
            return false;
        }
    }
    return true;
}

// The result points into `p`, so it lets the caller change the colour in place and is valid only
// as long as `p` is.
forms::Color* ColorField(SideBarProperties& p, std::string_view name) {
    forms::Color* found = nullptr;
    ForEachColor(p, [&](const std::string& n, forms::Color& field, forms::Color) {
        // The walk cannot be stopped early, so `found` guards against later matches and the
        // remaining names are just passed over.
        if (!found && SameName(n, name)) {
            found = &field;
        }
    });
    return found;
}

int ButtonPictureSlot(std::string_view name) {
    for (int i = 0; i < kButtonPictureSlots; ++i) {
        if (SameName(kPictureNames[i], name)) {
            return i;
        }
    }
    return -1;
}

// A slot outside 0 to 5, such as the -1 of ButtonPictureSlot, gives an empty view instead of an
// access past the table.
std::string_view ButtonPictureName(int slot) {
    return slot >= 0 && slot < kButtonPictureSlots ? kPictureNames[slot] : "";
}

SideBarProperties ReadSideBarProperties(const forms::PropertyBag& bag) {
    SideBarProperties p;
    // The second argument is the value for a missing key. It has to agree with the default
    // WriteSideBarProperties passes for the same key and with the header's initial value, so
    // change all three together.
    p.Animation = bag.ReadLong("Animation", 2);
    ForEachColor(p, [&](const std::string& n, forms::Color& field, forms::Color def) {
        // The bag holds signed 32-bit numbers, so colours are cast on the way in and cast back the
        // same way when written.
        field = static_cast<forms::Color>(bag.ReadLong(n, static_cast<std::int32_t>(def)));
    });
    p.GradientSwap = bag.ReadBool("GradientSwap", false);
    p.HeaderHeight = bag.ReadLong("HeaderHeight", 0);
    p.Locked = bag.ReadBool("Locked", false);
    p.OpenOneGroupOnly = bag.ReadBool("OpenOneGroupOnly", false);
    p.ShowBorder = bag.ReadBool("ShowBorder", false);
    p.SoundGroupClicked = bag.ReadBool("SoundGroupClicked", false);
    p.SoundItemClicked = bag.ReadBool("SoundItemClicked", false);
    p.UseAlphaBlend = bag.ReadBool("UseAlphaBlend", true);
    p.UseWindowTheme = bag.ReadBool("UseWindowTheme", true);
    for (int i = 0; i < kButtonPictureSlots; ++i) {
        p.ButtonPictures[i] = bag.ReadPicture(kPictureNames[i], forms::Picture{});
    }
    return p;
}

void WriteSideBarProperties(forms::PropertyBag& bag, const SideBarProperties& props,
                            const forms::Font& font) {
    // ForEachColor hands out mutable fields and so needs a non-const object; the copy leaves the
    // caller's properties untouched.
    SideBarProperties p = props;
    bag.WriteLong("Animation", p.Animation, 2);
    // The font has no write default: it is always stored.
    forms::FontDescription none;
    none.name.clear();
    bag.WriteFont("Font", font, none);
    ForEachColor(p, [&](const std::string& n, forms::Color& field, forms::Color def) {
        bag.WriteLong(n, static_cast<std::int32_t>(field), static_cast<std::int32_t>(def));
    });
    bag.WriteBool("GradientSwap", p.GradientSwap, false);
    bag.WriteLong("HeaderHeight", p.HeaderHeight, 0);
    bag.WriteBool("Locked", p.Locked, false);
    bag.WriteBool("OpenOneGroupOnly", p.OpenOneGroupOnly, false);
    bag.WriteBool("ShowBorder", p.ShowBorder, false);
    bag.WriteBool("SoundGroupClicked", p.SoundGroupClicked, false);
    bag.WriteBool("SoundItemClicked", p.SoundItemClicked, false);
    bag.WriteBool("UseAlphaBlend", p.UseAlphaBlend, true);
    bag.WriteBool("UseWindowTheme", p.UseWindowTheme, true);
    // The same name table serves both directions, so a picture is stored under the key it is later
    // read from.
    for (int i = 0; i < kButtonPictureSlots; ++i) {
        bag.WritePicture(kPictureNames[i], p.ButtonPictures[i]);
    }
}

}  // namespace controls::sidebar
