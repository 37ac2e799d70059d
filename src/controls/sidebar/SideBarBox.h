#pragma once
// One box of the side bar (a group's header, items box or detail pane, the background or the
// animation snapshot): a place on the component with its own kept image. The image never
// shrinks, so a box set 0 px high keeps what was drawn in it.

#include <windows.h>

#include <string>

#include "forms/Gdi.h"

namespace controls::sidebar {

constexpr int kHandPointer = 99;

class SideBarBox {
   public:
    SideBarBox();
    ~SideBarBox();
    SideBarBox(SideBarBox&&) noexcept = default;
    SideBarBox& operator=(SideBarBox&&) noexcept = default;

    HDC Dc() const { return dc_.get(); }
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    RECT Bounds() const { return RECT{left_, top_, left_ + width_, top_ + height_}; }
    // Moves and sizes the box; the image grows as needed and keeps what it holds.
    void Move(int left, int top, int width, int height);
    void SetTop(int top) { top_ = top; }
    void SetHeight(int height) { Move(left_, top_, width_, height); }

    bool Visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }
    // Fills the box's area of the image with a colour.
    void Clear(COLORREF colour);
    // The colour at a point of the image, or CLR_INVALID outside the box.
    COLORREF Pixel(int x, int y) const;
    // Draws the visible part of the image onto `dc` at the box's place.
    void DrawOnto(HDC dc) const;

    std::string toolTip;
    int pointer = 0;  // 0 the arrow, kHandPointer the hand

   private:
    void Grow(int width, int height);

    forms::MemoryDc dc_;
    forms::GdiObject<HBITMAP> bitmap_;
    HGDIOBJ original_ = nullptr;
    int capacityW_ = 0;
    int capacityH_ = 0;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool visible_ = false;
};

}  // namespace controls::sidebar
