#pragma once
// The bitmap a GIF frame keeps its pixels in: an 8-bit colour bitmap or a 1-bit mask, rows top
// first and padded to 4 bytes, with a colour table of blue, green, red, 0 entries. The portable
// code works on this interface; the Win32 side gives it a DIB section.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace pictures {

// Largest bitmap any frame may allocate (pixel bytes); bigger requests fail like an
// allocation the platform refuses.
constexpr std::int64_t kMaxBitmapBytes = 64ll * 1024 * 1024;

// Bytes of one row: rows are padded to whole 32-bit words.
constexpr std::int64_t BytesPerScanlineFor(std::int64_t width, std::int64_t bpp) {
    return ((width * bpp + 31) / 32) * 4;
}

class GifBitmap {
public:
    virtual ~GifBitmap() = default;

    // Replaces the bitmap with a new one of all-zero pixels and (up to 8 bits) an all-black
    // colour table; false (and empty) for a zero, negative or too large size.
    virtual bool Create(std::int32_t newWidth, std::int32_t newHeight, std::int32_t newBpp) = 0;
    virtual void Destroy() = 0;

    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    virtual std::int32_t bpp() const = 0;
    virtual std::int32_t BytesPerScanline() const = 0;
    virtual std::int32_t size() const = 0;
    virtual std::uint8_t* lpBits() = 0;

    // Sets size / 4 colour-table entries from index 0; nothing above 8 bits per pixel.
    virtual void SetPalette(std::span<const std::uint8_t> palette) = 0;
    // 4 x 2^bpp bytes of colour table; empty above 8 bits per pixel or without a bitmap.
    virtual std::vector<std::uint8_t> GetPalette() const = 0;
};

using GifBitmapFactory = std::function<std::shared_ptr<GifBitmap>()>;

// A bitmap in ordinary memory, for the portable build and the tests.
class MemoryBitmap final : public GifBitmap {
public:
    bool Create(std::int32_t newWidth, std::int32_t newHeight, std::int32_t newBpp) override;
    void Destroy() override;

    std::int32_t Width() const override { return width_; }
    std::int32_t Height() const override { return height_; }
    std::int32_t bpp() const override { return bpp_; }
    std::int32_t BytesPerScanline() const override { return stride_; }
    std::int32_t size() const override { return static_cast<std::int32_t>(bits_.size()); }
    std::uint8_t* lpBits() override { return bits_.empty() ? nullptr : bits_.data(); }

    void SetPalette(std::span<const std::uint8_t> palette) override;
    std::vector<std::uint8_t> GetPalette() const override { return palette_; }

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t bpp_ = 0;
    std::int32_t stride_ = 0;
    std::vector<std::uint8_t> bits_;
    std::vector<std::uint8_t> palette_;
};

std::shared_ptr<GifBitmap> MakeMemoryBitmap();

// Row-major view of a bitmap's pixel memory; it never owns the memory.
struct PixelView {
    std::uint8_t* bits = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;

    bool Empty() const { return bits == nullptr || width <= 0 || height <= 0; }
    std::uint8_t* Row(std::int32_t y) const { return bits + static_cast<std::size_t>(y) * stride; }
};

// The view over an 8-bit bitmap; empty for any other depth or a missing bitmap.
PixelView BuildScanlineArrayHeader(GifBitmap* bitmap);

}  // namespace pictures
