#include "pictures/PcxReader.h"

#include <algorithm>
#include <array>

#include "pictures/PcxRle.h"

namespace pictures {
namespace {

using Palette = std::array<std::uint32_t, 256>;

std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// The decoded bytes with a zero for every byte the data lacks.
class Decoded {
   public:
    explicit Decoded(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::size_t Size() const { return bytes_.size(); }
    bool Has(std::size_t at) const { return at < bytes_.size(); }
    std::uint8_t At(std::size_t at) const { return at < bytes_.size() ? bytes_[at] : 0; }

   private:
    std::vector<std::uint8_t> bytes_;
};

struct Layout {
    int width = 0;
    int height = 0;
    std::size_t bytesPerLine = 0;
    std::size_t stride = 0;  // decoded bytes of one scanline
};

Decoded DecodeStream(base::ByteView file, const PcxHeader& h, std::size_t needed) {
    const base::ByteView stream =
        file.size() > kPcxHeaderSize ? file.subspan(kPcxHeaderSize) : base::ByteView{};
    if (h.Compressed()) return Decoded(DecodePcxRle(stream, needed));
    const base::ByteView used = stream.first(std::min(stream.size(), needed));
    return Decoded(std::vector<std::uint8_t>(used.begin(), used.end()));
}

PcxPicture NewPicture(const Layout& l) {
    PcxPicture p;
    p.width = l.width;
    p.height = l.height;
    p.pixels.assign(static_cast<std::size_t>(l.width) * l.height, 0);
    return p;
}

// Indexed pictures need every scanline to start inside the data.
bool ReachesBottomLine(const Decoded& d, const Layout& l) {
    return d.Has((static_cast<std::size_t>(l.height) - 1) * l.stride);
}

PcxPicture OneBit(const Decoded& d, const Layout& l) {
    PcxPicture p = NewPicture(l);
    for (int y = 0; y < l.height; ++y) {
        const std::size_t line = static_cast<std::size_t>(y) * l.stride;
        for (int x = 0; x < l.width; ++x) {
            const bool set = (d.At(line + x / 8) >> (7 - x % 8)) & 1;
            p.pixels[static_cast<std::size_t>(y) * l.width + x] = set ? 0xFFFFFF : 0;
        }
    }
    return p;
}

PcxPicture FourBitPacked(const Decoded& d, const Layout& l, const Palette& pal) {
    PcxPicture p = NewPicture(l);
    for (int y = 0; y < l.height; ++y) {
        const std::size_t line = static_cast<std::size_t>(y) * l.stride;
        for (int x = 0; x < l.width; ++x) {
            const std::uint8_t b = d.At(line + x / 2);
            const int index = x % 2 == 0 ? b >> 4 : b & 0x0F;
            p.pixels[static_cast<std::size_t>(y) * l.width + x] = pal[index];
        }
    }
    return p;
}

// Four plane lines per scanline, plane 0 the lowest bit of the colour index.
PcxPicture FourBitPlanes(const Decoded& d, const Layout& l, const Palette& pal) {
    PcxPicture p = NewPicture(l);
    for (int y = 0; y < l.height; ++y) {
        const std::size_t line = static_cast<std::size_t>(y) * l.stride;
        for (int x = 0; x < l.width; ++x) {
            const std::size_t column = static_cast<std::size_t>(x) / 8;
            int index = 0;
            for (int plane = 0; plane < 4 && column < l.bytesPerLine; ++plane) {
                const std::uint8_t b = d.At(line + plane * l.bytesPerLine + column);
                index |= ((b >> (7 - x % 8)) & 1) << plane;
            }
            p.pixels[static_cast<std::size_t>(y) * l.width + x] = pal[index];
        }
    }
    return p;
}

PcxPicture EightBit(const Decoded& d, const Layout& l, const Palette& pal) {
    PcxPicture p = NewPicture(l);
    for (int y = 0; y < l.height; ++y) {
        const std::size_t line = static_cast<std::size_t>(y) * l.stride;
        for (int x = 0; x < l.width; ++x) {
            p.pixels[static_cast<std::size_t>(y) * l.width + x] = pal[d.At(line + x)];
        }
    }
    return p;
}

// Red, green and blue plane lines; a pixel whose bytes are not all there stays black.
PcxPicture TwentyFourBit(const Decoded& d, const Layout& l) {
    PcxPicture p = NewPicture(l);
    const int columns = static_cast<int>(std::min<std::size_t>(l.width, l.bytesPerLine));
    for (int y = 0; y < l.height; ++y) {
        const std::size_t red = static_cast<std::size_t>(y) * l.stride;
        const std::size_t green = red + l.bytesPerLine;
        const std::size_t blue = green + l.bytesPerLine;
        for (int x = 0; x < columns && d.Has(blue + x); ++x) {
            p.pixels[static_cast<std::size_t>(y) * l.width + x] =
                Rgb(d.At(red + x), d.At(green + x), d.At(blue + x));
        }
    }
    return p;
}

Palette HeaderPalette(const PcxHeader& h) {
    Palette pal{};
    for (std::size_t i = 0; i < 16; ++i) {
        pal[i] = Rgb(h.colormap[3 * i], h.colormap[3 * i + 1], h.colormap[3 * i + 2]);
    }
    return pal;
}

// The 768-byte palette at the end when the byte before it is the marker, else a grey ramp.
Palette TrailingPalette(base::ByteView file) {
    Palette pal{};
    const std::size_t start = file.size() - kPcxPaletteSize;
    const bool marked = file[start - 1] == kPcxPaletteMarker;
    for (std::size_t i = 0; i < 256; ++i) {
        const auto grey = static_cast<std::uint8_t>(i);
        pal[i] = marked ? Rgb(file[start + 3 * i], file[start + 3 * i + 1], file[start + 3 * i + 2])
                        : Rgb(grey, grey, grey);
    }
    return pal;
}

enum class Kind { OneBit, FourPacked, FourPlanes, EightBit, TwentyFour, None };

Kind KindOf(const PcxHeader& h) {
    if (h.bitsPerPixel == 1 && h.nPlanes == 1) return Kind::OneBit;
    if (h.bitsPerPixel == 1 && h.nPlanes == 4) return Kind::FourPlanes;
    if (h.bitsPerPixel == 4 && h.nPlanes == 1) return Kind::FourPacked;
    if (h.bitsPerPixel == 8 && h.nPlanes == 1) return Kind::EightBit;
    if (h.bitsPerPixel == 8 && h.nPlanes == 3) return Kind::TwentyFour;
    return Kind::None;
}

// Pixels one line of BytesPerLine can hold in a layout.
std::size_t PixelsPerLine(Kind kind, std::size_t bytesPerLine) {
    switch (kind) {
        case Kind::OneBit:
        case Kind::FourPlanes:
            return bytesPerLine * 8;
        case Kind::FourPacked:
            return bytesPerLine * 2;
        default:
            return bytesPerLine;
    }
}

PcxError CheckLayout(base::ByteView file, const PcxHeader& h, Kind kind, Layout& l) {
    const auto width = h.Width();
    const auto height = h.Height();
    const auto scanline = h.BytesPerScanline();
    if (!width || !height || !scanline || *width <= 0 || *height <= 0 || *scanline <= 0) {
        return PcxError::BadDimensions;
    }
    if (kind == Kind::None) return PcxError::UnsupportedLayout;
    l = Layout{*width, *height, static_cast<std::size_t>(h.bytesPerLine),
               static_cast<std::size_t>(*scanline)};
    if (std::uint64_t{static_cast<std::uint32_t>(l.width)} * l.height > kPcxMaxPixels ||
        std::uint64_t{l.stride} * l.height > kPcxMaxDecodedBytes) {
        return PcxError::TooLarge;
    }
    // A 24-bit line shorter than the width leaves the rest black; indexed ones are refused.
    if (kind != Kind::TwentyFour && kind != Kind::FourPlanes &&
        PixelsPerLine(kind, l.bytesPerLine) < static_cast<std::size_t>(l.width)) {
        return PcxError::LineTooShort;
    }
    if (kind == Kind::EightBit && file.size() <= kPcxPaletteSize) return PcxError::NoPalette;
    return PcxError::None;
}

}  // namespace

std::string_view Describe(PcxError error) {
    switch (error) {
        case PcxError::None:
            return "no error";
        case PcxError::BadDimensions:
            return "picture size out of range";
        case PcxError::UnsupportedLayout:
            return "unsupported bits per pixel and planes";
        case PcxError::TooLarge:
            return "picture too large";
        case PcxError::LineTooShort:
            return "scan line shorter than the width";
        case PcxError::NoPalette:
            return "file too short for its palette";
        case PcxError::Truncated:
            return "picture data ends before the last scan line";
    }
    return "unknown error";
}

PcxDecoded DecodePcx(base::ByteView file) {
    PcxDecoded out;
    out.header = ParsePcxHeader(file);
    const Kind kind = KindOf(out.header);
    Layout l;
    out.error = CheckLayout(file, out.header, kind, l);
    if (out.error != PcxError::None) return out;

    const Decoded d = DecodeStream(file, out.header, l.stride * l.height);
    if (kind != Kind::TwentyFour && kind != Kind::FourPlanes && !ReachesBottomLine(d, l)) {
        out.error = PcxError::Truncated;
        return out;
    }
    switch (kind) {
        case Kind::OneBit:
            out.picture = OneBit(d, l);
            break;
        case Kind::FourPacked:
            out.picture = FourBitPacked(d, l, HeaderPalette(out.header));
            break;
        case Kind::FourPlanes:
            out.picture = FourBitPlanes(d, l, HeaderPalette(out.header));
            break;
        case Kind::EightBit:
            out.picture = EightBit(d, l, TrailingPalette(file));
            break;
        case Kind::TwentyFour:
            out.picture = TwentyFourBit(d, l);
            break;
        case Kind::None:
            break;
    }
    return out;
}

}  // namespace pictures
