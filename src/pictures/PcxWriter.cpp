#include "pictures/PcxWriter.h"

#include "pictures/PcxRle.h"

namespace pictures {
namespace {

constexpr std::uint8_t kWriterVersion = 5;
constexpr std::int16_t kWriterDpi = 96;
constexpr std::uint32_t kBlank = 0xFFFFFF;  // the drawing surface's white background

bool SizeFits(int width, int height) {
    return width > 0 && height > 0 && width <= kPcxMaxSide && height <= kPcxMaxSide;
}

int EvenWidth(int width) { return width + (width % 2); }

PcxHeader WriterHeader(int width, int height, bool compress) {
    PcxHeader h;
    h.manufacturer = kPcxManufacturer;
    h.version = kWriterVersion;
    h.encoding = compress ? 1 : 0;
    h.bitsPerPixel = 8;
    h.xMin = 1;
    h.yMin = 1;
    h.xMax = static_cast<std::int16_t>(width);
    h.yMax = static_cast<std::int16_t>(height);
    h.hDpi = kWriterDpi;
    h.vDpi = kWriterDpi;
    h.nPlanes = 3;
    h.bytesPerLine = static_cast<std::int16_t>(EvenWidth(width));
    return h;
}

// Feeds the plane bytes in file order: per scanline red, green, blue lines of the even width,
// the padding pixel of an odd width black.
template <class PixelAt, class Sink>
void ForEachPlaneByte(int width, int height, PixelAt pixelAt, Sink sink) {
    const int even = EvenWidth(width);
    for (int y = 0; y < height; ++y) {
        for (int shift = 16; shift >= 0; shift -= 8) {
            for (int x = 0; x < even; ++x) {
                const std::uint32_t rgb = x < width ? pixelAt(x, y) : 0;
                sink(static_cast<std::uint8_t>((rgb >> shift) & 0xFF));
            }
        }
    }
}

template <class PixelAt>
std::size_t EncodedDataLength(int width, int height, PixelAt pixelAt) {
    PcxRleEncoder counter(nullptr);
    ForEachPlaneByte(width, height, pixelAt, [&](std::uint8_t b) { counter.Put(b); });
    counter.Flush();
    return counter.Written();
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePcxFile(const PcxPicture& picture, bool compress) {
    if (!SizeFits(picture.width, picture.height) ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        return std::nullopt;
    }
    const auto header = SerializePcxHeader(WriterHeader(picture.width, picture.height, compress));
    std::vector<std::uint8_t> out(header.begin(), header.end());
    const auto pixelAt = [&](int x, int y) { return picture.At(x, y); };
    if (compress) {
        PcxRleEncoder encoder(&out);
        ForEachPlaneByte(picture.width, picture.height, pixelAt,
                         [&](std::uint8_t b) { encoder.Put(b); });
    } else {
        ForEachPlaneByte(picture.width, picture.height, pixelAt,
                         [&](std::uint8_t b) { out.push_back(b); });
    }
    return out;
}

std::optional<std::size_t> PcxReencodedLength(base::ByteView file) {
    const PcxDecoded decoded = DecodePcx(file);
    if (!decoded.header.IsPcx()) return std::nullopt;
    const int width = decoded.header.Width().value_or(0);
    const int height = decoded.header.Height().value_or(0);
    if (!SizeFits(width, height) ||
        std::uint64_t{static_cast<std::uint32_t>(width)} * height > kPcxMaxPixels) {
        return std::nullopt;
    }
    const PcxPicture& p = decoded.picture;
    if (p.Empty()) {
        return kPcxHeaderSize + EncodedDataLength(width, height, [](int, int) { return kBlank; });
    }
    return kPcxHeaderSize +
           EncodedDataLength(p.width, p.height, [&](int x, int y) { return p.At(x, y); });
}

}  // namespace pictures
