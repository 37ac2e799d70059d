#pragma once
// One GIF image in memory with all its frames: logical screen, global palette, loop count and
// per frame an 8-bit colour bitmap, a 1-bit transparency mask, position, timing and palette.
// Reads GIF87a/GIF89a data, lets the caller edit everything and writes it back.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "pictures/GifBitmap.h"

namespace pictures {

constexpr std::size_t kGifPaletteBytes = 1024;  // 256 entries of blue, green, red, 0
using GifPalette = std::array<std::uint8_t, kGifPaletteBytes>;

// Limits on what one file can make the reader allocate.
constexpr std::uint64_t kGifMaxFileBytes = 128ull * 1024 * 1024;
constexpr std::int64_t kGifMaxFramePixels = 16ll * 1024 * 1024;
constexpr std::int64_t kGifMaxTotalPixels = 64ll * 1024 * 1024;
// Frames past this count are kept without pixels: each bitmap costs a GDI handle.
constexpr int kGifMaxFramesWithPixels = 2048;
constexpr int kGifMaxFrames = 32767;  // the frame count is 16-bit

// What one image may allocate; the defaults are the program's, tests and fuzzing use less.
struct GifLimits {
    std::int64_t maxFramePixels = kGifMaxFramePixels;
    std::int64_t maxTotalPixels = kGifMaxTotalPixels;
    int maxFramesWithPixels = kGifMaxFramesWithPixels;
};

// Errors raised to the caller, with the runtime's numbers.
constexpr long kGifOverflowError = 6;
constexpr long kGifIndexError = 9;

struct GifFrame {
    std::shared_ptr<GifBitmap> colorBitmap;  // FrameDIBXOR
    std::shared_ptr<GifBitmap> maskBitmap;   // FrameDIBAND
    std::int16_t left = 0;
    std::int16_t top = 0;
    bool interlaced = false;
    bool useTransparentColor = false;
    std::uint16_t transparentColorIndex = 0;
    std::int16_t delay = 0;
    std::uint8_t disposalMethod = 0;
    bool userInput = false;
    bool localPaletteUsed = false;
    bool localPaletteSorted = false;
    std::int16_t localPaletteEntries = 0;
    GifPalette palette{};
};

class cGIF {
public:
    // `makeBitmap` makes the frames' bitmaps: memory bitmaps by default, DIB sections on Win32.
    explicit cGIF(GifBitmapFactory makeBitmap = MakeMemoryBitmap, GifLimits limits = {});
    virtual ~cGIF() = default;
    cGIF(const cGIF&) = delete;
    cGIF& operator=(const cGIF&) = delete;

    bool LoadFromFile(const std::string& FileName);
    bool LoadFromStream(base::ByteView stream);
    bool Save(const std::string& FileName);
    // The bytes Save writes; false (with the bytes made so far) when a field does not fit.
    bool SaveToBytes(std::vector<std::uint8_t>& out);
    void Destroy();

    void FrameMask(int nFrame, std::uint8_t TransparentColorIndex);
    void FrameInsert(int nFrame, int Width, int Height);
    void FrameRemove(int nFrame);
    void FrameMoveUp(int nFrame);
    void FrameMoveDown(int nFrame);

    const std::string& Signature() const { return signature_; }
    const std::string& Version() const { return version_; }
    std::int16_t AnimationLoops() const { return animationLoops_; }
    void SetAnimationLoops(std::int16_t New_AnimationLoops) {
        animationLoops_ = New_AnimationLoops;
    }
    std::int16_t ScreenWidth() const;
    void SetScreenWidth(std::int16_t New_ScreenWidth);
    std::int16_t ScreenHeight() const;
    void SetScreenHeight(std::int16_t New_ScreenHeight);
    std::uint8_t ScreenBackgroundColorIndex() const { return screen_[5]; }
    void SetScreenBackgroundColorIndex(std::uint8_t value) { screen_[5] = value; }
    float ScreenPixelAspectRatio() const;
    void SetScreenPixelAspectRatio(float New_ScreenPixelAspectRatio);
    const std::uint8_t* lpGlobalPalette() const { return globalPalette_.data(); }
    std::uint32_t GlobalPaletteRGBEntry(std::uint8_t nEntry) const;
    bool GlobalPaletteExists() const { return globalPaletteExists_; }
    void SetGlobalPaletteExists(bool value) { globalPaletteExists_ = value; }
    bool GlobalPaletteSorted() const { return globalPaletteSorted_; }
    void SetGlobalPaletteSorted(bool value) { globalPaletteSorted_ = value; }
    std::int16_t GlobalPaletteEntries() const { return globalPaletteEntries_; }
    void SetGlobalPaletteEntries(std::int16_t value) { globalPaletteEntries_ = value; }
    // Writable global palette, for callers that build an image.
    GifPalette& GlobalPalette() { return globalPalette_; }
    int FramesCount() const { return framesCount_; }

