/*
 * Keeps one GDI bitmap section together with a direct pointer to its pixels, so codecs can write
 * bytes and GDI can draw in the same memory. Creating, copying a picture and loading a file each
 * start from Destroy and fill the size fields through SetFields, on which the drawing and copying
 * methods rely. hDC makes a context that lasts until Destroy, while DcScope borrows that one or
 * makes one for a single call. GDI may batch its drawing, so methods that draw into the bitmap end
 * with GdiFlush before the bytes are used directly.
 */
#include "pictures/win/Dib.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "base/BinaryFile.h"
#include "base/Rounding.h"
#include "forms/Gdi.h"

namespace pictures {
namespace {

// A header with room for a full colour table.
struct BitmapInfo256 {
    // BITMAPINFO itself declares one colour entry, but GDI reads up to 256 directly behind the
    // header for an 8-bit section, so the two members must stay adjacent and in this order.
    BITMAPINFOHEADER header{};
    std::array<RGBQUAD, 256> colors{};
};

// Turns a colour with the high bit set into the system colour its low byte names: 0x8000000F gives
// GetSysColor(15). Otherwise the top byte is dropped, as a COLORREF needs it to be zero.
COLORREF PlainColor(std::uint32_t color) {
    if (color & 0x80000000u) {
        return GetSysColor(static_cast<int>(color & 0xFF));
    }
    return color & 0x00FFFFFFu;
}

}  // namespace

// A context with this bitmap selected: the object's own one, or a temporary one, so a frame
// bitmap holds no device context while nobody draws it.
class cDIB::DcScope {
public:
    explicit DcScope(const cDIB& dib) {
        // A bitmap can be selected into only one context at a time, so an existing dc_ must be
        // reused; selecting dib_ into a second one would fail.
        if (dib.dc_ != nullptr) {
            dc_ = dib.dc_;
        } else if (dib.dib_ != nullptr) {
            dc_ = CreateCompatibleDC(nullptr);
            owned_ = dc_ != nullptr;
            if (owned_) {
                previous_ = SelectObject(dc_, dib.dib_);
            }
        }
    }
    ~DcScope() {
        if (owned_) {
            // Only a temporary context is undone here. The bitmap is deselected first, so that it
            // is free for the next scope or for hDC.
            SelectObject(dc_, previous_);
            DeleteDC(dc_);
        }
    }
    DcScope(const DcScope&) = delete;
    DcScope& operator=(const DcScope&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    bool owned_ = false;
};

void cDIB::SetFields(std::int32_t w, std::int32_t h, std::int32_t b) {
    width_ = w;
    height_ = h;
    bpp_ = b;
    stride_ = static_cast<std::int32_t>(BytesPerScanlineFor(w, b));
    size_ = stride_ * h;
}

bool cDIB::Create(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t Newbpp) {
    Destroy();
    // Runs after Destroy, so a refused size also leaves the object empty instead of keeping the
    // former bitmap.
    if (NewWidth <= 0 || NewHeight <= 0 || Newbpp <= 0 || Newbpp > 32 ||
        BytesPerScanlineFor(NewWidth, Newbpp) * NewHeight > kMaxBitmapBytes) {
        return false;
    }
    BitmapInfo256 info;
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = NewWidth;
    info.header.biHeight = -NewHeight;  // top row first
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(Newbpp);
    void* bits = nullptr;
    dib_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                            nullptr, 0);
    if (dib_ == nullptr || bits == nullptr) {
        Destroy();
        return false;
    }
    // The pixel memory belongs to the section: DeleteObject on dib_ releases it, and bits_ must
    // not be freed or used after that.
    bits_ = static_cast<std::uint8_t*>(bits);
    SetFields(NewWidth, NewHeight, Newbpp);
    return true;
}

std::uint8_t cDIB::CreateFromStdPicture(const forms::Picture& Image, bool Force32bpp) {
    Destroy();  // every failure leaves the object empty
    HBITMAP bitmap = Image.Bitmap();
    BITMAP info{};
    if (bitmap == nullptr || GetObjectType(bitmap) != OBJ_BITMAP ||
        GetObjectA(bitmap, sizeof(info), &info) == 0) {
        return 0;
    }
    const int depth = info.bmBitsPixel;
    if (!Create(info.bmWidth, info.bmHeight, Force32bpp ? 32 : depth)) {
        return 0;
    }
    HDC source = CreateCompatibleDC(hDC());
    if (source == nullptr) {
        return 0;
    }
    HGDIOBJ before = SelectObject(source, bitmap);
    // The colour table goes over before the pixels, because BitBlt matches colours against the
    // destination's table, which Create leaves all black.
    if (depth <= 8 && !Force32bpp) {
        std::array<RGBQUAD, 256> table{};
        const UINT n = GetDIBColorTable(source, 0, 1u << depth, table.data());
        if (n > 0) {
            SetDIBColorTable(hDC(), 0, n, table.data());
        }
    }
    BitBlt(hDC(), 0, 0, width_, height_, source, 0, 0, SRCCOPY);
    SelectObject(source, before);
    DeleteDC(source);
    GdiFlush();
    // This is the source's depth, not the copy's: an 8-bit picture copied with Force32bpp returns
    // 8 while bpp() is 32.
    return static_cast<std::uint8_t>(depth);
}

std::uint8_t cDIB::CreateFromBitmapFile(const std::string& FileName) {
    Destroy();  // every failure leaves the object empty
    const auto length = base::FileLength(FileName);
    if (!length || *length == 0) {
        return 0;
    }
    // LR_CREATEDIBSECTION keeps the file's own depth and gives pixels that can be addressed.
    // Without it the result is a device bitmap, whose bmBits is null and fails the check below.
    HANDLE loaded = LoadImageA(nullptr, FileName.c_str(), IMAGE_BITMAP, 0, 0,
                               LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    DIBSECTION section{};
    if (loaded == nullptr || GetObjectA(loaded, sizeof(section), &section) == 0 ||
        section.dsBm.bmBits == nullptr) {
        if (loaded != nullptr) {
            DeleteObject(loaded);
        }
        return 0;
    }
    // From here the object owns the loaded handle, and Destroy deletes it.
    dib_ = static_cast<HBITMAP>(loaded);
    bits_ = static_cast<std::uint8_t*>(section.dsBm.bmBits);
    SetFields(section.dsBm.bmWidth, section.dsBm.bmHeight, section.dsBm.bmBitsPixel);
    return static_cast<std::uint8_t>(bpp_);
}

void cDIB::CloneTo(cDIB& oDIB) {
    // An empty source has width 0, so Create refuses it, but only after emptying oDIB: cloning
    // nothing yields nothing. Cloning onto itself must stop earlier, since Create would destroy
    // the source.
    if (&oDIB == this || !oDIB.Create(width_, height_, bpp_)) {
        return;
    }
    if (bpp_ <= 8) {
        oDIB.SetPalette(GetPalette());
    }
    GdiFlush();
    // Both bitmaps have the same width, height and depth, hence the same stride, so one block copy
    // of size_ bytes covers the rows with their padding.
    std::memcpy(oDIB.bits_, bits_, static_cast<std::size_t>(size_));
}

void cDIB::Destroy() {
    if (dc_ != nullptr) {
        // GDI does not delete a bitmap that is still selected, so the context lets go of it before
        // DeleteObject. Resetting the fields afterwards makes a second call harmless.
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    if (dib_ != nullptr) {
        DeleteObject(dib_);
    }
    dc_ = nullptr;
    previous_ = nullptr;
    dib_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = bpp_ = stride_ = size_ = 0;
}

HDC cDIB::hDC() {
    if (dc_ == nullptr && dib_ != nullptr) {
        dc_ = CreateCompatibleDC(nullptr);
        if (dc_ != nullptr) {
            previous_ = SelectObject(dc_, dib_);
        }
    }
    return dc_;
}

LONG cDIB::LoadBlt(HDC hSrcDC, int x, int y, int nWidth, int nHeight) {
    if (dib_ == nullptr) {
        return 0;
    }
    const DcScope dc(*this);
    // The copy lands at the bitmap's top left corner; x and y are positions in the source. A width
    // or height of 0 or less stands for the bitmap's own.
    const LONG result = BitBlt(dc.get(), 0, 0, nWidth > 0 ? nWidth : width_,
                               nHeight > 0 ? nHeight : height_, hSrcDC, x, y, SRCCOPY);
    GdiFlush();
    return result;
}

LONG cDIB::Stretch(HDC hDstDC, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc,
                   int nSrcWidth, int nSrcHeight, DWORD lROP) {
    if (dib_ == nullptr) {
        return 0;
    }
    const DcScope dc(*this);
    // COLORONCOLOR drops surplus rows and columns instead of combining them. The mode belongs to
    // the caller's context, so it is put back afterwards.
    const int oldMode = SetStretchBltMode(hDstDC, COLORONCOLOR);
    const LONG result =
        StretchBlt(hDstDC, x, y, nWidth, nHeight, dc.get(), xSrc, ySrc,
                   nSrcWidth > 0 ? nSrcWidth : width_, nSrcHeight > 0 ? nSrcHeight : height_, lROP);
    if (oldMode != 0) {
        SetStretchBltMode(hDstDC, oldMode);
    }
    return result;
}

void cDIB::Cls(std::uint32_t BackColor) {
    if (dib_ == nullptr) {
        return;
    }
    const DcScope dc(*this);
    HBRUSH brush = CreateSolidBrush(PlainColor(BackColor));
    if (brush != nullptr) {
        const RECT all{0, 0, width_, height_};
        FillRect(dc.get(), &all, brush);
        DeleteObject(brush);
    }
    GdiFlush();
}

void cDIB::SetPalette(std::span<const std::uint8_t> Palette) {
    if (dib_ == nullptr || bpp_ > 8) {
        return;
    }
    std::array<RGBQUAD, 256> table{};
    // Takes the smaller of what was passed and what the depth can hold: 1024 bytes for a 4-bit
    // bitmap set 16 entries, 10 bytes set 2.
    const std::size_t n = std::min<std::size_t>(Palette.size() / 4, std::size_t{1} << bpp_);
    for (std::size_t i = 0; i < n; ++i) {
        table[i] = RGBQUAD{Palette[i * 4], Palette[i * 4 + 1], Palette[i * 4 + 2], 0};
    }
    const DcScope dc(*this);
    SetDIBColorTable(dc.get(), 0, static_cast<UINT>(n), table.data());
}

std::vector<std::uint8_t> cDIB::GetPalette() const {
    if (dib_ == nullptr || bpp_ > 8) {
        return {};
    }
    std::array<RGBQUAD, 256> table{};
    const UINT count = 1u << bpp_;
    const DcScope dc(*this);
    GetDIBColorTable(dc.get(), 0, count, table.data());
    // Four bytes an entry, in the order blue, green, red, 0 that SetPalette reads, so the result
    // can be passed straight to it. A 1-bit bitmap gives 8 bytes.
    std::vector<std::uint8_t> out(count * 4);
    for (UINT i = 0; i < count; ++i) {
        out[i * 4] = table[i].rgbBlue;
        out[i * 4 + 1] = table[i].rgbGreen;
        out[i * 4 + 2] = table[i].rgbRed;
    }
    return out;
}

void cDIB::GetBestFitInfo(int DstW, int DstH, int& bfx, int& bfy, int& bfW, int& bfH,
                          bool StretchFit) const {
    if (dib_ == nullptr) {
        return;
    }
    // The smaller ratio decides, so neither side overflows the area. A 200 x 100 bitmap in 100 x
    // 100 has ratios 0.5 and 1: it becomes 100 x 50, placed at 0, 25.
    if (width_ > DstW || height_ > DstH || StretchFit) {
        const float cx = static_cast<float>(DstW) / static_cast<float>(width_);
        const float cy = static_cast<float>(DstH) / static_cast<float>(height_);
        if (cx < cy) {
            bfW = DstW;
            bfH = static_cast<int>(base::RoundHalfEven(cx * static_cast<float>(height_)));
        } else {
            bfH = DstH;
            bfW = static_cast<int>(base::RoundHalfEven(cy * static_cast<float>(width_)));
        }
    } else {
        bfW = width_;
        bfH = height_;
    }
    bfx = (DstW - bfW) / 2;
    bfy = (DstH - bfH) / 2;
}

forms::Picture cDIB::Image() {
    if (dib_ == nullptr) {
        return {};
    }
    HDC screen = GetDC(nullptr);
    // Made from the screen's context because a new memory context holds a monochrome bitmap, and a
    // bitmap compatible with that would lose the colours.
    forms::GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen, width_, height_));
    forms::MemoryDc target(CreateCompatibleDC(screen));
    ReleaseDC(nullptr, screen);
    if (!bitmap || target.get() == nullptr) {
        return {};
    }
    {
        // The inner block ends this guard's life before the bitmap's handle is released to the
        // picture.
        const forms::SelectGuard keep(target.get(), bitmap.get());
        Stretch(target.get(), 0, 0, width_, height_, 0, 0, width_, height_, SRCCOPY);
    }
    return forms::Picture::FromBitmap(bitmap.Release());
}

// The bitmap starts empty; it has no pixels until Create succeeds.
std::shared_ptr<GifBitmap> MakeDibBitmap() { return std::make_shared<cDIB>(); }

}  // namespace pictures
