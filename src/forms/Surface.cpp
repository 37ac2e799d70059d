/*
 * Draws lines, points, text and pictures for a window, either straight into its DC or into a
 * persistent off-screen layer. Each drawing method asks TargetDc for the destination, converts its
 * coordinates from the scale mode to pixels, draws, and then calls Drew. With AutoRedraw on, the
 * layer takes the drawing and Drew invalidates the window, for which PaintLayer copies the layer
 * out. The layer is made on first need, grows with the window, never shrinks, and stays in use for
 * painting after AutoRedraw is turned off. Line, PSet and Print also move the current point, where
 * the next Print starts.
 */
#include "forms/Surface.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "forms/Screen.h"

namespace forms {

// A top-down 32-bit DIB section kept selected in its own memory DC.
class Surface::Buffer {
public:
    Buffer() : dc_(CreateCompatibleDC(nullptr)) {}
    // A bitmap cannot be deleted while it is selected into a DC, so the DC's original one goes
    // back in before the members are destroyed.
    ~Buffer() {
        if (previous_) {
            SelectObject(dc_.get(), previous_);
        }
    }
    HDC Dc() const { return dc_.get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Grows to at least w x h, keeping the old pixels; new area filled with `fill`.
    void Grow(int w, int h, COLORREF fill) {
        // Each side keeps the larger of old and new, so a 200 x 100 layer asked for 150 x 300
        // becomes 200 x 300. Drawing outside a shrunken window thus survives until it is enlarged
        // again.
        w = std::max(w, width_);
        h = std::max(h, height_);
        if (w == width_ && h == height_) {
            return;
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = std::max(w, 1);
        // A negative height makes the rows run from the top down.
        info.bmiHeader.biHeight = -std::max(h, 1);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        GdiObject<HBITMAP> next(
            CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        // On failure the old bitmap and size stay in use.
        if (!next) {
            return;
        }
        MemoryDc temp(CreateCompatibleDC(nullptr));
        {
            // A bitmap can be selected into just one DC at a time. The block ends this selection
            // before the bitmap goes into dc_ below.
            SelectGuard keep(temp.get(), next.get());
            GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
            RECT all{0, 0, w, h};
            FillRect(temp.get(), &all, brush.get());
            if (bitmap_) {
                BitBlt(temp.get(), 0, 0, width_, height_, dc_.get(), 0, 0, SRCCOPY);
            }
        }
        HGDIOBJ old = SelectObject(dc_.get(), next.get());
        // Only the first swap returns the DC's original bitmap; later ones return the layer's own
        // previous bitmap, which must not be kept for the destructor.
        if (!previous_) {
            previous_ = old;
        }
        // The previous bitmap has left the DC by now, so it can be replaced.
        bitmap_ = std::move(next);
        width_ = w;
        height_ = h;
    }

    void Fill(COLORREF color) {
        GdiObject<HBRUSH> brush(CreateSolidBrush(color));
        RECT all{0, 0, width_, height_};
        FillRect(dc_.get(), &all, brush.get());
    }

private:
    MemoryDc dc_;
    GdiObject<HBITMAP> bitmap_;
    HGDIOBJ previous_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

namespace {

// A pen, brush, mix mode and colours chosen into a DC for one drawing call.
class DrawScope {
public:
    // The pen and brush must outlive the scope. Callers declare them before it, so they are
    // deleted after the old ones have been selected back.
    DrawScope(HDC dc, HPEN pen, HBRUSH brush, int rop2)
        : dc_(dc), pen_(dc, pen), brush_(dc, brush), oldRop_(SetROP2(dc, rop2)) {}
    ~DrawScope() { SetROP2(dc_, oldRop_); }
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

private:
    HDC dc_;
    SelectGuard pen_;
    SelectGuard brush_;
    int oldRop_;
};

// Styles 2 to 7 map to the GDI hatch styles 0 to 5. Other non-solid styles give no brush, and Line
// then uses the stock null brush, which leaves the inside untouched.
HBRUSH MakeFillBrush(int style, COLORREF color) {
    if (style == kFillSolid) {
        return CreateSolidBrush(color);
    }
    if (style >= 2 && style <= 7) {
        return CreateHatchBrush(style - 2, color);
    }
    return nullptr;
}

}  // namespace

Surface::Surface() = default;

// Buffer is defined in this source file, so its deletion has to be here too.
Surface::~Surface() { delete buffer_; }

void Surface::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    // A layer made before there was a window is just 1 x 1 and has to grow to the client area.
    if (hwnd_ && buffer_) {
        Grow();
    }
}

// In twips mode 100 at 15 twips per pixel is 6.67 and becomes pixel 7; in other modes the value is
// taken as pixels and just rounded.
int Surface::ToPixelsX(double v) const {
    const double px = scaleMode_ == forms::ScaleMode::Twips ? v / Screen::TwipsPerPixelX() : v;
    return static_cast<int>(std::lround(px));
}
int Surface::ToPixelsY(double v) const {
    const double px = scaleMode_ == forms::ScaleMode::Twips ? v / Screen::TwipsPerPixelY() : v;
    return static_cast<int>(std::lround(px));
}
double Surface::FromPixelsX(int px) const {
    return scaleMode_ == forms::ScaleMode::Twips ? double(px) * Screen::TwipsPerPixelX() : px;
}
double Surface::FromPixelsY(int px) const {
    return scaleMode_ == forms::ScaleMode::Twips ? double(px) * Screen::TwipsPerPixelY() : px;
}

// Zero while no window is attached.
double Surface::ScaleWidth() const {
    RECT r{};
    if (hwnd_) {
        GetClientRect(hwnd_, &r);
    }
    return FromPixelsX(r.right);
}
double Surface::ScaleHeight() const {
    RECT r{};
    if (hwnd_) {
        GetClientRect(hwnd_, &r);
    }
    return FromPixelsY(r.bottom);
}

// A new layer starts with the background and picture. An existing one keeps its drawing, and just
// the added area is filled with the back colour.
void Surface::Grow() {
    if (!buffer_) {
        buffer_ = new Buffer();
        RECT r{};
        if (hwnd_) {
            GetClientRect(hwnd_, &r);
        }
        buffer_->Grow(std::max<int>(r.right, 1), std::max<int>(r.bottom, 1),
                      TranslateColor(backColor_));
        ClearBuffer();
        return;
    }
    RECT r{};
    if (hwnd_) {
        GetClientRect(hwnd_, &r);
    }
    buffer_->Grow(r.right, r.bottom, TranslateColor(backColor_));
}

void Surface::Resized() {
    if (buffer_) {
        Grow();
    }
}

// Discards all drawing on the layer. The background goes first, as the picture covers just its own
// size from the top left corner. The caller must have made the layer.
void Surface::ClearBuffer() {
    buffer_->Fill(TranslateColor(backColor_));
    if (!picture_.IsEmpty()) {
        picture_.Render(buffer_->Dc(), RECT{0, 0, picture_.WidthPixels(), picture_.HeightPixels()});
    }
}

// Turning it off keeps the layer, which PaintLayer goes on showing beneath what is drawn directly.
void Surface::SetAutoRedraw(bool on) {
    autoRedraw_ = on;
    if (on) {
        Grow();
    }
}

void Surface::SetBackColor(Color c) {
    backColor_ = c;
    // Cls clears the layer just with AutoRedraw on, so a layer kept from earlier has to be cleared
    // here to take the new colour.
    if (buffer_) {
        ClearBuffer();
    }
    Cls();
}

void Surface::SetPicture(const forms::Picture& picture) {
    picture_ = picture;
    // Without AutoRedraw the picture is painted from itself: a layer would be a copy of it.
    if (!picture_.IsEmpty() && autoRedraw_) {
        Grow();
    }
    if (buffer_) {
        ClearBuffer();
    }
    Cls();
}

// Null when AutoRedraw is off and no window is attached; the drawing methods then return without
// drawing. With AutoRedraw on, the layer is first brought up to the window's size.
HDC Surface::TargetDc() {
    if (autoRedraw_) {
        Grow();
        return buffer_->Dc();
    }
    // Windows of the layer's surface classes own their DC, so this stays valid.
    return hwnd_ ? GetDC(hwnd_) : nullptr;
}

// Drawing through this handle does not pass through Drew, so the caller has to see to the repaint.
HDC Surface::hDC() { return TargetDc(); }

// Inside a batch the repaint is just noted, and EndDrawing asks for it once. Drawing made directly
// in the window needs none.
void Surface::Drew() {
    if (batch_ > 0) {
        drewInBatch_ = true;
        return;
    }
    if (autoRedraw_ && hwnd_) {
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void Surface::EndDrawing() {
    // Batches nest: with batch_ at 2, the first call leaves it at 1 and the second reaches 0 and
    // repaints, if something was drawn. A call without an open batch is ignored. batch_ is already
    // 0 when Drew runs, so Drew does not defer again.
    if (batch_ > 0 && --batch_ == 0 && drewInBatch_) {
        drewInBatch_ = false;
        Drew();
    }
}

void Surface::Refresh() {
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, FALSE);
        // Paints at once instead of waiting for the message loop.
        UpdateWindow(hwnd_);
    }
}

void Surface::Cls() {
    currentX_ = 0;
    currentY_ = 0;
    // With AutoRedraw off only the window's drawing goes; the persistent layer stays.
    if (buffer_ && autoRedraw_) {
        ClearBuffer();
    }
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

void Surface::Line(double x1, double y1, double x2, double y2, std::optional<Color> color,
                   LineKind kind) {
    HDC dc = TargetDc();
    // The current point moves to the end even when there is nothing to draw on.
    currentX_ = x2;
    currentY_ = y2;
    if (!dc) {
        return;
    }
    const COLORREF c = TranslateColor(color.value_or(foreColor_));
    int ax = ToPixelsX(x1), ay = ToPixelsY(y1), bx = ToPixelsX(x2), by = ToPixelsY(y2);
    GdiObject<HPEN> pen(CreatePen(drawStyle_, drawWidth_, c));
    if (kind == LineKind::Segment) {
        DrawScope scope(dc, pen.get(), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), drawMode_);
        MoveToEx(dc, ax, ay, nullptr);
        LineTo(dc, bx, by);
    } else {
        // Corners may come in any order, but the 1 added below belongs to the right and bottom
        // edges. A box from (10,10) to (5,5) becomes Rectangle(5, 5, 11, 11), which covers pixels
        // 5 to 10.
        if (ax > bx) {
            std::swap(ax, bx);
        }
        if (ay > by) {
            std::swap(ay, by);
        }
        // A filled box is filled with the line's colour; a plain box uses the surface's fill style
        // and fill colour.
        GdiObject<HBRUSH> brush(kind == LineKind::FilledBox
                                    ? CreateSolidBrush(c)
                                    : MakeFillBrush(fillStyle_, TranslateColor(fillColor_)));
        HBRUSH use = brush ? brush.get() : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        DrawScope scope(dc, pen.get(), use, drawMode_);
        // The box includes both corners.
        Rectangle(dc, ax, ay, bx + 1, by + 1);
    }
    Drew();
}

void Surface::PSet(double x, double y, std::optional<Color> color) {
    HDC dc = TargetDc();
    currentX_ = x;
    currentY_ = y;
    if (!dc) {
        return;
    }
    const COLORREF c = TranslateColor(color.value_or(foreColor_));
    const int px = ToPixelsX(x), py = ToPixelsY(y);
    if (drawWidth_ <= 1) {
        SetPixel(dc, px, py, c);
    } else {
        GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, c));
        GdiObject<HBRUSH> brush(CreateSolidBrush(c));
        DrawScope scope(dc, pen.get(), brush.get(), drawMode_);
        // The dot is centred on the point: width 5 gives r = 2 and covers px - 2 to px + 2. An
        // even width cannot be centred, so 4 covers px - 2 to px + 1.
        const int r = drawWidth_ / 2;
        Ellipse(dc, px - r, py - r, px - r + drawWidth_, py - r + drawWidth_);
    }
    Drew();
}

// Reads the layer with AutoRedraw on or without a window, otherwise the window itself. A point
// outside gives -1, which no colour can equal, since a COLORREF leaves its high byte zero.
long Surface::Point(double x, double y) {
    const int px = ToPixelsX(x), py = ToPixelsY(y);
    HDC dc = nullptr;
    if (autoRedraw_ || !hwnd_) {
        if (!buffer_) {
            Grow();
        }
        if (px < 0 || py < 0 || px >= buffer_->Width() || py >= buffer_->Height()) {
            return -1;
        }
        dc = buffer_->Dc();
    } else {
        RECT r{};
        GetClientRect(hwnd_, &r);
        if (px < 0 || py < 0 || px >= r.right || py >= r.bottom) {
            return -1;
        }
        dc = GetDC(hwnd_);
    }
    const COLORREF c = GetPixel(dc, px, py);
    return c == CLR_INVALID ? -1 : static_cast<long>(c);
}

void Surface::Print(std::string_view text, bool stayOnLine) {
    HDC dc = TargetDc();
    if (!dc) {
        return;
    }
    SelectGuard font(dc, font_.Handle());
    SetTextColor(dc, TranslateColor(foreColor_));
    SetBkColor(dc, TranslateColor(backColor_));
    // The DC lives on after this call, so the old background mode is put back at the end. The text
    // colours are set anew by each Print.
    const int oldMode = SetBkMode(dc, fontTransparent_ ? TRANSPARENT : OPAQUE);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // Each line break starts a new line at the left edge.
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        // Accepts "\r\n" line breaks as well as "\n".
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        SIZE size{};
        GetTextExtentPoint32A(dc, line.data(), static_cast<int>(line.size()), &size);
        TextOutA(dc, ToPixelsX(currentX_), ToPixelsY(currentY_), line.data(),
                 static_cast<int>(line.size()));
        if (end == std::string_view::npos) {
            // After the last line the point stands just behind the text, so with stayOnLine the
            // next Print continues there.
            currentX_ += FromPixelsX(size.cx);
            break;
        }
        currentX_ = 0;
        currentY_ += FromPixelsY(tm.tmHeight);
        start = end + 1;
    }
    SetBkMode(dc, oldMode);
    // With a line height of 13 pixels at 15 twips, "a\nb" printed from 0 puts b at 195 and leaves
    // the point at 390, at the left edge.
    if (!stayOnLine) {
        currentX_ = 0;
        currentY_ += FromPixelsY(tm.tmHeight);
    }
    Drew();
}

double Surface::TextWidth(std::string_view text) {
    // The widest line of the text.
    MemoryDc dc(CreateCompatibleDC(nullptr));
    SelectGuard font(dc.get(), font_.Handle());
    LONG widest = 0;
    std::size_t start = 0;
    // The <= lets an empty text run once. For "ab\nc" the starts are 0 and 3; then end is 4, start
    // becomes 5 and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        SIZE size{};
        GetTextExtentPoint32A(dc.get(), line.data(), static_cast<int>(line.size()), &size);
        widest = std::max(widest, size.cx);
        start = end + 1;
    }
    return FromPixelsX(widest);
}

