/*
 * Draws the windowless label, image, shape and line into their container's DC and reads their
 * properties from text. Setters store a value, refit the pixel bounds where the size depends on
 * it, and in most cases call Invalidate; Draw later works from the bounds and fields alone.
 * ApplyProperty parses and range-checks a value, often writing the field directly, and passes keys
 * it does not know to Graphic::ApplyProperty. The small parsers at the top leave their target
 * untouched when the text is no good.
 */
#include "forms/Graphics.h"

#include <algorithm>

#include "forms/Gdi.h"
#include "forms/Screen.h"
#include "forms/Surface.h"
#include "forms/Values.h"

namespace forms {
namespace {

bool ParseColorInto(Color& out, std::string_view key, std::string_view value, std::string& error) {
    const auto v = ParseLong(value);
    if (!v) {
        return ValueError(error, "a colour", key, value);
    }
    out = static_cast<Color>(*v);
    return true;
}

// Both limits are allowed: with 0..5 the text 5 is stored, while 6 is refused with the wording "a
// number 0..5".
bool ParseIntInto(int& out, int low, int high, std::string_view key, std::string_view value,
                  std::string& error) {
    const auto v = ParseLong(value);
    if (!v || *v < low || *v > high) {
        return ValueError(error, "a number " + std::to_string(low) + ".." + std::to_string(high),
                          key, value);
    }
    out = *v;
    return true;
}

bool ParseBoolInto(bool& out, std::string_view key, std::string_view value, std::string& error) {
    const auto v = ParseBool(value);
    if (!v) {
        return ValueError(error, "True or False", key, value);
    }
    out = *v;
    return true;
}

}  // namespace

void Label::SetCaption(std::string_view text) {
    caption_ = std::string(text);
    // Fit runs before Invalidate, so the repaint is asked for with the new size in place.
    Fit();
    Invalidate();
}
void Label::SetFont(const forms::Font& font) {
    font_ = font;
    Fit();
    Invalidate();
}
void Label::SetForeColor(Color c) {
    foreColor_ = c;
    Invalidate();
}
void Label::SetBackColor(Color c) {
    backColor_ = c;
    Invalidate();
}
void Label::SetBackStyle(int style) {
    backStyle_ = style;
    Invalidate();
}
// Turning it off keeps the size last fitted, because Fit then returns at once.
void Label::SetAutoSize(bool on) {
    autoSize_ = on;
    Fit();
}
void Label::SetEnabled(bool on) {
    enabled_ = on;
    Invalidate();
}

void Label::SetPathEllipsis(bool on) {
    pathEllipsis_ = on;
    Invalidate();
}

// Path shortening works on one line only, so it replaces word wrapping. DT_NOPREFIX is not set, so
// an ampersand marks the next letter: "&Open" shows as Open with its O underlined.
UINT Label::TextFlags() const {
    const UINT align = alignment_ == 1 ? DT_RIGHT : alignment_ == 2 ? DT_CENTER : DT_LEFT;
    if (pathEllipsis_) {
        return align | DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_EXPANDTABS;
    }
    return align | DT_WORDBREAK | DT_EXPANDTABS;
}

// Measures the caption with DT_CALCRECT, which draws nothing, and resizes the bounds from a fixed
// top left corner. With WordWrap the width stays and the height follows the lines; without it both
// follow the text.
void Label::Fit() {
    if (!autoSize_) {
        return;
    }
    MemoryDc dc(CreateCompatibleDC(nullptr));
    // Declared after the DC, so it is destroyed first and the font is out of the DC before the DC
    // is deleted.
    SelectGuard font(dc.get(), font_.Handle());
    RECT r = PixelBounds();
    // 32767 stands for no limit on the width when the text does not wrap.
    RECT calc{0, 0, wordWrap_ ? r.right - r.left : 32767, 0};
    // An empty caption is measured as one space, which keeps the label one line high instead of
    // letting it collapse to nothing.
    const std::string text = caption_.empty() ? " " : caption_;
    DrawTextA(
        dc.get(), text.c_str(), static_cast<int>(text.size()), &calc,
        (wordWrap_ ? TextFlags() : TextFlags() & ~static_cast<UINT>(DT_WORDBREAK)) | DT_CALCRECT);
    // One pixel of frame on each side: unwrapped text of 80 x 13 gives a bordered label of 82 x
    // 15.
    const int edge = border_ ? 2 : 0;
    SetPixelBounds({r.left, r.top, r.left + (wordWrap_ ? r.right - r.left : calc.right + edge),
                    r.top + calc.bottom + edge});
}

void Label::Draw(HDC dc) {
    RECT r = PixelBounds();
    if (backStyle_ == 1) {
        GdiObject<HBRUSH> brush(CreateSolidBrush(TranslateColor(backColor_)));
        FillRect(dc, &r, brush.get());
    }
    if (border_) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The text area shrinks by the frame's one pixel, so text does not run over the border.
        InflateRect(&r, -1, -1);
    }
    SelectGuard font(dc, font_.Handle());
    // Text is drawn without a background of its own, so a label with BackStyle 0 lets the
    // container show between the letters.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled_ ? TranslateColor(foreColor_) : GetSysColor(COLOR_GRAYTEXT));
    if (fitCaption) {
        // Only the alignment is kept from TextFlags. DT_NOPREFIX makes ampersands count and show
        // as ordinary characters, as the text handed to fitCaption may contain them.
        const UINT flags = (TextFlags() & (DT_LEFT | DT_RIGHT | DT_CENTER)) | DT_SINGLELINE | DT_NOPREFIX;
        const LONG width = r.right - r.left;
        // The test measures with the same DC, font and flags as the drawing below, so a text that
        // passes also fits when drawn. At a width of 100 pixels a text of 100 fits and one of 101
        // does not.
        const std::string shown = fitCaption(caption_, [&](std::string_view text) {
            RECT calc{0, 0, 32767, 0};
            DrawTextA(dc, text.data(), static_cast<int>(text.size()), &calc, flags | DT_CALCRECT);
            return calc.right - calc.left <= width;
        });
        DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &r, flags);
    } else {
        DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r, TextFlags());
    }
    SetBkMode(dc, oldMode);
}

