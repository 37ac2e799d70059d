#pragma once
// Reading back a bitmap's pixels (from a handle, the clipboard or a file) and comparing them with
// a plain picture: a w x h fill with a block x block square of another colour at the top left,
// as BitmapFile24 writes it for the tests.

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "BitmapFile.h"
#include "DibSurface.h"

namespace testing_support {

// A 24-bit bitmap file of w x h pixels in `fill`, with a `block` x `block` square at the top left
// in `corner`.
inline std::string CornerPictureFile(int w, int h, COLORREF fill, COLORREF corner, int block = 1) {
    return BitmapFile24(w, h, [&](int x, int y) {  // rows bottom up
        return FromColorRef((x < block && y >= h - block) ? corner : fill);
    });
}

// The corner picture's pixel at (x, y), counted from the top.
inline COLORREF CornerPicturePixel(int x, int y, COLORREF fill, COLORREF corner, int block) {
    return x < block && y < block ? corner : fill;
}

// A bitmap's pixels, rows top down; empty when it cannot be read.
inline std::vector<COLORREF> BitmapPixels(HBITMAP bitmap, int& w, int& h) {
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {};
    w = info.bmWidth;
    h = info.bmHeight;
    BITMAPINFO bi = TopDown32(w, h);
    std::vector<DWORD> bits(static_cast<std::size_t>(w) * h);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, h, bits.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != h) return {};
    std::vector<COLORREF> out;
    for (DWORD v : bits) out.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
    return out;
}

// How many pixels of the bitmap differ from the w x h corner picture; -1 for a bitmap
// of another size or one that cannot be read.
inline int PixelsNotThePictures(HBITMAP bitmap, int w, int h, COLORREF fill, COLORREF corner,
                                int block) {
    int bw = 0, bh = 0;
    const std::vector<COLORREF> pixels = BitmapPixels(bitmap, bw, bh);
    if (pixels.empty() || bw != w || bh != h) return -1;
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            wrong += pixels[static_cast<std::size_t>(y) * w + x] !=
                     CornerPicturePixel(x, y, fill, corner, block);
        }
    }
    return wrong;
}

// PixelsNotThePictures of the bitmap on the clipboard.
inline int ClipboardPixelsNotThePictures(int w, int h, COLORREF fill, COLORREF corner, int block) {
    if (!OpenClipboard(nullptr)) return -1;
    const int wrong = PixelsNotThePictures(static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)), w, h,
                                           fill, corner, block);
    CloseClipboard();
    return wrong;
}

// PixelsNotThePictures of a bitmap file.
inline int FilePixelsNotThePictures(const std::string& path, int w, int h, COLORREF fill,
                                    COLORREF corner, int block) {
    auto* bitmap = static_cast<HBITMAP>(
        LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    const int wrong = PixelsNotThePictures(bitmap, w, h, fill, corner, block);
    if (bitmap) DeleteObject(bitmap);
    return wrong;
}

}  // namespace testing_support
