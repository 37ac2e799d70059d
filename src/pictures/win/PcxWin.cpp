/*
 * Loads a PCX file into a bitmap, draws that bitmap into a picture box, and writes a box's client
 * area back out as PCX. Loading takes the sizes from the file's header and keeps a bitmap only
 * when decoding succeeds; drawing works from that kept state, so it follows a load. Drawing and
 * saving both turn the box's AutoRedraw on while they use its surface and put the old setting back
 * afterwards. Pixels pass between the PCX code and GDI as 32-bit rows from the top, without
 * padding.
 */
#include "pictures/win/PcxWin.h"

#include <cstring>
#include <filesystem>

#include "base/BinaryFile.h"
#include "forms/DoEvents.h"
#include "forms/Screen.h"
#include "pictures/PcxReader.h"
#include "pictures/PcxWriter.h"

namespace pictures {
namespace {

// A candidate larger than this is not read.
constexpr std::uint64_t kPcxMaxFileBytes = 64ull * 1024 * 1024;

// Sets the hourglass for one scope and puts the default pointer back.
class Hourglass {
   public:
    Hourglass() { forms::Screen::SetMousePointer(forms::MousePointer::Hourglass); }
    ~Hourglass() { forms::Screen::SetMousePointer(forms::MousePointer::Default); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& path) {
    base::BinaryFile file;
    // The length is checked before anything is read into memory; a file of exactly 64 MiB still
    // passes.
    if (!file.Open(path, base::BinaryFile::Mode::Read) || file.Length() > kPcxMaxFileBytes)
        return std::nullopt;
    return file.ReadBytes(1, static_cast<std::size_t>(file.Length()));
}

BITMAPINFO Info32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // the pixels run from the top
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row takes exactly 4 * width bytes and is already DWORD-aligned, so a plain
    // pixel vector and a DIB have the same layout.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

HBITMAP MakeBitmap(const PcxPicture& p) {
    const BITMAPINFO info = Info32(p.width, p.height);
    HDC screen = GetDC(nullptr);
    // CBM_INIT copies the pixels into the new bitmap, so it does not depend on the picture
    // afterwards.
    HBITMAP bitmap = screen ? CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, p.pixels.data(),
                                             &info, DIB_RGB_COLORS)
                            : nullptr;
    if (screen) ReleaseDC(nullptr, screen);
    return bitmap;
}

// Draws on the box's persistent layer, whatever its AutoRedraw, and keeps the result.
class PersistentDrawing {
   public:
    explicit PersistentDrawing(forms::Surface& s) : surface_(s), was_(s.AutoRedraw()) {
        s.SetAutoRedraw(true);
    }
    ~PersistentDrawing() { surface_.SetAutoRedraw(was_); }
    PersistentDrawing(const PersistentDrawing&) = delete;
    PersistentDrawing& operator=(const PersistentDrawing&) = delete;