bool Label::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "Caption") {
        // Caption and Font go through their setters because they can change the size; the colours
        // and styles below are stored directly.
        SetCaption(Unquote(value));
        return true;
    }
    if (key == "Font") {
        FontDescription d;
        if (!ParseFont(value, d)) {
            return ValueError(error, "a font (\"Name\" size styles)", key, value);
        }
        SetFont(forms::Font(d));
        return true;
    }
    if (key == "ForeColor") {
        return ParseColorInto(foreColor_, key, value, error);
    }
    if (key == "BackColor") {
        return ParseColorInto(backColor_, key, value, error);
    }
    if (key == "BackStyle") {
        return ParseIntInto(backStyle_, 0, 1, key, value, error);
    }
    if (key == "Alignment") {
        return ParseIntInto(alignment_, 0, 2, key, value, error);
    }
    if (key == "BorderStyle") {
        int b = 0;
        if (!ParseIntInto(b, 0, 1, key, value, error)) {
            return false;
        }
        border_ = b == 1;
        return true;
    }
    if (key == "Enabled") {
        return ParseBoolInto(enabled_, key, value, error);
    }
    if (key == "WordWrap") {
        // The comma expression runs Fit only after a good parse and then yields true; after a bad
        // one the error result is returned and the size stays.
        return ParseBoolInto(wordWrap_, key, value, error) && (Fit(), true);
    }
    if (key == "AutoSize") {
        return ParseBoolInto(autoSize_, key, value, error) && (Fit(), true);
    }
    return Graphic::ApplyProperty(key, value, error);
}

void Image::SetPicture(const forms::Picture& picture) {
    picture_ = picture;
    // An empty picture leaves the bounds alone, so clearing an image does not shrink it to
    // nothing.
    if (!stretch_ && !picture_.IsEmpty()) {
        const RECT r = PixelBounds();
        SetPixelBounds(
            {r.left, r.top, r.left + picture_.WidthPixels(), r.top + picture_.HeightPixels()});
    }
    Invalidate();
}

