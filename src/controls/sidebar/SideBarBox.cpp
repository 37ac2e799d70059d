// One box of the side bar with its own kept image.

#include "controls/sidebar/SideBarBox.h"

#include <algorithm>

namespace controls::sidebar {

// The DC exists from the start, but its bitmap is made by the first Grow.
SideBarBox::SideBarBox() : dc_(CreateCompatibleDC(nullptr)) {}

SideBarBox::~SideBarBox() {
    // The bitmap must leave the DC before either is deleted.
    if (dc_.get() && original_) {
        SelectObject(dc_.get(), original_);
    }
}

// Each side grows separately and never shrinks: 200 x 50 asked for 150 x 80 becomes 200 x 80. If
// the bitmap cannot be made, the old image and capacity stay as they are.
void SideBarBox::Grow(int width, int height) {
    if (width <= capacityW_ && height <= capacityH_) {
        return;
    }
    const int w = std::max({width, capacityW_, 1});
    const int h = std::max({height, capacityH_, 1});
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top down.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    forms::GdiObject<HBITMAP> next(
        CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!next) {
        return;
    }
    forms::MemoryDc copy(CreateCompatibleDC(nullptr));
    const HGDIOBJ before = SelectObject(copy.get(), next.get());
    PatBlt(copy.get(), 0, 0, w, h, WHITENESS);
    if (bitmap_) {
        BitBlt(copy.get(), 0, 0, capacityW_, capacityH_, dc_.get(), 0, 0, SRCCOPY);
    }
    // A bitmap can be selected into only one DC at a time, so it must leave the copy DC before dc_
    // takes it.
    SelectObject(copy.get(), before);
    const HGDIOBJ previous = SelectObject(dc_.get(), next.get());
    // Only the first swap yields the DC's own bitmap, which the destructor puts back.
    if (!original_) {
        original_ = previous;
    }
    // Frees the old bitmap, which the selection above has already taken out of the DC.
    bitmap_ = std::move(next);
    capacityW_ = w;
    capacityH_ = h;
}

void SideBarBox::Move(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    Grow(width_, height_);
}

void SideBarBox::Clear(COLORREF colour) {
    forms::GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    const RECT r{0, 0, width_, height_};
    FillRect(Dc(), &r, brush.get());
}

COLORREF SideBarBox::Pixel(int x, int y) const {
    // Tested against the box's size, as the image may be larger and hold older drawing beyond it.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return CLR_INVALID;
    }
    GdiFlush();
    return GetPixel(Dc(), x, y);
}

void SideBarBox::DrawOnto(HDC dc) const {
    if (visible_ && width_ > 0 && height_ > 0) {
        BitBlt(dc, left_, top_, width_, height_, Dc(), 0, 0, SRCCOPY);
    }
}

}  // namespace controls::sidebar
