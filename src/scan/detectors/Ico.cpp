// Icons: icon files with their directory (00 00 01), measured to the end of their last image,
// and raw 32x32 icon images without one, around which the writer builds an icon (or, for a
// monochrome image, a cursor) file.

#include <algorithm>
#include <array>
#include <cstdint>

#include "scan/Detectors.h"

namespace scan {
namespace {

constexpr std::int16_t kMaxEntries = 100;
constexpr std::int64_t kDirHeaderSize = 6;
constexpr std::int64_t kDirEntrySize = 16;
constexpr std::int32_t kMinField = 17;           // BytesInRes and ImageOffset: above 16
constexpr std::int32_t kMaxField = 2048576;
constexpr std::int64_t kMaxSingleIcon = 10000;   // one image larger than this is no icon file
constexpr std::int64_t kRawIconLength = 2238;    // bytes a raw icon find takes from the file
constexpr std::uint32_t kRawIconExtra = 190;     // BytesInRes = biSizeImage + 190
constexpr std::uint32_t kRawIconImageOffset = 22;

bool AcceptedBitCount(std::int16_t b) { return b == 1 || b == 4 || b == 8 || b == 12 || b == 16 || b == 24; }
// Also taken when every image starts as a reader wants it: 32 bits (with alpha), and 0 as
// writers of PNG-compressed images give it.
bool BitCountWithImages(std::int16_t b) { return AcceptedBitCount(b) || b == 32 || b == 0; }
bool FieldInRange(std::int32_t v) { return v >= kMinField && v <= kMaxField; }

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPngSignature = 0x474E5089;  // 89 "PNG", read little-endian

struct Image {
    std::int32_t offset = 0;
    std::int32_t bytes = 0;
};

// True when every image lies after the directory and starts with the info header of a DIB or
// the signature of a PNG.
bool ImagesStartAsReadersWant(ScanState& s, std::int64_t P,
                              const std::array<Image, kMaxEntries>& images, std::int16_t count) {
    const std::int64_t directoryEnd = kDirHeaderSize + kDirEntrySize * count;
    for (std::int16_t i = 0; i < count; ++i) {
        const std::uint32_t head = s.U32At(P + images[i].offset);
        if (images[i].offset < directoryEnd || (head != kInfoHeaderSize && head != kPngSignature))
            return false;
    }
    return true;
}

}  // namespace

bool CheckFor_ICO_vista(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::int16_t count = s.IntegerAt(P + 4);
    if (count < 1 || count > kMaxEntries) return false;
    std::array<Image, kMaxEntries> images{};
    std::int32_t lastOffset = 0;
    std::int64_t size = 0;
    bool needsImages = false;  // an entry only a look at its image makes an icon's
    for (std::int16_t i = 0; i < count; ++i) {
        const std::int64_t entry = P + kDirHeaderSize + kDirEntrySize * i;
        const auto f = s.FieldsAt<16>(entry);
        base::ByteReader r(f);
        const std::uint8_t reserved = r.At(3).U8();
        const std::int16_t planes = r.I16Le();
        const std::int16_t bitCount = r.I16Le();
        const std::int32_t bytesInRes = r.I32Le();
        const std::int32_t imageOffset = r.I32Le();
        if (!r.Ok() || reserved != 0 || (planes != 1 && planes != 0) ||
            !BitCountWithImages(bitCount) || !FieldInRange(bytesInRes) ||
            !FieldInRange(imageOffset) || imageOffset <= lastOffset) {
            return false;
        }
        needsImages = needsImages || planes != 1 || !AcceptedBitCount(bitCount);
        images[i] = {imageOffset, bytesInRes};
        lastOffset = imageOffset;
        size = std::max(size, std::int64_t{imageOffset} + bytesInRes);
    }
    if (count == 1 && size > kMaxSingleIcon) needsImages = true;
    if (needsImages && !ImagesStartAsReadersWant(s, P, images, count)) {
        if (count == 1 && size > kMaxSingleIcon) s.TellTooLong(P, "ICO", size);
        return false;
    }
    if (P + size - 1 > static_cast<std::int64_t>(s.SourceFileLength)) return false;
    if (!s.Extract(P, "ICO", size)) return false;
    s.SearchCursor += size - 1;  // the next search starts where the icon ends: one may follow
    return true;
}

bool CheckFor_ICO32(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::int64_t dib = P - 1;
    const std::int16_t planes = s.IntegerAt(dib + 12);
    const std::int16_t bitCount = s.IntegerAt(dib + 14);
    const std::int32_t sizeImage = s.LongAt(dib + 20);
    const bool cursor = planes == 1 && bitCount == 1;
    if (cursor && !s.Chosen(Format::CUR)) return false;
    const std::int64_t bytesInRes = std::int64_t{sizeImage} + kRawIconExtra;
    const std::int64_t length = cursor ? std::max(bytesInRes, kRawIconLength) : kRawIconLength;
    // A 32x32 image is a few kilobytes; a larger declared size is not taken from the file.
    if (length > kMaxFindSize) return false;
    s.IconDir = {.reserved = 0, .type = 1, .count = 1};
    s.IconDirEntry = {.width = 32, .height = 32, .colorCount = 0, .reserved = 0,
                      .planes = static_cast<std::uint16_t>(planes), .bitCount = static_cast<std::uint16_t>(bitCount),
                      .bytesInRes = static_cast<std::uint32_t>(bytesInRes), .imageOffset = kRawIconImageOffset};
    s.SynthIconMode = kSynthIconModeOn;
    const bool kept = s.Extract(P, cursor ? "CUR" : "ICO", length);
    s.SynthIconMode = 0;
    if (!kept) return false;
    s.SearchCursor += 1;
    s.UsedDibPositions.insert(P);
    return true;
}

}  // namespace scan
