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

// Feeds one scan line's plane bytes in file order: red, green, blue lines of the even width,
// the padding pixel of an odd width black.
template <class Sink>
void PutPlaneLines(std::span<const std::uint32_t> line, Sink sink) {
    const std::size_t width = line.size();
    const std::size_t even = static_cast<std::size_t>(EvenWidth(static_cast<int>(width)));
    for (int shift = 16; shift >= 0; shift -= 8) {
        for (std::size_t x = 0; x < even; ++x) {
            const std::uint32_t rgb = x < width ? line[x] : 0;
            sink(static_cast<std::uint8_t>((rgb >> shift) & 0xFF));
        }
    }
}

template <class Sink>
void ForEachPlaneByte(const PcxPicture& picture, Sink sink) {
    const auto width = static_cast<std::size_t>(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        PutPlaneLines(std::span<const std::uint32_t>(picture.pixels).subspan(y * width, width), sink);
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePcxFile(const PcxPicture& picture, bool compress) {
    if (!SizeFits(picture.width, picture.height) ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        return std::nullopt;
    }
    const auto header = SerializePcxHeader(WriterHeader(picture.width, picture.height, compress));
    std::vector<std::uint8_t> out(header.begin(), header.end());
    if (compress) {
        PcxRleEncoder encoder(&out);
        ForEachPlaneByte(picture, [&](std::uint8_t b) { encoder.Put(b); });
    } else {
        ForEachPlaneByte(picture, [&](std::uint8_t b) { out.push_back(b); });
    }
    return out;
}

std::optional<std::size_t> PcxReencodedLength(base::ByteView file) {
    const PcxHeader header = ParsePcxHeader(file);
    if (!header.IsPcx()) return std::nullopt;
    const int width = header.Width().value_or(0);
    const int height = header.Height().value_or(0);
    if (!SizeFits(width, height) ||
        std::uint64_t{static_cast<std::uint32_t>(width)} * height > kPcxMaxPixels) {
        return std::nullopt;
    }
    // Line by line, so a large candidate costs one scan line of memory, not the whole picture.
    PcxRleEncoder counter(nullptr);
    const auto put = [&counter](std::uint8_t b) { counter.Put(b); };
    const PcxError error = ReadPcxLines(
        file, header, [&put](int, std::span<const std::uint32_t> line) { PutPlaneLines(line, put); });
    if (error != PcxError::None) {
        // What does not decode is measured as the blank surface it would leave.
        const std::vector<std::uint32_t> blank(static_cast<std::size_t>(width), kBlank);
        for (int y = 0; y < height; ++y) PutPlaneLines(blank, put);
    }
    counter.Flush();
    return kPcxHeaderSize + counter.Written();
}

}  // namespace pictures