   private:
    forms::Surface& surface_;
    bool was_;
};

SIZE ClientSize(HWND hwnd) {
    RECT r{};
    // A client rectangle starts at 0,0, so right and bottom are its size; without a window the
    // result is 0 x 0.
    if (hwnd) GetClientRect(hwnd, &r);
    return SIZE{r.right, r.bottom};
}

}  // namespace

void LoadPCX::Load(const std::string& fileName) {
    Hourglass hourglass;
    forms::DoEvents();
    // Dropped before the file is read, so each early return below leaves no bitmap.
    bitmap_.Reset();
    const auto bytes = ReadWhole(fileName);
    if (!bytes) return;
    header_ = ParsePcxHeader(*bytes);
    // A size outside 16 bits leaves the value as it was.
    if (const auto w = header_.Width()) width_ = *w;
    if (const auto h = header_.Height()) height_ = *h;
    if (const auto s = header_.BytesPerScanline()) bytesPerScanline_ = *s;
    if (bytesPerScanline_ <= 0) return;
    const PcxDecoded decoded = DecodePcx(*bytes);
    if (decoded.error == PcxError::None) bitmap_.Reset(MakeBitmap(decoded.picture));
}

long LoadPCX::PCXWidth() const {
    // At 15 twips per pixel, a width of 100 gives 100 in mode 0 and 1500 in mode 1; a negative
    // mode gives 0.
    if (scaleMode_ == 0) return width_;
    if (scaleMode_ == 1) return width_ * forms::Screen::TwipsPerPixelX();
    return 0;
}

long LoadPCX::PCXHeight() const {
    if (scaleMode_ == 0) return height_;
    if (scaleMode_ == 1) return height_ * forms::Screen::TwipsPerPixelY();
    return 0;
}

void LoadPCX::DrawPCX(forms::PictureBox& box) const {
    forms::Surface& surface = box.Surface();
    surface.Cls();
    if (autoscale_) {
        box.SetHeight(static_cast<int>(height_ * forms::Screen::TwipsPerPixelY()));
        box.SetWidth(static_cast<int>(width_ * forms::Screen::TwipsPerPixelX()));
    }
    const RECT outer = box.PixelBounds();
    const SIZE outerSize{outer.right - outer.left, outer.bottom - outer.top};
    const SIZE inner = ClientSize(box.Hwnd());
    SIZE dest = inner;
    if (inner.cy != outerSize.cy) {
        // A border: the inner area grows to the former outer size, which the picture fills.
        dest = outerSize;
        // With an outer height of 104 and an inner one of 100, the box becomes 2 * 104 - 100 = 108
        // high, so the same 4 pixels of border leave 104 inside. Only the heights are compared,
        // but both sides are resized.
        box.Move(box.Left(), box.Top(), forms::PixelsToTwipsX(2 * outerSize.cx - inner.cx),
                 forms::PixelsToTwipsY(2 * outerSize.cy - inner.cy));
    }
    if (!bitmap_) return;
    PersistentDrawing persistent(surface);
    HDC dc = surface.hDC();
    forms::MemoryDc mem(CreateCompatibleDC(dc));
    if (!dc || !mem.get()) return;
    {
        forms::SelectGuard select(mem.get(), bitmap_.get());
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, 0, 0, dest.cx, dest.cy, mem.get(), 0, 0, width_, height_, SRCCOPY);
    }
    box.SetPicture(surface.Image());
}

bool SavePCX::SavePCXinFile(const std::string& fileName, forms::PictureBox& box, bool compress) {
    const SIZE size = ClientSize(box.Hwnd());
    const int w = size.cx, h = size.cy;
    // Both sides are known to be positive before the product is formed, so the unsigned cast keeps
    // the value.
    if (w <= 0 || h <= 0 || w > kPcxMaxSide || h > kPcxMaxSide ||
        std::uint64_t{static_cast<std::uint32_t>(w)} * h > kPcxMaxPixels) {
        return false;
    }
    PersistentDrawing persistent(box.Surface());
    HDC source = box.Surface().hDC();
    BITMAPINFO info = Info32(w, h);
    void* bits = nullptr;
    forms::GdiObject<HBITMAP> section(
        CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    forms::MemoryDc mem(CreateCompatibleDC(source));
    if (!section || !bits || !mem.get()) return false;
    {
        forms::SelectGuard select(mem.get(), section.get());
        BitBlt(mem.get(), 0, 0, w, h, source, 0, 0, SRCCOPY);
        // GDI may batch the BitBlt; the flush completes it before the section's memory is read
        // directly.
        GdiFlush();
    }
    PcxPicture picture{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
    std::memcpy(picture.pixels.data(), bits, picture.pixels.size() * sizeof(std::uint32_t));
    // Clears the unused top byte, so that 0xFF102030 becomes 0x00102030.
    for (std::uint32_t& p : picture.pixels) p &= 0xFFFFFF;
    // Encoded in memory before the old file is removed, so a failed encoding leaves that file as
    // it was.
    const auto file = EncodePcxFile(picture, compress);
    if (!file) return false;
    std::error_code ignored;
    std::filesystem::remove(fileName, ignored);  // so the file ends where the new data ends
    base::BinaryFile out;
    return out.Open(fileName, base::BinaryFile::Mode::Create) && out.Write(1, *file) && out.Flush();
}

}  // namespace pictures
