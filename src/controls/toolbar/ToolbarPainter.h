#pragma once
// Paints one surface of the toolbar (the bar or the chevron popup): border, separators,
// buttons in the seven ButtonsMode looks with their icons and wrapped captions, the chevron
// button and the design-time numbers. Reads state and geometry only.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/toolbar/ToolbarButtons.h"
#include "controls/toolbar/ToolbarProperties.h"

namespace controls::toolbar {

// The caption of the chevron button: a right-pointing double angle quotation mark.
constexpr char kChevronCaption[] = "\xBB";

// What a repaint reads besides the properties and buttons.
struct PaintState {
    const ToolbarProperties* props = nullptr;
    const ButtonList* buttons = nullptr;
    const std::vector<int>* chevronButtons = nullptr;
    std::int32_t buttonIndex = -1;
    bool mouseIsDown = false;
    bool userMode = true;
    bool runningOnNT = true;
    int controlWidth = 0;  // the control's client size, where the chevron button sits
    int controlHeight = 0;
};

class ToolbarPainter {
   public:
    ToolbarPainter(HDC dc, SIZE surface, bool isPopup, const PaintState& s);
    ~ToolbarPainter();
    ToolbarPainter(const ToolbarPainter&) = delete;
    ToolbarPainter& operator=(const ToolbarPainter&) = delete;

    // The gradient or tiled picture behind everything.
    void PaintBackground();
    // Border and items; true when the chevron button was drawn pressed (the popup opens).
    bool PaintItems();

    void DrawButton(int index, const forms::Picture& icon, const std::string& caption, bool state,
                    bool enabled);
    void DrawButtonFrame(forms::Color colour, int x, int y, int w, int h, bool pressed, int kind);
    void DrawHoverRectangle(forms::Color colour, int x, int y, int w, int h, bool pressed);
    void DrawRoundedHover(forms::Color colour, int x, int y, int w, int h, bool hot, bool pressed);
    void DrawRoundedGradientButton(int x, int y, int w, int h, bool hot, bool pressed);
    void DrawButtonIcon(const forms::Picture& icon, int x, int y, int w, int h, int iconMode,
                        int lift);
    void DrawButtonCaption(const std::string& caption, int x, int y, int w, int h, bool enabled,
                           int lineAdjust);
    void DrawSeparator(int index);
    void DrawDesignModeIndex(int x, int y, int index);

   private:
    const ToolbarProperties& P() const { return *s_.props; }
    bool ButtonState(int index) const;
    void DrawBody(int x, int y, int& w, int& h, bool hot, bool state, int& press, int& lift);
    void DrawRounded(forms::Color penColour, int x, int y, int w, int h, bool hot, bool pressed,
                     int& inset);
    int TextWidth(std::string_view text) const;
    void DrawTextLine(const std::string& line, RECT& r);

    HDC dc_;
    SIZE size_;
    bool isPopup_;
    PaintState s_;
    HGDIOBJ oldFont_ = nullptr;
    COLORREF textColour_ = 0;
};

}  // namespace controls::toolbar
