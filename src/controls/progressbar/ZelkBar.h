#pragma once
// The self-drawn progress bar of the scan panel and the splash window: a white, double-framed
// strip with cut corners whose shaded fill grows in 10-pixel steps, segmented, smooth or
// "searching", horizontal or vertical, drawn through an off-screen buffer. It raises no events.

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "controls/progressbar/BarBuffer.h"
#include "controls/progressbar/BarGeometry.h"
#include "forms/Color.h"
#include "forms/Font.h"
#include "forms/UserControl.h"

namespace controls {

class ZelkBar : public forms::UserControl {
   public:
    ZelkBar();
    ~ZelkBar() override;

    std::string_view TypeName() const override { return "ZelkBar"; }
    // Mouse only: not a stop of the form's tab route.
    bool CanGetFocus() const override { return false; }
    // Makes "ZelkBar" known to window descriptions.
    static void Register();

    // Draws the whole bar on the drawing surface (and copies it to the control when buffered).
    void DrawProgressBar();
    // Copies a rectangle of the buffer to `dest`; a width or height of 0 or less means the
    // buffer's own.
    void pDraw(HDC dest, int xSrc, int ySrc, int widthSrc, int heightSrc, int xDst, int yDst) const;

    // Stored as RGB: a system colour is translated when set. Shows at the next draw.
    forms::Color Color() const { return color_; }
    void SetColor(forms::Color lcolor);
    forms::Font& Font() { return font_; }
    void SetFont(const forms::Font& fnt) { font_ = fnt; }
    // The window whose client rectangle the bar is drawn in (the control's own by default).
    HWND DrawnWindow() const { return drawnWindow_; }
    void SetDrawnWindow(HWND chWnd) { drawnWindow_ = chWnd; }
    // The current drawing surface: the buffer's DC, or the control's own when there is none.
    HDC hDC();
    // Makes (or grows) the buffer for the control's size and draws there from now on.
    void SethDC();

    std::int32_t Min() const { return values_.min; }
    void SetMin(std::int32_t cMin);
    std::int32_t Max() const { return values_.max; }
    void SetMax(std::int32_t cMax);
    std::int32_t Orientation() const { return values_.orientation; }
    void SetOrientation(std::int32_t cOrientation);
    std::int32_t Scrolling() const { return values_.scrolling; }
    void SetScrolling(std::int32_t lScrolling);
    bool ShowText() const { return showText_; }
    void SetShowText(bool bShowText);
    std::int32_t Value() const { return values_.value; }
    void SetValue(std::int32_t cValue);

    // The off-screen buffer's size (0 x 0 without one).
    int BufferWidth() const { return buffer_.Width(); }
    int BufferHeight() const { return buffer_.Height(); }

   protected:
    void InitProperties() override;
    void ReadProperties(const forms::PropertyBag& bag) override;
    void WriteProperties(forms::PropertyBag& bag) const override;
    void OnResize() override;

   private:
    void Initialize();
    void ApplyRegion();
    void Changed(std::string_view name);

    progressbar::BarValues values_;
    forms::Color color_ = 0;
    bool showText_ = false;
    forms::Font font_;
    HWND drawnWindow_ = nullptr;
    progressbar::BarBuffer buffer_;
    bool buffered_ = false;
    bool initialized_ = false;
    SIZE regionSize_{-1, -1};
};

}  // namespace controls
