/*
 * Keeps a GIF's screen fields, palettes and frames in memory, each frame with an 8-bit colour
 * bitmap and a 1-bit mask of its transparent pixels. Frame numbers count from 1. MakeFrameBitmaps
 * creates the pair within the pixel limits, DecodeFrameImage fills the colour bitmap, and
 * FrameMask then derives the mask from those pixels, so the three run in that order. The frame
 * list keeps one blank record when its frames are cleared or removed, so its size can exceed
 * framesCount_.
 */
#include "pictures/Gif.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/Rounding.h"
#include "base/RuntimeError.h"
#include "pictures/GifLzwDecoder.h"

namespace pictures {
namespace {

// Entry 0 is black and entry 1 white, so a transparent pixel, whose mask bit is 1, shows white.
constexpr std::array<std::uint8_t, 8> kMaskPalette{0, 0, 0, 0, 255, 255, 255, 0};

[[noreturn]] void ThrowIndexError() {
    throw base::RuntimeError(kGifIndexError, "cGIF", "Subscript out of range");
}

[[noreturn]] void ThrowOverflow() {
    throw base::RuntimeError(kGifOverflowError, "cGIF", "Overflow");
}

// The frame palette as the colour bitmap shows it: the transparent entry black.
GifPalette DrawingPalette(const GifFrame& frame, int transparentIndex, bool blackOut) {
    // Works on a copy, so the frame's own palette keeps the transparent entry's real colour for
    // LocalPaletteRGBEntry. Index 5 blackens bytes 20 to 22; the index must lie in 0 to 255, which
    // both callers ensure.
    GifPalette copy = frame.palette;
    if (blackOut) {
        std::fill_n(copy.begin() + transparentIndex * 4, 3, std::uint8_t{0});
    }
    return copy;
}

// Mask bit 1 exactly where the colour pixel's index is `index`.
void BuildMaskBits(GifBitmap& color, GifBitmap& mask, std::uint8_t index) {
    const PixelView pixels = BuildScanlineArrayHeader(&color);
    // A mask of another size or depth, or either bitmap without pixels, leaves the mask as it was.
    if (pixels.Empty() || mask.bpp() != 1 || mask.lpBits() == nullptr ||
        mask.Width() != pixels.width || mask.Height() != pixels.height) {
        return;
    }
    // The loop below only sets bits, so those of an earlier mask must go first.
    std::memset(mask.lpBits(), 0, static_cast<std::size_t>(mask.size()));
    for (std::int32_t y = 0; y < pixels.height; ++y) {
        const std::uint8_t* row = pixels.Row(y);
        std::uint8_t* bits = mask.lpBits() + static_cast<std::size_t>(y) * mask.BytesPerScanline();
        for (std::int32_t x = 0; x < pixels.width; ++x) {
            if (row[x] == index) {
                // The leftmost pixel is the highest bit: x = 10 falls in byte 1, bit 0x20.
                bits[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
}

void ClearBits(GifBitmap* bitmap) {
    if (bitmap != nullptr && bitmap->lpBits() != nullptr) {
        std::memset(bitmap->lpBits(), 0, static_cast<std::size_t>(bitmap->size()));
    }
}

}  // namespace

// Palette bytes stand blue first, while the result has red in its low byte: the entry 0x10, 0x20,
// 0x30 gives 0x102030.
std::uint32_t GifPaletteColor(const GifPalette& palette, std::uint8_t index) {
    const std::size_t at = std::size_t{index} * 4;
    return palette[at + 2] | (std::uint32_t{palette[at + 1]} << 8) |
           (std::uint32_t{palette[at]} << 16);
}

cGIF::cGIF(GifBitmapFactory makeBitmap, GifLimits limits)
    : makeBitmap_(std::move(makeBitmap)), limits_(limits) {
    // An empty factory is replaced here, so MakeFrameBitmaps can call it without a check.
    if (!makeBitmap_) {
        makeBitmap_ = MakeMemoryBitmap;
    }
}

// The bitmap factory and the limits stay, so the object can take another picture.
void cGIF::Destroy() {
    signature_.clear();
    version_.clear();
    screen_.fill(0);
    globalPalette_.fill(0);
    animationLoops_ = 0;
    globalPaletteExists_ = false;
    globalPaletteSorted_ = false;
    globalPaletteEntries_ = 0;
    ClearFrames();
}

// One blank record stays so that Frame(1) works with no frames. The pixel totals that
// MakeFrameBitmaps checks start again from zero here.
void cGIF::ClearFrames() {
    frames_.assign(1, GifFrame{});
    framesCount_ = 0;
    pixelsAllocated_ = 0;
    framesWithPixels_ = 0;
}

GifFrame& cGIF::Frame(int nFrame) {
    // Checked against the records held, not framesCount_, so the blank record can be reached.
    if (nFrame < 1 || nFrame > static_cast<int>(frames_.size())) {
        ThrowIndexError();
    }
    return frames_[static_cast<std::size_t>(nFrame - 1)];
}

const GifFrame& cGIF::Frame(int nFrame) const { return const_cast<cGIF*>(this)->Frame(nFrame); }

// Low byte first. A width over 32767 comes out negative, 40000 as -25536, but the setter stores
// the same two bytes back.
std::int16_t cGIF::ScreenWidth() const {
    return static_cast<std::int16_t>(screen_[0] | (screen_[1] << 8));
}

void cGIF::SetScreenWidth(std::int16_t value) {
    screen_[0] = static_cast<std::uint8_t>(value & 0xFF);
    screen_[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::int16_t cGIF::ScreenHeight() const {
    return static_cast<std::int16_t>(screen_[2] | (screen_[3] << 8));
}

void cGIF::SetScreenHeight(std::int16_t value) {
    screen_[2] = static_cast<std::uint8_t>(value & 0xFF);
    screen_[3] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// A stored byte of 49 means square pixels: (49 + 15) / 64 = 1.
float cGIF::ScreenPixelAspectRatio() const { return (screen_[6] + 15.0f) / 64.0f; }

void cGIF::SetScreenPixelAspectRatio(float value) {
    const double raw = base::RoundHalfEven(static_cast<double>(value) * 64.0 - 15.0);
    // Written as a negated range so that a NaN, which fails every comparison, also throws.
    if (!(raw >= 0.0 && raw <= 255.0)) {
        ThrowOverflow();
    }
    screen_[6] = static_cast<std::uint8_t>(raw);
}

std::uint32_t cGIF::GlobalPaletteRGBEntry(std::uint8_t nEntry) const {
    return globalPaletteExists_ ? GifPaletteColor(globalPalette_, nEntry) : 0;
}

std::uint32_t cGIF::LocalPaletteRGBEntry(int nFrame, std::uint8_t nEntry) const {
    return GifPaletteColor(Frame(nFrame).palette, nEntry);
}

std::uint8_t cGIF::FrameTransparentColorIndex(int nFrame) const {
    return static_cast<std::uint8_t>(Frame(nFrame).transparentColorIndex);
}

void cGIF::SetFrameDisposalMethod(int nFrame, std::int32_t value) {
    GifFrame& frame = Frame(nFrame);
    if (value < 0 || value > 255) {
        ThrowOverflow();
    }
    frame.disposalMethod = static_cast<std::uint8_t>(value);
}

// Both bitmap objects are made before the checks, so a false return still leaves the frame with
// non-null pointers. The area is computed in 64 bits because 65535 x 65535 does not fit in 32.
bool cGIF::MakeFrameBitmaps(GifFrame& frame, int width, int height) {
    frame.colorBitmap = makeBitmap_();
    frame.maskBitmap = makeBitmap_();
    const std::int64_t pixels = std::int64_t{width} * height;
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
        pixels > limits_.maxFramePixels || pixels > limits_.maxTotalPixels - pixelsAllocated_ ||
        framesWithPixels_ >= limits_.maxFramesWithPixels) {
        return false;
    }
    if (!frame.colorBitmap->Create(width, height, 8) ||
        !frame.maskBitmap->Create(width, height, 1)) {
        // If either creation fails both are destroyed, so a frame never keeps one half of the
        // pair.
        frame.colorBitmap->Destroy();
        frame.maskBitmap->Destroy();
        return false;
    }
    // Charged only once both bitmaps exist, so a failed frame uses up none of the limits.
    pixelsAllocated_ += pixels;
    ++framesWithPixels_;
    frame.maskBitmap->SetPalette(kMaskPalette);
    return true;
}

// Uses the frame's bitmaps without a null check, so MakeFrameBitmaps must have run for it.
void cGIF::DecodeFrameImage(int n, int codeSize, base::ByteView data) {
    GifFrame& frame = Frame(n);
    const int index = frame.transparentColorIndex & 0xFF;
    frame.colorBitmap->SetPalette(DrawingPalette(frame, index, frame.useTransparentColor));
    frame.maskBitmap->SetPalette(kMaskPalette);
    DecodeGifImage(BuildScanlineArrayHeader(frame.colorBitmap.get()), frame.interlaced, codeSize,
                   data);
    // Comes after the decoding because the mask is found by comparing the decoded indexes.
    if (frame.useTransparentColor) {
        FrameMask(n, static_cast<std::uint8_t>(index));
    }
}

// The index serves this call only and is not stored in the frame. The palette is rebuilt from the
// frame's own each time, so an entry blackened by an earlier call with another index gets its
// colour back.
void cGIF::FrameMask(int nFrame, std::uint8_t TransparentColorIndex) {
    GifFrame& frame = Frame(nFrame);
    if (!frame.colorBitmap || !frame.maskBitmap) {
        return;
    }
    if (frame.useTransparentColor) {
        BuildMaskBits(*frame.colorBitmap, *frame.maskBitmap, TransparentColorIndex);
    } else {
        ClearBits(frame.maskBitmap.get());
    }
    frame.colorBitmap->SetPalette(
        DrawingPalette(frame, TransparentColorIndex, frame.useTransparentColor));
}

// The new frame is made at the end and swapped down to its place. With 3 frames and nFrame 2 it
// starts as 4, then swaps with 3 and with 2, and the old 2 and 3 become 3 and 4. An nFrame past
// the end appends, and for the first frame it is ignored.
void cGIF::FrameInsert(int nFrame, int Width, int Height) {
    const int c = framesCount_;
    if ((c > 0 && nFrame < 1) || c >= kGifMaxFrames) {
        ThrowIndexError();
    }
    framesCount_ = c + 1;
    frames_.resize(static_cast<std::size_t>(c + 1));  // keeps a record a load already filled
    GifFrame& added = frames_[static_cast<std::size_t>(c)];
    // The result is not used: a frame whose size is refused still takes its place in the list.
    MakeFrameBitmaps(added, Width, Height);
    if (nFrame <= c && c > 0) {
        for (int i = c; i >= nFrame; --i) {
            FrameMoveDown(i);
        }
    }
    // The first frame sets the screen size; later ones leave it alone.
    if (framesCount_ == 1) {
        SetScreenWidth(static_cast<std::int16_t>(Width));
        SetScreenHeight(static_cast<std::int16_t>(Height));
    }
}

void cGIF::FrameRemove(int nFrame) {
    // Checked against framesCount_, so the blank record of an empty picture cannot be removed.
    if (nFrame < 1 || nFrame > framesCount_) {
        ThrowIndexError();
    }
    frames_.erase(frames_.begin() + (nFrame - 1));
    --framesCount_;
    if (framesCount_ == 0) {
        frames_.assign(1, GifFrame{});
    } else {
        frames_.resize(static_cast<std::size_t>(framesCount_));
    }
}

// Frame 1 has nothing above it: Frame(0) throws the index error before anything is swapped.
// FrameMoveDown does the same for the last record.
void cGIF::FrameMoveUp(int nFrame) { std::swap(Frame(nFrame - 1), Frame(nFrame)); }

void cGIF::FrameMoveDown(int nFrame) { std::swap(Frame(nFrame), Frame(nFrame + 1)); }

}  // namespace pictures