void Image::SetStretch(bool on) {
    stretch_ = on;
    // Setting the same picture again redoes the sizing: turning Stretch off gives the image its
    // picture's size back, and turning it on keeps the present bounds.
    SetPicture(picture_);
}

void Image::Draw(HDC dc) {
    if (picture_.IsEmpty()) {
        return;
    }
    const RECT r = PixelBounds();
    // Unstretched, the picture is drawn at its own size from the top left corner, even if the
    // bounds have been changed since.
    const RECT dest = stretch_ ? r
                               : RECT{r.left, r.top, r.left + picture_.WidthPixels(),
                                      r.top + picture_.HeightPixels()};
    picture_.Render(dc, dest);
}

bool Image::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "Stretch") {
        // Stores the flag without resizing. Stretch therefore has to be applied before Picture if
        // the bounds already set are to survive.
        return ParseBoolInto(stretch_, key, value, error);
    }
    if (key == "Picture") {
        forms::Picture picture;
        if (!ParsePictureReference(value, picture)) {
            return ValueError(error, "Picture(\"RESOURCE\")", key, value);
        }
        SetPicture(picture);
        return true;
    }
    return Graphic::ApplyProperty(key, value, error);
}

void Shape::SetShape(int shape) {
    shape_ = shape;
    Invalidate();
}
void Shape::SetBorderColor(Color c) {
    borderColor_ = c;
    Invalidate();
}
void Shape::SetFillColor(Color c) {
    fillColor_ = c;
    Invalidate();
}
void Shape::SetFillStyle(int style) {
    fillStyle_ = style;
    Invalidate();
}
void Shape::SetBackColor(Color c) {
    backColor_ = c;
    Invalidate();
}
void Shape::SetBackStyle(int style) {
    backStyle_ = style;
    Invalidate();
}

void Shape::Draw(HDC dc) {
    RECT r = PixelBounds();
    if (shape_ == 1 || shape_ == 3 || shape_ == 5) {
        // Square kinds: the largest square centred in the bounds.
        const int side = std::min(r.right - r.left, r.bottom - r.top);
        // Bounds of 100 x 40 give a side of 40: left moves to 30, top stays at 0, and the square
        // covers (30, 0, 70, 40).
        r.left += (r.right - r.left - side) / 2;
        r.top += (r.bottom - r.top - side) / 2;
        r.right = r.left + side;
        r.bottom = r.top + side;
    }
    // Style 0 makes no pen and the stock NULL_PEN stands in. From 1 up, the style less one is the
    // GDI pen style: 1 gives PS_SOLID and 2 gives PS_DASH. GDI draws these dashes only at width 1;
    // a wider pen comes out solid.
    GdiObject<HPEN> pen(borderStyle_ == 0 ? nullptr
                                          : CreatePen(borderStyle_ - 1, borderWidth_,
                                                      TranslateColor(borderColor_)));
    HPEN usePen = pen ? pen.get() : static_cast<HPEN>(GetStockObject(NULL_PEN));
    const auto drawWith = [&](HBRUSH brush) {
        // The guards put the old pen and brush back before the owners outside delete theirs, as
        // GDI does not delete an object that is still selected.
        SelectGuard p(dc, usePen);
        SelectGuard b(dc, brush);
        // The corner ellipse measures a quarter of the shorter side: 80 x 40 gives 10.
        const int round = std::min(r.right - r.left, r.bottom - r.top) / 4;
        if (shape_ == 2 || shape_ == 3) {
            Ellipse(dc, r.left, r.top, r.right, r.bottom);
        } else if (shape_ >= 4) {
            RoundRect(dc, r.left, r.top, r.right, r.bottom, round, round);
        } else {
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
        }
    };
    // The opaque back colour is a pass of its own beneath the fill, so it shows through between
    // hatch lines or where there is no fill.
    if (backStyle_ == 1) {
        GdiObject<HBRUSH> back(CreateSolidBrush(TranslateColor(backColor_)));
        drawWith(back.get());
    }
    // Style 0 is a solid brush and 1 none at all. From 2 up, the style less two is the GDI hatch:
    // 2 gives HS_HORIZONTAL and 3 gives HS_VERTICAL.
    GdiObject<HBRUSH> fill(fillStyle_ == 0 ? CreateSolidBrush(TranslateColor(fillColor_))
                           : fillStyle_ >= 2
                               ? CreateHatchBrush(fillStyle_ - 2, TranslateColor(fillColor_))
                               : nullptr);
    // In opaque mode GDI would fill the gaps of hatches and dashed pens with the DC's background
    // colour and hide the first pass.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    drawWith(fill ? fill.get() : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    SetBkMode(dc, oldMode);
}

