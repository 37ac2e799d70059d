#pragma once
// A device-independent bitmap section whose pixel memory the codecs address directly, with a
// memory device context to copy or stretch it to any other context.

#if defined(UNICODE) || defined(_UNICODE)
#error "This program uses the ANSI (...A) Win32 functions only."
#endif

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/Picture.h"
#include "pictures/GifBitmap.h"

namespace pictures {

class cDIB final : public GifBitmap {
public:
    cDIB() = default;
    ~cDIB() override { Destroy(); }
    cDIB(const cDIB&) = delete;
    cDIB& operator=(const cDIB&) = delete;

    // A top-down section; 1, 4 and 8 bits get an all-black colour table.
    bool Create(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t Newbpp) override;
    // Copies a bitmap picture; its bits per pixel, 0 for an empty or icon picture or a failure.
    std::uint8_t CreateFromStdPicture(const forms::Picture& Image, bool Force32bpp);
    // Loads a bitmap file as a section, keeping its row order; its bits per pixel, 0 on failure.
    std::uint8_t CreateFromBitmapFile(const std::string& FileName);
    void CloneTo(cDIB& oDIB);
    void Destroy() override;

    LONG LoadBlt(HDC hSrcDC, int x, int y, int nWidth, int nHeight);
    LONG Stretch(HDC hDstDC, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc,
                 int nSrcWidth, int nSrcHeight, DWORD lROP);
    // Fills with a colour (0x00BBGGRR, or a system colour index with the high bit set).
    void Cls(std::uint32_t BackColor);
    void SetPalette(std::span<const std::uint8_t> Palette) override;
    std::vector<std::uint8_t> GetPalette() const override;
    // Where this bitmap goes in a DstW x DstH area: centred at its size, or scaled down (or up
    // with StretchFit) keeping its aspect.
    void GetBestFitInfo(int DstW, int DstH, int& bfx, int& bfy, int& bfW, int& bfH,
                        bool StretchFit) const;

    // The memory context with the bitmap selected; made on first use, 0 without a bitmap.
    HDC hDC();
    HBITMAP hDIB() const { return dib_; }
    std::uint8_t* lpBits() override { return bits_; }
    std::int32_t Width() const override { return width_; }
    std::int32_t Height() const override { return height_; }
    std::int32_t bpp() const override { return bpp_; }
    std::int32_t BytesPerScanline() const override { return stride_; }
    std::int32_t size() const override { return size_; }
    // A new picture holding a screen-compatible copy; the empty picture without a bitmap.
    forms::Picture Image();

private:
    class DcScope;
    void SetFields(std::int32_t w, std::int32_t h, std::int32_t b);

    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    HBITMAP dib_ = nullptr;
    std::uint8_t* bits_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t bpp_ = 0;
    std::int32_t stride_ = 0;
    std::int32_t size_ = 0;
};

// Makes frame bitmaps as DIB sections.
std::shared_ptr<GifBitmap> MakeDibBitmap();

}  // namespace pictures
