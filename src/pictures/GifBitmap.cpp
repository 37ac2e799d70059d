/*
 * Keeps pixels and colour table in two byte vectors and gives the GIF coder a raw view of an 8-bit
 * bitmap. An empty bits_ marks a bitmap that does not exist, and SetPalette then does nothing.
 */
#include "pictures/GifBitmap.h"

#include <algorithm>

namespace pictures {

bool MemoryBitmap::Create(std::int32_t newWidth, std::int32_t newHeight, std::int32_t newBpp) {
    Destroy();
    if (newWidth <= 0 || newHeight <= 0 || newBpp <= 0 || newBpp > 32) {
        return false;
    }
    // The product is taken in 64 bits, so huge sizes fail the test below instead of wrapping, and
    // leave the bitmap empty.
    const std::int64_t stride = BytesPerScanlineFor(newWidth, newBpp);
    if (stride * newHeight > kMaxBitmapBytes) {
        return false;
    }
    width_ = newWidth;
    height_ = newHeight;
    bpp_ = newBpp;
    stride_ = static_cast<std::int32_t>(stride);
    bits_.assign(static_cast<std::size_t>(stride * newHeight), 0);
    if (newBpp <= 8) {
        palette_.assign(std::size_t{4} << newBpp, 0);
    }
    return true;
}

void MemoryBitmap::Destroy() {
    width_ = height_ = bpp_ = stride_ = 0;
    bits_.clear();
    palette_.clear();
}

void MemoryBitmap::SetPalette(std::span<const std::uint8_t> palette) {
    if (bits_.empty() || bpp_ > 8) {
        return;
    }
    // Whole entries only, never past the table: 10 bytes given to a 1-bit bitmap set 8, its two
    // entries.
    const std::size_t count = std::min(palette.size() / 4 * 4, palette_.size());
    std::copy_n(palette.begin(), count, palette_.begin());
}

std::shared_ptr<GifBitmap> MakeMemoryBitmap() { return std::make_shared<MemoryBitmap>(); }

PixelView BuildScanlineArrayHeader(GifBitmap* bitmap) {
    if (bitmap == nullptr || bitmap->bpp() != 8 || bitmap->lpBits() == nullptr) {
        return {};
    }
    return {bitmap->lpBits(), bitmap->Width(), bitmap->Height(), bitmap->BytesPerScanline()};
}

}  // namespace pictures