double Surface::TextHeight(std::string_view text) {
    // One line's height for each line of the text.
    MemoryDc dc(CreateCompatibleDC(nullptr));
    SelectGuard font(dc.get(), font_.Handle());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc.get(), &tm);
    // A trailing line break counts as a further line: "a\n" is two lines high.
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return FromPixelsY(tm.tmHeight * static_cast<int>(lines));
}

void Surface::PaintPicture(const forms::Picture& picture, const PaintPictureArgs& a) {
    HDC dc = TargetDc();
    if (!dc || picture.IsEmpty()) {
        return;
    }
    const int x = ToPixelsX(a.x), y = ToPixelsY(a.y);
    const int w = a.width ? ToPixelsX(*a.width) : picture.WidthPixels();
    const int h = a.height ? ToPixelsY(*a.height) : picture.HeightPixels();
    RECT src{};
    // The source rectangle stays all zero unless at least one source value is given.
    if (a.srcX || a.srcY || a.srcWidth || a.srcHeight) {
        src.left = a.srcX ? ToPixelsX(*a.srcX) : 0;
        src.top = a.srcY ? ToPixelsY(*a.srcY) : 0;
        // A given width counts from src.left; without one the part runs to the picture's edge.
        // srcX at pixel 10 of a 100 pixel wide picture takes 10 to 100.
        src.right = a.srcWidth ? src.left + ToPixelsX(*a.srcWidth) : picture.WidthPixels();
        src.bottom = a.srcHeight ? src.top + ToPixelsY(*a.srcHeight) : picture.HeightPixels();
    }
    picture.Render(dc, RECT{x, y, x + w, y + h}, src, a.rop);
    Drew();
}

