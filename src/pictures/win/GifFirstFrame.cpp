/*
 * Decodes the first image of a GIF held in memory and hands it to GDI as 8-bit pixels with a
 * colour table. Parser reads as far as the end of the first image and joins its LZW code;
 * DecodedFirstImage turns that into palette indices and turns down a picture with unwritten pixels
 * or an index past the palette. GifFirstFramePicture makes a bitmap of the result, while
 * GifLibraryReadsForSure keeps only the yes or no, after a separate walk over the whole file. A
 * refusal at any step comes up as an empty optional and ends as an empty picture or false.
 */
#include "pictures/win/GifFirstFrame.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "forms/Gdi.h"
#include "pictures/GifBitmap.h"
#include "pictures/GifLzwDecoder.h"
#include "pictures/PictureBudget.h"

namespace pictures {
namespace {

// 6 bytes of signature and version plus 7 of screen description; the global palette, if there is
// one, starts right after.
constexpr std::size_t kScreenEnd = 13;  // signature, version and the logical screen
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr int kMinCodeSize = 2;
constexpr int kMaxCodeSize = 8;

struct Palette {
    std::array<RGBQUAD, 256> colors{};
    // Stays 0 until a palette has been read, which is how Image() notices a file with neither a
    // global nor a local one.
    int entries = 0;
};

struct FirstImage {
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int codeSize = 0;
    Palette palette;
    std::vector<std::uint8_t> code;  // the image's sub-blocks joined
};

class Parser {
public:
    explicit Parser(base::ByteView s) : s_(s) {}

    std::optional<FirstImage> Read() {
        if (!Has(kScreenEnd) || std::memcmp(s_.data(), "GIF", 3) != 0 ||
            (std::memcmp(s_.data() + 3, "87a", 3) != 0 && std::memcmp(s_.data() + 3, "89a", 3) != 0)) {
            return std::nullopt;
        }
        Palette global;
        // Bit 7 says that a global palette follows, and the low three bits give its size.
        const std::uint8_t screenFlags = s_[10];
        pos_ = kScreenEnd;
        if ((screenFlags & 0x80) != 0 && !ReadPalette(global, screenFlags)) return std::nullopt;
        while (Has(1)) {
            const std::uint8_t block = s_[pos_++];
            if (block == kExtension) {
                if (!Has(1)) return std::nullopt;
                // Extensions of every kind are skipped alike, so a transparent colour or a delay
                // set in one has no effect on the picture.
                ++pos_;  // the label
                if (!SubBlocks(nullptr)) return std::nullopt;
            } else if (block == kImage) {
                return Image(global);
            } else {
                return std::nullopt;  // a trailer before any image, or a stray byte
            }
        }
        return std::nullopt;
    }

private:
    // Comparing with what is left, rather than adding count to pos_, cannot wrap around; the first
    // test keeps the subtraction from going below zero.
    bool Has(std::size_t count) const { return pos_ <= s_.size() && count <= s_.size() - pos_; }

    bool ReadPalette(Palette& palette, std::uint8_t flags) {
        // Gives 2 to 256 entries, so the fixed array is always large enough: flags of 0x87 mean 2
        // << 7 = 256 colours in 768 bytes.
        const int entries = 2 << (flags & 7);
        if (!Has(3 * static_cast<std::size_t>(entries))) return false;
        for (int i = 0; i < entries; ++i) {
            const std::uint8_t* rgb = s_.data() + pos_ + 3 * static_cast<std::size_t>(i);
            // The file stores red, green, blue; RGBQUAD starts with blue.
            palette.colors[static_cast<std::size_t>(i)] = RGBQUAD{rgb[2], rgb[1], rgb[0], 0};
        }
        palette.entries = entries;
        pos_ += 3 * static_cast<std::size_t>(entries);
        return true;
    }

    // Walks the sub-blocks up to and past their terminator; false when the data ends first.
    bool SubBlocks(std::vector<std::uint8_t>* joined) {
        while (Has(1)) {
            const std::size_t length = s_[pos_++];
            if (length == 0) return true;
            if (!Has(length)) return false;
            // Length bytes are left out, so the decoder gets one unbroken run: 02 4C 01 00 adds 4C
            // 01 and leaves pos_ after the zero. Extensions pass null and are only stepped over.
            if (joined) joined->insert(joined->end(), s_.begin() + pos_, s_.begin() + pos_ + length);
            pos_ += length;
        }
        return false;
    }

    std::optional<FirstImage> Image(const Palette& global) {
        if (!Has(9)) return std::nullopt;
        FirstImage image;
        // The image's left and top, the four bytes before this, are not used, since the picture
        // has the image's own size. Numbers are low byte first: 40 01 is 64 + 256 = 320.
        image.width = s_[pos_ + 4] | (s_[pos_ + 5] << 8);
        image.height = s_[pos_ + 6] | (s_[pos_ + 7] << 8);
        const std::uint8_t flags = s_[pos_ + 8];
        pos_ += 9;
        image.interlaced = (flags & 0x40) != 0;
        if ((flags & 0x80) != 0) {
            if (!ReadPalette(image.palette, flags)) return std::nullopt;
        } else {
            image.palette = global;
        }
        // Refusing an empty palette here also lets DecodedFirstImage take entries - 1 as the last
        // valid index.
        if (image.width == 0 || image.height == 0 || image.palette.entries == 0) return std::nullopt;
        // Short interlaced images are stored in an order readers disagree on.
        if (image.interlaced && image.height <= 4) return std::nullopt;
        if (!Has(1)) return std::nullopt;
        image.codeSize = s_[pos_++];
        if (image.codeSize < kMinCodeSize || image.codeSize > kMaxCodeSize) return std::nullopt;
        if (!SubBlocks(&image.code)) return std::nullopt;
        return image;
    }

