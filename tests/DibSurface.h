#pragma once
// A 32-bit DIB section with its own memory DC, for painting tests that read pixels back.

#include <windows.h>

#include <cstdint>
#include <ostream>

namespace testing_support {

// The description of a w x h bitmap of 32-bit pixels, rows top down.
inline BITMAPINFO TopDown32(int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A screen-compatible bitmap of w x h in one colour; the caller owns it.
inline HBITMAP SolidBitmap(int w, int h, COLORREF colour) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT all{0, 0, w, h};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

class DibSurface {
public:
    DibSurface(int width, int height, COLORREF clear = RGB(1, 2, 3))
        : width_(width), height_(height) {
        const BITMAPINFO info = TopDown32(width, height);
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
        Clear(clear);
    }
    ~DibSurface() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    void Clear(COLORREF c) {
        GdiFlush();
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                Raw()[y * width_ + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
        }
    }
    // The colour at (x, y) as an RGB value (red in the low byte).
    COLORREF At(int x, int y) const {
        GdiFlush();
        const std::uint32_t v = Raw()[y * width_ + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

private:
    std::uint32_t* Raw() const { return static_cast<std::uint32_t*>(bits_); }

    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

// Prints a colour as (r, g, b) in failure messages.
struct Rgb {
    COLORREF c;
    bool operator==(const Rgb& o) const { return c == o.c; }
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& v) {
    return os << "(" << int(GetRValue(v.c)) << ", " << int(GetGValue(v.c)) << ", "
              << int(GetBValue(v.c)) << ")";
}

}  // namespace testing_support
