#pragma once
// The progress bar's off-screen buffer: a memory DC compatible with the display holding a
// bitmap that only grows.

#include <windows.h>

#include "forms/Gdi.h"

namespace controls::progressbar {

class BarBuffer {
   public:
    BarBuffer() = default;
    ~BarBuffer() { Destroy(); }
    BarBuffer(const BarBuffer&) = delete;
    BarBuffer& operator=(const BarBuffer&) = delete;

    // The buffer's DC, made or grown to at least width x height; nullptr when there is none.
    HDC Ensure(int width, int height);
    void Destroy();

    HDC Dc() const { return dc_.get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

   private:
    bool Create(int width, int height);

    forms::MemoryDc dc_;
    forms::GdiObject<HBITMAP> bitmap_;
    HGDIOBJ previous_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace controls::progressbar