    base::ByteView s_;
    std::size_t pos_ = 0;
};

// Walks every block from the screen to the trailer (what follows it is not read): true when
// each one is whole and of a known kind, every image lies inside the logical screen with a code
// size in range, and there is at least one image.
bool BlocksWalkToTheTrailer(base::ByteView s) {
    // Only the length is checked, not the signature; the Parser run that follows in
    // GifLibraryReadsForSure does that.
    if (s.size() < kScreenEnd) return false;
    const int screenWidth = s[6] | (s[7] << 8);
    const int screenHeight = s[8] | (s[9] << 8);
    if (screenWidth == 0 || screenHeight == 0) return false;
    std::size_t pos = kScreenEnd;
    auto has = [&](std::size_t count) { return pos <= s.size() && count <= s.size() - pos; };
    auto skipPalette = [&](std::uint8_t flags) {
        if ((flags & 0x80) == 0) return true;
        const std::size_t bytes = 3 * (std::size_t{2} << (flags & 7));
        if (!has(bytes)) return false;
        pos += bytes;
        return true;
    };
    auto skipSubBlocks = [&] {
        while (has(1)) {
            const std::size_t length = s[pos++];
            if (length == 0) return true;
            if (!has(length)) return false;
            pos += length;
        }
        return false;
    };
    if (!skipPalette(s[10])) return false;
    int images = 0;
    while (has(1)) {
        const std::uint8_t block = s[pos++];
        if (block == kTrailer) return images > 0;
        if (block == kExtension) {
            if (!has(1)) return false;
            // The label is stepped over here; the data after it has the same sub-block form as
            // image data, so both kinds share the skip at the end of the loop.
            ++pos;
        } else if (block == kImage) {
            if (!has(9)) return false;
            const int left = s[pos] | (s[pos + 1] << 8);
            const int top = s[pos + 2] | (s[pos + 3] << 8);
            const int width = s[pos + 4] | (s[pos + 5] << 8);
            const int height = s[pos + 6] | (s[pos + 7] << 8);
            const std::uint8_t flags = s[pos + 8];
            pos += 9;
            // Both sums stay below 131072 and fit an int. An image at left 10 with width 100 needs
            // a screen at least 110 wide.
            if (width == 0 || height == 0 || left + width > screenWidth ||
                top + height > screenHeight) {
                return false;
            }
            if (!skipPalette(flags) || !has(1)) return false;
            const int codeSize = s[pos++];
            if (codeSize < kMinCodeSize || codeSize > kMaxCodeSize) return false;
            ++images;
        } else {
            return false;
        }
        if (!skipSubBlocks()) return false;
    }
    return false;
}

// The first image's pixels, every one written and inside its palette; nothing off the plain path.
std::optional<FirstImage> DecodedFirstImage(base::ByteView file, std::vector<std::uint8_t>& pixels) {
    std::optional<FirstImage> image = Parser(file).Read();
    // The 1ull makes the product 64 bits wide, as 65535 x 65535 does not fit an int. The limit has
    // to be tested before the pixels are allocated.
    if (!image || 1ull * image->width * image->height > budget::kMaxPixels) return std::nullopt;
    // These rows go to GDI as they are, and it expects each padded to a multiple of 4 bytes: 5
    // pixels take 8.
    const auto stride = static_cast<std::int32_t>(BytesPerScanlineFor(image->width, 8));
    pixels.assign(static_cast<std::size_t>(stride) * image->height, 0);
    const PixelView view{pixels.data(), image->width, image->height, stride};
    const LzwEnd end = DecodeGifImage(view, image->interlaced, image->codeSize, image->code);
    // Every pixel written (an early end code leaves some out) and inside the palette; anything
    // else is left to the library.
    if (end != LzwEnd::PixelsDone) return std::nullopt;
    // The highest valid index, not the count: 256 colours give 255, which still fits a byte.
    const auto entries = static_cast<std::uint8_t>(image->palette.entries - 1);
    for (int y = 0; y < image->height; ++y) {
        const std::uint8_t* row = view.Row(y);
        for (int x = 0; x < image->width; ++x) {
            if (row[x] > entries) return std::nullopt;
        }
    }
    return image;
}

}  // namespace

bool GifLibraryReadsForSure(base::ByteView file) {
    // The walk allocates nothing, so it goes before the decoding.
    if (!BlocksWalkToTheTrailer(file)) return false;
    std::vector<std::uint8_t> pixels;
    return DecodedFirstImage(file, pixels).has_value();
}

forms::Picture GifFirstFramePicture(base::ByteView file) {
    std::vector<std::uint8_t> pixels;
    const std::optional<FirstImage> image = DecodedFirstImage(file, pixels);
    if (!image) return {};
    // BITMAPINFO declares room for one colour only; this has the same layout with a full table
    // behind the header.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    // The negative height tells GDI that the first row in memory is the top one.
    info.header = {sizeof(BITMAPINFOHEADER), image->width, -image->height, 1, 8, BI_RGB, 0, 0, 0,
                   static_cast<DWORD>(image->palette.entries), 0};
    std::memcpy(info.colors, image->palette.colors.data(), sizeof(info.colors));
    HDC screen = GetDC(nullptr);
    // CBM_INIT has the pixels converted to the screen's format during the call, so the vector may
    // go afterwards.
    HBITMAP bitmap = screen ? CreateDIBitmap(screen, &info.header, CBM_INIT, pixels.data(),
                                             reinterpret_cast<const BITMAPINFO*>(&info),
                                             DIB_RGB_COLORS)
                            : nullptr;
    if (screen) ReleaseDC(nullptr, screen);
    return forms::Picture::FromBitmap(bitmap);
}

}  // namespace pictures
