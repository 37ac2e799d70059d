#pragma once
// The drawing surface of a form, picture box or user control. It keeps a persistent layer (a
// back-buffer bitmap: background colour, picture, and what was drawn while AutoRedraw is on), so
// that drawing survives hiding, a size of 0 and repainting. With AutoRedraw off, drawing goes
// straight to the window and is lost at the next repaint, while the persistent layer stays.

#include <windows.h>

#include <functional>
#include <optional>
#include <string_view>

#include "forms/Color.h"
#include "forms/Font.h"
#include "forms/Gdi.h"
#include "forms/Picture.h"

namespace forms {

enum class ScaleMode { Twips = 1, Pixels = 3 };
enum class LineKind { Segment, Box, FilledBox };

// Fill styles: 0 solid, 1 transparent, 2..7 the hatches HS_HORIZONTAL..HS_DIAGCROSS.
constexpr int kFillSolid = 0;
constexpr int kFillTransparent = 1;

struct PaintPictureArgs {
    double x = 0;
    double y = 0;
    std::optional<double> width{};  // default: the picture's own size
    std::optional<double> height{};
    std::optional<double> srcX{};  // default: the whole picture
    std::optional<double> srcY{};
    std::optional<double> srcWidth{};
    std::optional<double> srcHeight{};
    DWORD rop = SRCCOPY;
};

class Surface {
public:
    Surface();
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // The owner's window; called once it exists (and with nullptr when it goes).
    void Attach(HWND hwnd);

    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on);
    Color BackColor() const { return backColor_; }
    void SetBackColor(Color c);  // clears the surface, as it always has
    Color ForeColor() const { return foreColor_; }
    void SetForeColor(Color c) { foreColor_ = c; }
    Color FillColor() const { return fillColor_; }
    void SetFillColor(Color c) { fillColor_ = c; }
    int FillStyle() const { return fillStyle_; }
    void SetFillStyle(int style) { fillStyle_ = style; }
    int DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(int w) { drawWidth_ = w < 1 ? 1 : w; }
    int DrawMode() const { return drawMode_; }  // R2_ values, 13 = copy pen
    void SetDrawMode(int mode) { drawMode_ = mode; }
    int DrawStyle() const { return drawStyle_; }  // PS_ values
    void SetDrawStyle(int style) { drawStyle_ = style; }
    bool FontTransparent() const { return fontTransparent_; }
    void SetFontTransparent(bool on) { fontTransparent_ = on; }
    forms::Font& Font() { return font_; }
    void SetFont(const forms::Font& font) { font_ = font; }

    forms::ScaleMode ScaleMode() const { return scaleMode_; }
    void SetScaleMode(forms::ScaleMode mode) { scaleMode_ = mode; }
    double ScaleWidth() const;
    double ScaleHeight() const;
    double CurrentX() const { return currentX_; }
    double CurrentY() const { return currentY_; }
    void SetCurrentX(double x) { currentX_ = x; }
    void SetCurrentY(double y) { currentY_ = y; }

    // The kept background picture; setting it clears the surface and draws it at (0, 0).
    const forms::Picture& Picture() const { return picture_; }
    void SetPicture(const forms::Picture& picture);
    // A snapshot of the persistent layer at the window's size.
    forms::Picture Image() const;
    // The DC to draw on: the back buffer's with AutoRedraw on, else the window's own DC.
    HDC hDC();

    void Cls();
    void Line(double x1, double y1, double x2, double y2, std::optional<Color> color = {},
              LineKind kind = LineKind::Segment);
    void PSet(double x, double y, std::optional<Color> color = {});
    // The colour at a point of the persistent layer (or of the window with AutoRedraw off);
    // -1 outside the surface.
    long Point(double x, double y);
    // Writes at CurrentX/CurrentY; a new line follows unless `stayOnLine`.
    void Print(std::string_view text, bool stayOnLine = false);
    double TextWidth(std::string_view text);
    double TextHeight(std::string_view text);
    void PaintPicture(const forms::Picture& picture, const PaintPictureArgs& args);
    // Shows the persistent layer again (drops drawing made with AutoRedraw off).
    void Refresh();
    // Drawing between these marks the window for repainting once, at the end, not after each
    // call: each mark is a round trip to the window system. They nest.
    void BeginDrawing() { ++batch_; }
    void EndDrawing();

    int ToPixelsX(double v) const;
    int ToPixelsY(double v) const;
    double FromPixelsX(int px) const;
    double FromPixelsY(int px) const;

    // For the owner's WM_PAINT: draws the persistent layer into `dc` over `area`.
    void PaintLayer(HDC dc, const RECT& area);
    // For the owner's WM_SIZE: grows the buffer (it never shrinks, so a height of 0 loses nothing).
    void Resized();

private:
    class Buffer;
    HDC TargetDc();
    void Drew();
    void ClearBuffer();
    void Grow();

    HWND hwnd_ = nullptr;
    Buffer* buffer_ = nullptr;
    bool autoRedraw_ = false;
    Color backColor_ = kButtonFace;
    Color foreColor_ = kButtonText;
    Color fillColor_ = 0;
    int fillStyle_ = kFillTransparent;
    int drawWidth_ = 1;
    int drawMode_ = R2_COPYPEN;
    int drawStyle_ = PS_SOLID;
    bool fontTransparent_ = true;
    forms::Font font_;
    forms::ScaleMode scaleMode_ = forms::ScaleMode::Twips;
    forms::Picture picture_;
    double currentX_ = 0;
    double currentY_ = 0;
    int batch_ = 0;
    bool drewInBatch_ = false;
};

}  // namespace forms