// The ranges here keep the pen and hatch arithmetic in Draw within GDI's own style numbers. The
// setters do not check, so their callers must pass values in range.
bool Shape::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "Shape") {
        return ParseIntInto(shape_, 0, 5, key, value, error);
    }
    if (key == "BorderColor") {
        return ParseColorInto(borderColor_, key, value, error);
    }
    if (key == "FillColor") {
        return ParseColorInto(fillColor_, key, value, error);
    }
    if (key == "BackColor") {
        return ParseColorInto(backColor_, key, value, error);
    }
    if (key == "FillStyle") {
        return ParseIntInto(fillStyle_, 0, 7, key, value, error);
    }
    if (key == "BackStyle") {
        return ParseIntInto(backStyle_, 0, 1, key, value, error);
    }
    if (key == "BorderWidth") {
        return ParseIntInto(borderWidth_, 1, 100, key, value, error);
    }
    if (key == "BorderStyle") {
        return ParseIntInto(borderStyle_, 0, 6, key, value, error);
    }
    return Graphic::ApplyProperty(key, value, error);
}

void LineControl::SetPoints(int x1, int y1, int x2, int y2) {
    from_ = {TwipsToPixelsX(x1), TwipsToPixelsY(y1)};
    to_ = {TwipsToPixelsX(x2), TwipsToPixelsY(y2)};
    UpdateBounds();
}

void LineControl::SetBorderColor(Color c) {
    borderColor_ = c;
    Invalidate();
}

// The ends may lie in either order, so the corners come from the smaller and larger coordinates.
// From (50, 10) to (20, 40) at width 1 the bounds are (20, 10, 51, 41). The added width also keeps
// a level or upright line from having empty bounds.
void LineControl::UpdateBounds() {
    SetPixelBounds({std::min(from_.x, to_.x), std::min(from_.y, to_.y),
                    std::max(from_.x, to_.x) + borderWidth_,
                    std::max(from_.y, to_.y) + borderWidth_});
}

void LineControl::Draw(HDC dc) {
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, borderWidth_, TranslateColor(borderColor_)));
    SelectGuard keep(dc, pen.get());
    MoveToEx(dc, from_.x, from_.y, nullptr);
    LineTo(dc, to_.x, to_.y);
}

bool LineControl::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "X1" || key == "Y1" || key == "X2" || key == "Y2") {
        const auto v = ParseLong(value);
        if (!v) {
            return ValueError(error, "a number of twips", key, value);
        }
        // Each key sets one coordinate, and its first letter picks the horizontal or vertical
        // conversion. The bounds are worked out again every time, so the four keys can come in any
        // order.
        LONG& field = key == "X1" ? from_.x : key == "Y1" ? from_.y : key == "X2" ? to_.x : to_.y;
        field = key[0] == 'X' ? TwipsToPixelsX(*v) : TwipsToPixelsY(*v);
        UpdateBounds();
        return true;
    }
    if (key == "BorderColor") {
        return ParseColorInto(borderColor_, key, value, error);
    }
    if (key == "BorderWidth") {
        return ParseIntInto(borderWidth_, 1, 100, key, value, error);
    }
    return Graphic::ApplyProperty(key, value, error);
}

}  // namespace forms
