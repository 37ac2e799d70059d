#include "scan/detectors/IconImages.h"

#include <algorithm>
#include <array>

#include "base/ByteReader.h"

namespace scan::icons {
namespace {

constexpr std::int64_t kDirHeaderSize = 6;
constexpr std::int64_t kDirEntrySize = 16;
constexpr std::int32_t kMinField = 17;          // BytesInRes and ImageOffset: above 16
constexpr std::int64_t kMaxSingleIcon = 10000;  // one image larger than this needs its image looked at
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPngSignature = 0x474E5089;  // 89 "PNG", read little-endian
constexpr std::int32_t kSideOfZero = 256;            // a width or height byte of 0
constexpr std::int32_t kMaxSide = 256;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;  // three colour masks follow the 40-byte header

bool FieldInRange(std::int32_t v) { return v >= kMinField && v <= kMaxImageBytes; }
bool OffsetInRange(std::int32_t v) { return v >= kMinField; }
// Bit counts the icon directory's entries take without a look at the image.
bool AcceptedBitCount(std::int16_t b) { return b == 1 || b == 4 || b == 8 || b == 12 || b == 16 || b == 24; }
// Also taken when the image starts as a reader wants it: 32 bits (with alpha), and 0 as writers
// of PNG-compressed images give it.
bool BitCountWithImages(std::int16_t b) { return AcceptedBitCount(b) || b == 32 || b == 0; }

// Set whole by ReadEntries before it is read: a directory's array of them is not cleared first,
// which would cost more than the entries of most directories.
struct Image {
    std::int32_t width;
    std::int32_t height;
    std::int32_t offset;
    std::int32_t bytes;
};

// True when the image starts after the directory with a DIB of the entry's sides (its height
// counting the AND mask) or with a PNG's signature.
bool StartsAsReadersWant(ScanState& s, std::int64_t P, const Image& image, std::int64_t directoryEnd) {
    if (image.offset < directoryEnd) return false;
    const std::int64_t at = P + image.offset;
    const std::uint32_t head = s.U32At(at);
    if (head == kPngSignature) return true;
    return head == kInfoHeaderSize && s.LongAt(at + 4) == image.width && s.LongAt(at + 8) == 2 * image.height;
}

// Reads the directory's entries; false at the first that breaks a rule. `needsImages` when an
// entry only a look at its image makes an icon's (cursors: always).
bool ReadEntries(ScanState& s, std::int64_t P, Kind kind, std::int16_t count, std::array<Image, kMaxImages>& images,
                 bool& needsImages) {
    std::int32_t lastOffset = 0;
    needsImages = kind == Kind::Cursor;  // its planes and bit count are a hot spot: no check
    for (std::int16_t i = 0; i < count; ++i) {
        const auto f = s.FieldsAt<kDirEntrySize>(P + kDirHeaderSize + kDirEntrySize * i);
        base::ByteReader r(f);
        const std::uint8_t width = r.U8();
        const std::uint8_t height = r.U8();
        const std::uint8_t reserved = r.At(3).U8();
        const std::int16_t planes = r.I16Le();
        const std::int16_t bitCount = r.I16Le();
        const std::int32_t bytesInRes = r.I32Le();
        const std::int32_t imageOffset = r.I32Le();
        if (!r.Ok() || reserved != 0 || !FieldInRange(bytesInRes) || !OffsetInRange(imageOffset) ||
            imageOffset <= lastOffset) {
            return false;
        }
        needsImages = needsImages || imageOffset > kMaxImageBytes;
        if (kind == Kind::Icon) {
            if ((planes != 1 && planes != 0) || !BitCountWithImages(bitCount)) return false;
            needsImages = needsImages || planes != 1 || !AcceptedBitCount(bitCount);
        }
        images[i] = {width == 0 ? kSideOfZero : width, height == 0 ? kSideOfZero : height, imageOffset, bytesInRes};
        lastOffset = imageOffset;
    }
    return true;
}

}  // namespace

Measured MeasureDirectory(ScanState& s, std::int64_t P, Kind kind) {
    const std::int16_t count = s.IntegerAt(P + 4);
    if (count < 1 || count > kMaxImages) return {};
    std::array<Image, kMaxImages> images;  // the first `count`, once ReadEntries gave true
    bool needsImages = false;
    if (!ReadEntries(s, P, kind, count, images, needsImages)) return {};
    std::int64_t size = 0;
    for (std::int16_t i = 0; i < count; ++i) size = std::max(size, std::int64_t{images[i].offset} + images[i].bytes);
    const bool largeOne = count == 1 && size > kMaxSingleIcon;
    const bool pastFind = size > kMaxFindSize;
    if (needsImages || largeOne || pastFind) {
        const std::int64_t directoryEnd = kDirHeaderSize + kDirEntrySize * count;
        for (std::int16_t i = 0; i < count; ++i) {
            if (!StartsAsReadersWant(s, P, images[i], directoryEnd))
                return {.length = 0, .tooLong = largeOne && kind == Kind::Icon ? size : 0};
        }
    }
    if (P + size - 1 > static_cast<std::int64_t>(s.SourceFileLength)) return {};
    if (pastFind) return {.length = 0, .tooLong = size};  // whole, but longer than a find may be
    return {.length = size};
}

void KeepFile(ScanState& s, std::int64_t P, std::int64_t length) { s.source.keptIconFiles.Add(P, P + length - 1); }

bool InKeptFile(const ScanState& s, std::int64_t position) {
    return s.source.keptIconFiles.LastOfSpanHolding(position) != 0;
}

std::int64_t DibImageBytes(ScanState& s, std::int64_t dib) {
    const auto f = s.FieldsAt<kInfoHeaderSize>(dib);
    base::ByteReader r(f);
    const std::uint32_t size = r.U32Le();
    const std::int32_t width = r.I32Le();
    const std::int32_t height = r.I32Le();  // the colour image's and the AND mask's
    const std::uint16_t planes = r.U16Le();
    const std::uint16_t bitCount = r.U16Le();
    const std::uint32_t compression = r.U32Le();
    const std::uint32_t colorsUsed = r.At(32).U32Le();
    if (!r.Ok() || size != kInfoHeaderSize || planes != 1 || width < 1 || width > kMaxSide || height < 2 ||
        height > 2 * kMaxSide || height % 2 != 0) {
        return 0;
    }
    const bool paletted = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (!paletted && bitCount != 16 && bitCount != 24 && bitCount != 32) return 0;
    if (compression != kRgb && !(compression == kBitFields && (bitCount == 16 || bitCount == 32))) return 0;
    const std::int64_t tableMost = paletted ? std::int64_t{1} << bitCount : 0;
    // A true-colour image may carry a table too (ClrUsed entries), which readers pass over.
    if (colorsUsed > static_cast<std::uint32_t>(paletted ? tableMost : 256)) return 0;
    const std::int64_t colours = colorsUsed != 0 ? colorsUsed : tableMost;
    const std::int64_t masks = compression == kBitFields ? 12 : 0;
    const auto rowBytes = [](std::int64_t bits) { return (bits + 31) / 32 * 4; };
    const std::int64_t rows = height / 2;
    return kInfoHeaderSize + masks + 4 * colours + rows * rowBytes(std::int64_t{width} * bitCount) +
           rows * rowBytes(width);
}

}  // namespace scan::icons
