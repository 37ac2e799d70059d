#include "pictures/PcxWriter.h"

#include <algorithm>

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

// BytesPerLine holds the even width too: an odd width of the largest side does not fit it.
bool HeaderHolds(int width, int height) { return SizeFits(width, height) && EvenWidth(width) <= kPcxMaxSide; }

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

// The first pixel from `x` on that differs from `ref` in the bits of `mask`; the line's width when
// none does. Sixteen pixels at a time while they all agree.
std::size_t FirstDiffering(std::span<const std::uint32_t> pixels, std::size_t x, std::uint32_t ref,
                           std::uint32_t mask) {
    constexpr std::size_t kBlock = 16;
    const std::uint32_t* p = pixels.data();
    const std::size_t n = pixels.size();
    for (; n - x >= kBlock; x += kBlock) {
        std::uint32_t differ = 0;
        for (std::size_t k = 0; k < kBlock; ++k) differ |= (p[x + k] ^ ref) & mask;
        if (differ != 0) break;
    }
    while (x < n && ((p[x] ^ ref) & mask) == 0) ++x;
    return x;
}

// One scan line to be counted: its first pixels, then the one colour of all the rest, `width`
// pixels in all. A line of one colour costs nothing to hand over, whatever its width.
struct LinePixels {
    std::span<const std::uint32_t> head;
    std::uint32_t rest = 0;
    std::size_t width = 0;
};

// Counts the run-length-coded plane bytes of the file's lines, with the header. Once the length
// reaches `limit` it no longer matters by how much: the caller stops there.
class LengthCounter {
public:
    explicit LengthCounter(std::uint64_t limit) : limit_(limit) {}

    // `count` scan lines, each of them `line`.
    void PutLines(const LinePixels& line, std::uint64_t count) {
        if (count == 0 || line.width == 0 || Full()) return;
        if (const auto v = UniformByte(line)) {
            // One run through all the lines: counted in one step.
            encoder_.PutRun(*v, static_cast<std::size_t>(count * PlaneBytes(line.width)));
            return;
        }
        PutPlaneRuns(line);
        if (count == 1) return;
        // Past a line that is not one byte throughout, the coder is always left in the same
        // state, so every further copy of it writes as much as the second.
        const std::size_t before = encoder_.Written();
        PutPlaneRuns(line);
        skipped_ += (encoder_.Written() - before) * (count - 2);
    }
    bool Full() const { return Length() >= limit_; }
    std::uint64_t Finish() {
        encoder_.Flush();
        return std::min(Length(), limit_);
    }

private:
    std::uint64_t Length() const { return kPcxHeaderSize + encoder_.Written() + skipped_; }

    static std::uint64_t PlaneBytes(std::size_t width) {
        return 3 * static_cast<std::uint64_t>(EvenWidth(static_cast<int>(width)));
    }
    // The byte every plane byte of the line has, if one does (an odd width's padding is 0).
    static std::optional<std::uint8_t> UniformByte(const LinePixels& line) {
        const std::uint32_t first = line.head.empty() ? line.rest : line.head[0];
        const auto v = static_cast<std::uint8_t>(first & 0xFF);
        if (first != v * 0x010101u || (line.width % 2 != 0 && v != 0)) return std::nullopt;
        if (line.head.size() < line.width && line.rest != first) return std::nullopt;
        if (FirstDiffering(line.head, 0, first, 0xFFFFFFFFu) != line.head.size()) return std::nullopt;
        return v;
    }
    // The line's plane bytes, as PutPlaneLines feeds them, a run of equal bytes at a time.
    void PutPlaneRuns(const LinePixels& line) {
        const std::span<const std::uint32_t> head = line.head;
        for (int shift = 16; shift >= 0; shift -= 8) {
            const std::uint32_t mask = 0xFFu << shift;
            std::size_t x = 0;
            while (x < head.size()) {
                const std::size_t end = FirstDiffering(head, x + 1, head[x], mask);
                encoder_.PutRun(static_cast<std::uint8_t>((head[x] >> shift) & 0xFF), end - x);
                x = end;
            }
            encoder_.PutRun(static_cast<std::uint8_t>((line.rest >> shift) & 0xFF), line.width - head.size());
            if (line.width % 2 != 0) encoder_.Put(0);
        }
    }

    PcxRleEncoder encoder_{nullptr};
    std::uint64_t skipped_ = 0;
    std::uint64_t limit_;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePcxFile(const PcxPicture& picture, bool compress) {
    if (!HeaderHolds(picture.width, picture.height) ||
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

std::optional<std::size_t> PcxReencodedLength(base::ByteView file, std::uint64_t limit) {
    const PcxHeader header = ParsePcxHeader(file);
    if (!header.IsPcx()) return std::nullopt;
    const int width = header.Width().value_or(0);
    const int height = header.Height().value_or(0);
    if (!SizeFits(width, height) ||
        std::uint64_t{static_cast<std::uint32_t>(width)} * height > kPcxMaxPixels) {
        return std::nullopt;
    }
    // Line by line, so a large candidate costs one scan line of memory, not the whole picture;
    // lines alike are counted once.
    LengthCounter counter(limit);
    const PcxError error = ReadPcxLineRuns(
        file, header, [&counter](std::span<const std::uint32_t> line, std::size_t sameFrom, int count) {
            const LinePixels pixels{line.first(sameFrom), sameFrom < line.size() ? line[sameFrom] : 0, line.size()};
            counter.PutLines(pixels, static_cast<std::uint64_t>(count));
            return !counter.Full();
        });
    if (error != PcxError::None) {
        // What does not decode is measured as the blank surface it would leave.
        counter.PutLines({.rest = kBlank, .width = static_cast<std::size_t>(width)}, static_cast<std::uint64_t>(height));
    }
    return static_cast<std::size_t>(counter.Finish());
}

}  // namespace pictures
