// Off-screen buffer of the progress bar.

#include "controls/progressbar/BarBuffer.h"

#include <utility>

namespace controls::progressbar {

// Keeps a memory DC and the bitmap selected into it, replaced as a pair once a request exceeds the
// stored width or height. Create drops the old pair first, so after a failure Ensure returns null
// and the size reads 0 x 0.
HDC BarBuffer::Ensure(int width, int height) {
    if (dc_.get()) {
        if (width > width_ || height > height_) {
            Create(width, height);
        }
    } else if (width > 0 && height > 0) {
        Create(width, height);
    }
    return dc_.get();
}

bool BarBuffer::Create(int width, int height) {
    Destroy();
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!display) {
        return false;
    }
    forms::MemoryDc dc{CreateCompatibleDC(display)};
    forms::GdiObject<HBITMAP> bitmap;
    if (dc.get()) {
        bitmap.Reset(CreateCompatibleBitmap(display, width, height));
    }
    DeleteDC(display);
    if (!bitmap) {
        return false;  // the owners release what was made
    }
    previous_ = SelectObject(dc.get(), bitmap.get());
    dc_ = std::move(dc);
    bitmap_ = std::move(bitmap);
    width_ = width;
    height_ = height;
    return true;
}

void BarBuffer::Destroy() {
    if (dc_.get() && previous_) {
        // GDI does not delete a bitmap while it is selected into a DC, so the earlier one goes
        // back in first.
        SelectObject(dc_.get(), previous_);
    }
    previous_ = nullptr;
    bitmap_.Reset();
    dc_.Reset();
    width_ = 0;
    height_ = 0;
}

}  // namespace controls::progressbar