    // Frame accessors take 1 to the frames list's length; anything else is an index error.
    std::shared_ptr<GifBitmap> FrameDIBXOR(int nFrame) const { return Frame(nFrame).colorBitmap; }
    std::shared_ptr<GifBitmap> FrameDIBAND(int nFrame) const { return Frame(nFrame).maskBitmap; }
    std::int16_t FrameDelay(int nFrame) const { return Frame(nFrame).delay; }
    void SetFrameDelay(int nFrame, std::int16_t New_Delay) { Frame(nFrame).delay = New_Delay; }
    bool FrameInterlaced(int nFrame) const { return Frame(nFrame).interlaced; }
    void SetFrameInterlaced(int nFrame, bool value) { Frame(nFrame).interlaced = value; }
    std::int16_t FrameLeft(int nFrame) const { return Frame(nFrame).left; }
    void SetFrameLeft(int nFrame, std::int16_t value) { Frame(nFrame).left = value; }
    std::int16_t FrameTop(int nFrame) const { return Frame(nFrame).top; }
    void SetFrameTop(int nFrame, std::int16_t value) { Frame(nFrame).top = value; }
    std::int32_t FrameDisposalMethod(int nFrame) const { return Frame(nFrame).disposalMethod; }
    void SetFrameDisposalMethod(int nFrame, std::int32_t New_DisposalMethod);
    bool FrameUseTransparentColor(int nFrame) const { return Frame(nFrame).useTransparentColor; }
    void SetFrameUseTransparentColor(int nFrame, bool value) {
        Frame(nFrame).useTransparentColor = value;
    }
    std::uint8_t FrameTransparentColorIndex(int nFrame) const;
    void SetFrameTransparentColorIndex(int nFrame, std::uint8_t value) {
        Frame(nFrame).transparentColorIndex = value;
    }
    bool FrameUserInput(int nFrame) const { return Frame(nFrame).userInput; }
    void SetFrameUserInput(int nFrame, bool value) { Frame(nFrame).userInput = value; }
    const std::uint8_t* lpLocalPalette(int nFrame) const { return Frame(nFrame).palette.data(); }
    std::uint32_t LocalPaletteRGBEntry(int nFrame, std::uint8_t nEntry) const;
    bool LocalPaletteUsed(int nFrame) const { return Frame(nFrame).localPaletteUsed; }
    void SetLocalPaletteUsed(int nFrame, bool value) { Frame(nFrame).localPaletteUsed = value; }
    bool LocalPaletteSorted(int nFrame) const { return Frame(nFrame).localPaletteSorted; }
    void SetLocalPaletteSorted(int nFrame, bool value) { Frame(nFrame).localPaletteSorted = value; }
    std::int16_t LocalPaletteEntries(int nFrame) const { return Frame(nFrame).localPaletteEntries; }
    void SetLocalPaletteEntries(int nFrame, std::int16_t value) {
        Frame(nFrame).localPaletteEntries = value;
    }
    // Writable frame palette, for callers that build an image.
    GifPalette& LocalPalette(int nFrame) { return Frame(nFrame).palette; }

    // Length of the frames list: FramesCount, or one more (see the reader), 0 for a new object.
    int FramesListLength() const { return static_cast<int>(frames_.size()); }

protected:
    GifFrame& Frame(int nFrame);
    const GifFrame& Frame(int nFrame) const;

private:
    friend class GifReader;
    void DecodeFrameImage(int n, int codeSize, base::ByteView data);
    bool MakeFrameBitmaps(GifFrame& frame, int width, int height);
    bool SaveFrame(std::vector<std::uint8_t>& out, int n, int gbits);
    void ClearFrames();

    GifBitmapFactory makeBitmap_;
    GifLimits limits_;
    std::string signature_;
    std::string version_;
    std::array<std::uint8_t, 7> screen_{};  // width, height, packed, background, aspect
    std::int16_t animationLoops_ = 0;
    bool globalPaletteExists_ = false;
    bool globalPaletteSorted_ = false;
    std::int16_t globalPaletteEntries_ = 0;
    GifPalette globalPalette_{};
    std::vector<GifFrame> frames_;
    int framesCount_ = 0;
    std::int64_t pixelsAllocated_ = 0;  // since the last clearing, against kGifMaxTotalPixels
    int framesWithPixels_ = 0;
};

// Colour of palette entry `index` as red + 256 x green + 65536 x blue.
std::uint32_t GifPaletteColor(const GifPalette& palette, std::uint8_t index);

}  // namespace pictures
