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

struct Layout {
    int width = 0;
    int height = 0;
    std::size_t bytesPerLine = 0;
    std::size_t stride = 0;  // decoded bytes of one scanline
};

enum class Kind { OneBit, FourPacked, FourPlanes, EightBit, TwentyFour, None };

// One decoded scan line: `available` of its bytes came from the data, the rest are 0.
struct Line {
    std::span<const std::uint8_t> bytes;
    std::size_t available = 0;
};

// How many of a line's first pixels its data can change: those from there on all read bytes past
// the line's `available` ones (zero), and so are all one colour.
std::size_t PixelsFromData(Kind kind, const Line& line, const Layout& l) {
    const auto width = static_cast<std::size_t>(l.width);
    const std::size_t a = line.available;
    switch (kind) {
        case Kind::OneBit:
        case Kind::FourPlanes:  // plane 0 of a column lies before the other planes' bytes
            return std::min(width, a * 8);
        case Kind::FourPacked:
            return std::min(width, a * 2);
        case Kind::EightBit:
            return std::min(width, a);
        case Kind::TwentyFour: {
            const std::size_t blue = 2 * l.bytesPerLine;
            return std::min(width, a > blue ? a - blue : std::size_t{0});  // each pixel needs its blue byte
        }
        case Kind::None:
            break;
    }
    return 0;
}

// Turns one scan line into pixels; a 24-bit pixel whose bytes are not all there stays black.
// Only the pixels the data can change are worked out, the rest filled with their one colour;
// returns how many were worked out.
std::size_t ConvertLine(Kind kind, const Line& line, const Layout& l, const Palette& pal,
                        std::span<std::uint32_t> out) {
    const auto& b = line.bytes;
    const std::size_t n = PixelsFromData(kind, line, l);
    const int w = static_cast<int>(n);
    switch (kind) {
        case Kind::OneBit:
            for (int x = 0; x < w; ++x) out[x] = (b[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
            break;
        case Kind::FourPacked:
            for (int x = 0; x < w; ++x) out[x] = pal[x % 2 == 0 ? b[x / 2] >> 4 : b[x / 2] & 0x0F];
            break;
        case Kind::FourPlanes:
            // Four plane lines, plane 0 the lowest bit of the colour index.
            for (int x = 0; x < w; ++x) {
                const std::size_t column = static_cast<std::size_t>(x) / 8;
                int index = 0;
                for (int plane = 0; plane < 4 && column < l.bytesPerLine; ++plane) {
                    index |= ((b[plane * l.bytesPerLine + column] >> (7 - x % 8)) & 1) << plane;
                }
                out[x] = pal[index];
            }
            break;
        case Kind::EightBit:
            for (int x = 0; x < w; ++x) out[x] = pal[b[x]];
            break;
        case Kind::TwentyFour: {
            const std::size_t blue = 2 * l.bytesPerLine;
            for (std::size_t x = 0; x < n; ++x) out[x] = Rgb(b[x], b[l.bytesPerLine + x], b[blue + x]);
            break;
        }
        case Kind::None:
            break;
    }
    // Past the data: byte 0, colour 0 (black in the layouts without a palette, whose `pal` is 0).
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), pal[0]);
    return n;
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

namespace {

// Decodes line after line while `each(y, pixels, fromData, sameFrom)` answers true; `fromData` is
// false once the data has run out, and every line from there on is the same; the pixels from
// `sameFrom` on are all the one there.
template <class Each>
PcxError DecodeLines(base::ByteView file, const PcxHeader& header, Each each) {
    const Kind kind = KindOf(header);
    Layout l;
    const PcxError error = CheckLayout(file, header, kind, l);
    if (error != PcxError::None) return error;

    const base::ByteView stream =
        file.size() > kPcxHeaderSize ? file.subspan(kPcxHeaderSize) : base::ByteView{};
    PcxRleReader reader(stream, header.Compressed(), l.stride * l.height);
    // Indexed pictures need every scanline to start inside the data.
    const std::size_t allButLast = (static_cast<std::size_t>(l.height) - 1) * l.stride;
    if (kind != Kind::TwentyFour && kind != Kind::FourPlanes && reader.TotalLength(allButLast + 1) <= allButLast) {
        return PcxError::Truncated;
    }
    Palette pal{};
    if (kind == Kind::FourPacked || kind == Kind::FourPlanes) pal = HeaderPalette(header);
    if (kind == Kind::EightBit) pal = TrailingPalette(file);
    std::vector<std::uint8_t> bytes(l.stride);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(l.width));
    for (int y = 0; y < l.height; ++y) {
        const std::size_t available = reader.Next(bytes);
        const std::size_t sameFrom = ConvertLine(kind, Line{bytes, available}, l, pal, pixels);
        if (!each(y, std::span<const std::uint32_t>(pixels), available != 0, sameFrom)) break;
    }
    return PcxError::None;
}

}  // namespace

PcxError ReadPcxLines(base::ByteView file, const PcxHeader& header, const LineSink& sink) {
    return DecodeLines(file, header, [&sink](int y, std::span<const std::uint32_t> pixels, bool, std::size_t) {
        sink(y, pixels);
        return true;
    });
}

PcxError ReadPcxLineRuns(base::ByteView file, const PcxHeader& header, const LineRunSink& sink) {
    const int height = header.Height().value_or(0);
    return DecodeLines(file, header, [&sink, height](int y, std::span<const std::uint32_t> pixels, bool fromData,
                                                     std::size_t sameFrom) {
        if (fromData) return sink(pixels, sameFrom, 1);
        sink(pixels, sameFrom, height - y);
        return false;
    });
}

PcxDecoded DecodePcx(base::ByteView file) {
    PcxDecoded out;
    out.header = ParsePcxHeader(file);
    PcxPicture p;
    out.error = ReadPcxLines(file, out.header, [&p, &out](int y, std::span<const std::uint32_t> line) {
        if (y == 0) {
            p.width = static_cast<int>(line.size());
            p.height = *out.header.Height();
            p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
        }
        std::copy(line.begin(), line.end(), p.pixels.begin() + static_cast<std::ptrdiff_t>(y) * p.width);
    });
    if (out.error == PcxError::None) out.picture = std::move(p);
    return out;
}

}  // namespace pictures
