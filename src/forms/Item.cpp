/*
 * Converts between the pixel rectangle a derived class supplies and the twips its callers use, and
 * turns property text into setter calls. The geometry setters all go through Move, which reads
 * PixelBounds and writes SetPixelBounds. SetProperty handles the shared keys first and hands the
 * rest to the virtual ApplyProperty, whose base version reports the key as unknown.
 */
#include "forms/Item.h"

#include "forms/Screen.h"
#include "forms/Values.h"

namespace forms {

void Item::SetIdentity(std::string name, int index) {
    name_ = std::move(name);
    index_ = index;
}

int Item::Left() const { return PixelsToTwipsX(PixelBounds().left); }
int Item::Top() const { return PixelsToTwipsY(PixelBounds().top); }
int Item::Width() const {
    const RECT r = PixelBounds();
    return PixelsToTwipsX(r.right - r.left);
}
int Item::Height() const {
    const RECT r = PixelBounds();
    return PixelsToTwipsY(r.bottom - r.top);
}

void Item::SetLeft(int v) { Move(v, Top()); }
void Item::SetTop(int v) { Move(Left(), v); }
void Item::SetWidth(int v) { Move(Left(), Top(), v); }
void Item::SetHeight(int v) { Move(Left(), Top(), Width(), v); }

// An omitted width or height keeps the old pixel size, and a negative one counts as 0. At 15 twips
// to a pixel, moving a rectangle with left 10 and right 110 to left 300 gives left 20 and right
// 120.
void Item::Move(int left, int top, std::optional<int> width, std::optional<int> height) {
    const RECT old = PixelBounds();
    RECT r;
    r.left = TwipsToPixelsX(left);
    r.top = TwipsToPixelsY(top);
    r.right = r.left + (width ? TwipsToPixelsX(*width < 0 ? 0 : *width) : old.right - old.left);
    r.bottom = r.top + (height ? TwipsToPixelsY(*height < 0 ? 0 : *height) : old.bottom - old.top);
    SetPixelBounds(r);
}

namespace {

bool IsGeometryKey(std::string_view key) {
    return key == "Left" || key == "Top" || key == "Width" || key == "Height";
}

}  // namespace

bool Item::SetGeometryProperty(std::string_view key, std::string_view value, std::string& error) {
    const auto v = ParseLong(value);
    if (!v) {
        return ValueError(error, "a whole number of twips", key, value);
    }
    if (key == "Left") {
        SetLeft(*v);
    } else if (key == "Top") {
        SetTop(*v);
    } else if (key == "Width") {
        SetWidth(*v);
    } else {
        // IsGeometryKey let the key through, so the one name left here is Height.
        SetHeight(*v);
    }
    return true;
}

bool Item::SetProperty(std::string_view key, std::string_view value, std::string& error) {
    if (IsGeometryKey(key)) {
        return SetGeometryProperty(key, value, error);
    }
    if (key == "Visible") {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        SetVisible(*v);
        return true;
    }
    if (key == "Tag") {
        SetTag(Unquote(value));
        return true;
    }
    if (key == "ToolTipText") {
        SetToolTipText(Unquote(value));
        // The hook gets the text as the description had it, before Unquote.
        KeepExtenderValue(key, value);
        return true;
    }
    if (key == "TabIndex" || key == "Align") {
        const auto v = ParseLong(value);
        // Align is cast to its enum below, so a number outside 0 to 4 is refused first.
        if (!v || (key == "Align" && (*v < 0 || *v > 4))) {
            return ValueError(error, "a number", key, value);
        }
        if (key == "TabIndex") {
            SetTabIndex(*v);
        } else {
            SetAlign(static_cast<forms::Align>(*v));
        }
        return true;
    }
    return ApplyProperty(key, value, error);
}

bool Item::ApplyProperty(std::string_view key, std::string_view, std::string& error) {
    error = "unknown property '" + std::string(key) + "' for " + std::string(TypeName());
    return false;
}

}  // namespace forms
