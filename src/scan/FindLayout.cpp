#include "scan/FindLayout.h"

#include <algorithm>

namespace scan {
namespace {

constexpr std::uint8_t kDibFirstByte = 0x28;
constexpr std::size_t kIconBytesInResAt = 14;  // in the icon header: the directory, then the entry's field  // low byte of biSize 40, just before a raw icon match
constexpr std::uint8_t kLineEnd[] = {0x0D, 0x0A};
constexpr std::uint8_t kGifTrailerLineEnd[] = {0x3B, 0x0D, 0x0A};  // the trailer a GIF lacks, then the line end
constexpr std::uint8_t kAviTail[] = {0, 0, 0};  // the line end overwritten by two zero bytes, and one more

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

RawImage RawImageOf(const ScanState& s) {
    return {.synthIcon = s.SynthIconMode == kSynthIconModeOn,
            .rawDib = s.RawDibMode == kRawDibModeOn,
            .gifTrailer = s.GifTrailerMissing,
            .dir = s.IconDir,
            .entry = s.IconDirEntry,
            .bitmap = s.BitmapFileHeader};
}

std::vector<std::uint8_t> CursorHeader(const IconDirRecord& dir, const IconDirEntryRecord& e) {
    std::vector<std::uint8_t> h;
    Put16(h, dir.reserved);
    Put16(h, dir.type);
    Put16(h, dir.count);
    h.insert(h.end(), {e.width, e.height, e.colorCount, e.reserved});
    Put16(h, e.planes);
    Put16(h, e.bitCount);
    Put32(h, e.bytesInRes);
    Put32(h, e.imageOffset);
    return h;
}

std::vector<std::uint8_t> BitmapHeader(const BitmapFileHeaderRecord& b) {
    std::vector<std::uint8_t> h;
    Put16(h, b.type);
    Put32(h, b.size);
    Put16(h, b.reserved1);
    Put16(h, b.reserved2);
    Put32(h, b.offBits);
    return h;
}

FindLayout LayoutFor(Format f, const RawImage& raw) {
    FindLayout layout;
    layout.tail = kLineEnd;
    if (NeedsIconHeaderTest(f, raw)) {
        // The template, with the image's size as the raw-icon detector measured it.
        layout.head.assign(kIconHeaderTemplate.begin(), kIconHeaderTemplate.end());
        std::vector<std::uint8_t> size;
        Put32(size, raw.entry.bytesInRes);
        std::copy(size.begin(), size.end(), layout.head.begin() + kIconBytesInResAt);
        layout.head.push_back(kDibFirstByte);
    } else if (raw.synthIcon) {
        layout.head = CursorHeader(raw.dir, raw.entry);
        layout.head.push_back(kDibFirstByte);
    } else if (f == Format::PCX) {
        layout.tail = {};
    } else if (f == Format::BMP && raw.rawDib) {
        layout.head = BitmapHeader(raw.bitmap);
    } else if (f == Format::GIF && raw.gifTrailer) {
        layout.tail = kGifTrailerLineEnd;
    } else if (f == Format::AVI) {
        layout.tail = kAviTail;
    }
    return layout;
}

bool NeedsIconHeaderTest(Format f, const RawImage& raw) { return raw.synthIcon && f == Format::ICO; }

bool IconHeaderTestHolds(base::ByteView copied) {
    if (copied.size() < kIconHeaderCheck.size()) return false;
    return std::equal(kIconHeaderCheck.begin(), kIconHeaderCheck.end(), copied.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

std::size_t WrittenSize(const FindLayout& layout, std::int64_t length) {
    return layout.head.size() + static_cast<std::size_t>(length) + layout.tail.size();
}

}  // namespace scan