forms::Picture Surface::Image() const {
    if (!buffer_) {
        // Makes the layer on demand, even though the method is const.
        const_cast<Surface*>(this)->Grow();
    }
    RECT r{};
    if (hwnd_) {
        GetClientRect(hwnd_, &r);
    }
    // The layer can be larger than the window, so the copy is cut to the client area, but is at
    // least 1 x 1.
    const int w = std::max<int>(std::min<int>(r.right, buffer_->Width()), 1);
    const int h = std::max<int>(std::min<int>(r.bottom, buffer_->Height()), 1);
    HDC screen = GetDC(nullptr);
    HBITMAP copy = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    if (!copy) {
        return {};
    }
    MemoryDc dc(CreateCompatibleDC(nullptr));
    {
        // The block takes the copy out of the DC before it is handed to the picture.
        SelectGuard keep(dc.get(), copy);
        BitBlt(dc.get(), 0, 0, w, h, buffer_->Dc(), 0, 0, SRCCOPY);
    }
    return forms::Picture::FromBitmap(copy);
}

void Surface::PaintLayer(HDC dc, const RECT& area) {
    // An existing layer is used even with AutoRedraw off. Source and target share the same
    // coordinates, so just the asked area is copied. Without a layer, the background and picture
    // are painted directly, in the same order as in ClearBuffer.
    if (buffer_) {
        BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top,
               buffer_->Dc(), area.left, area.top, SRCCOPY);
        return;
    }
    GdiObject<HBRUSH> brush(CreateSolidBrush(TranslateColor(backColor_)));
    FillRect(dc, &area, brush.get());
    if (!picture_.IsEmpty()) {
        picture_.Render(dc, RECT{0, 0, picture_.WidthPixels(), picture_.HeightPixels()});
    }
}

}  // namespace forms
