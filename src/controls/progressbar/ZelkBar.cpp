// The progress bar's life cycle, stored properties and drawing entry points.

#include "controls/progressbar/ZelkBar.h"

#include <memory>

#include "controls/progressbar/BarPaint.h"
#include "forms/ControlTypes.h"

namespace controls {
namespace {

// The system highlight colour, as stored in window descriptions.
constexpr std::int32_t kDefaultColor = static_cast<std::int32_t>(0x8000000Du);

// Holds the bar's properties and redraws the whole strip from them. A draw goes to the buffer when
// there is one and is then copied to the control's surface; without a buffer it goes straight to
// that surface. Both property entry points run Initialize first, which makes the buffer and draws
// once, and then set the window's shape. Of the property setters, SetShowText and SetValue draw at
// once, while the others only store the value and report the change, so their effect waits for the
// next draw.
forms::FontDescription BarFont() {
    forms::FontDescription d;
    d.name = "Tahoma";
    d.size = 8;
    return d;
}

}  // namespace

ZelkBar::ZelkBar() : font_(BarFont()) {
    color_ = forms::TranslateColor(forms::SystemColor(COLOR_HIGHLIGHT));
    Surface().SetAutoRedraw(true);
}

ZelkBar::~ZelkBar() { buffer_.Destroy(); }

void ZelkBar::Register() {
    forms::RegisterControlType("ZelkBar", [] { return std::make_unique<ZelkBar>(); });
}

// The window-dependent part of a new bar: white ground, the buffer and a first draw.
void ZelkBar::Initialize() {
    if (initialized_) {
        return;
    }
    initialized_ = true;
    Surface().SetBackColor(RGB(255, 255, 255));
    // Comes before the draw, because it decides which DC hDC() returns.
    SethDC();
    // Replaces a window given through SetDrawnWindow before this point.
    drawnWindow_ = Hwnd();
    DrawProgressBar();
}

void ZelkBar::InitProperties() {
    Initialize();
    ApplyRegion();
}

void ZelkBar::ReadProperties(const forms::PropertyBag& bag) {
    Initialize();
    SetColor(static_cast<forms::Color>(bag.ReadLong("Color", kDefaultColor)));
    SetMax(bag.ReadLong("Max", 100));
    SetMin(bag.ReadLong("Min", 0));
    SetOrientation(bag.ReadLong("Orientation", 0));
    SetScrolling(bag.ReadLong("Scrolling", 0));
    SetShowText(bag.ReadBool("ShowText", false));
    // Kept after the other setters because it draws: a colour, range or look set later would stay
    // unseen until another draw. SetShowText has drawn already, but with the previous value.
    SetValue(bag.ReadLong("Value", 0));
    ApplyRegion();
}

void ZelkBar::WriteProperties(forms::PropertyBag& bag) const {
    // The colour is held as RGB, so a system colour is written as the RGB it had when set. The
    // defaults here repeat those in ReadProperties and have to change together with them.
    bag.WriteLong("Color", static_cast<std::int32_t>(color_), kDefaultColor);
    bag.WriteLong("Max", values_.max, 100);
    bag.WriteLong("Min", values_.min, 0);
    bag.WriteLong("Orientation", values_.orientation, 0);
    bag.WriteLong("Scrolling", values_.scrolling, 0);
    bag.WriteBool("ShowText", showText_, false);
    bag.WriteLong("Value", values_.value, 0);
}

void ZelkBar::OnResize() {
    // The buffer has to fit the new size before the bar is drawn into it.
    SethDC();
    DrawProgressBar();
    ApplyRegion();
}

// The shape depends only on the size, so it is handed over only when the size changed: giving
// a window its region repaints it, and doing that from every paint would never end.
void ZelkBar::ApplyRegion() {
    if (!Hwnd()) {
        return;
    }
    RECT c{};
    GetClientRect(Hwnd(), &c);
    // The stored size starts at -1 x -1, so the first call gets past this test even for an empty
    // client area.
    if (c.right == regionSize_.cx && c.bottom == regionSize_.cy) {
        return;
    }
    HRGN region = progressbar::MakeRoundedRegion(c.right, c.bottom);
    if (region && SetWindowRgn(Hwnd(), region, TRUE)) {
        regionSize_ = {c.right, c.bottom};  // the window owns the region now
    } else if (region) {
        // A refused region still belongs to this code. The stored size stays as it was, so the
        // next call tries again.
        DeleteObject(region);
    }
}

HDC ZelkBar::hDC() { return buffered_ ? buffer_.Dc() : Surface().hDC(); }

void ZelkBar::SethDC() {
    const int w = static_cast<int>(Surface().ScaleWidth());
    const int h = static_cast<int>(Surface().ScaleHeight());
    // When no buffer can be made the flag turns false and later draws go directly to the control's
    // surface.
    buffered_ = buffer_.Ensure(w, h) != nullptr;
}

void ZelkBar::DrawProgressBar() {
    // This window supplies only the rectangle to draw in; the DC and the copied size remain the
    // control's own.
    const HWND target = drawnWindow_ ? drawnWindow_ : Hwnd();
    RECT client{};
    if (!target || !GetClientRect(target, &client)) {
        return;
    }
    HDC dc = hDC();
    if (!dc) {
        return;
    }
    progressbar::PaintBar(
        dc, {.values = values_, .color = color_, .showText = showText_, .font = font_.Handle()},
        client);
    if (buffered_) {
        pDraw(Surface().hDC(), 0, 0, static_cast<int>(Surface().ScaleWidth()),
              static_cast<int>(Surface().ScaleHeight()), 0, 0);
    }
    if (Hwnd()) {
        // FALSE skips erasing the background, which would flicker, as the bar paints its own
        // ground.
        InvalidateRect(Hwnd(), nullptr, FALSE);
    }
}

void ZelkBar::pDraw(HDC dest, int xSrc, int ySrc, int widthSrc, int heightSrc, int xDst,
                    int yDst) const {
    if (!buffer_.Dc() || !dest) {
        return;
    }
    const int w = widthSrc > 0 ? widthSrc : buffer_.Width();
    const int h = heightSrc > 0 ? heightSrc : buffer_.Height();
    BitBlt(dest, xDst, yDst, w, h, buffer_.Dc(), xSrc, ySrc, SRCCOPY);
}

void ZelkBar::Changed(std::string_view name) { PropertyChanged(name); }

void ZelkBar::SetColor(forms::Color lcolor) {
    color_ = forms::TranslateColor(lcolor);
    Changed("Color");
}

void ZelkBar::SetMin(std::int32_t cMin) {
    values_.min = cMin;
    Changed("Min");
}

void ZelkBar::SetMax(std::int32_t cMax) {
    values_.max = cMax;
    Changed("Max");
}

void ZelkBar::SetOrientation(std::int32_t cOrientation) {
    values_.orientation = cOrientation;
    Changed("Orientation");
}

void ZelkBar::SetScrolling(std::int32_t lScrolling) {
    values_.scrolling = lScrolling;
    Changed("Scrolling");
}

void ZelkBar::SetShowText(bool bShowText) {
    showText_ = bShowText;
    Changed("ShowText");
    DrawProgressBar();
}

void ZelkBar::SetValue(std::int32_t cValue) {
    // Stored unclamped; BarFraction limits it when drawing. With a range of 0 to 100, 150 reads
    // back as 150 but shows a full bar.
    values_.value = cValue;
    Changed("Value");
    DrawProgressBar();
}

}  // namespace controls
