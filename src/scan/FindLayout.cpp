/*
 * Works out the bytes that go before and after a find's copied bytes. RawImageOf takes a snapshot
 * of the scan's modes and records, and LayoutFor picks head and tail from that snapshot and the
 * format alone. The icon test is separate: LayoutFor does not run it, so callers ask
 * NeedsIconHeaderTest and IconHeaderTestHolds first.
 */
#include "scan/FindLayout.h"

#include <algorithm>

namespace scan {
namespace {

// Goes last in an icon's or cursor's head, as the copied bytes start one byte into the image.
constexpr std::uint8_t kDibFirstByte = 0x28;
// Six bytes of directory, then four single bytes and two 16-bit fields of the entry: 6 + 4 + 4 =
// 14.
constexpr std::size_t kIconBytesInResAt = 14;  // in the icon header: the directory, then the entry's field  // low byte of biSize 40, just before a raw icon match

// Little-endian fields written in place; each gives the place after it.
std::uint8_t* Put16(std::uint8_t* out, std::uint16_t v) {
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
    return out + 2;
}
// Low half first: 0x12345678 is written as 78 56 34 12, whatever the host's byte order.
std::uint8_t* Put32(std::uint8_t* out, std::uint32_t v) {
    return Put16(Put16(out, static_cast<std::uint16_t>(v)), static_cast<std::uint16_t>(v >> 16));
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
    h.reserve(23);  // and the image's first byte after it
    // 6 bytes of directory and 16 of entry. The writes below go through a bare pointer, so a
    // further field needs a larger size here.
    h.resize(22);
    std::uint8_t* at = h.data();
    at = Put16(at, dir.reserved);
    at = Put16(at, dir.type);
    at = Put16(at, dir.count);
    for (const std::uint8_t b : {e.width, e.height, e.colorCount, e.reserved}) *at++ = b;
    at = Put16(at, e.planes);
    at = Put16(at, e.bitCount);
    at = Put32(at, e.bytesInRes);
    Put32(at, e.imageOffset);
    return h;
}

std::array<std::uint8_t, 14> BitmapHeader(const BitmapFileHeaderRecord& b) {
    // Left unset at first; the fields fill it completely: 2 + 4 + 2 + 2 + 4 = 14.
    std::array<std::uint8_t, 14> h;
    std::uint8_t* at = h.data();
    at = Put16(at, b.type);
    at = Put32(at, b.size);
    at = Put16(at, b.reserved1);
    at = Put16(at, b.reserved2);
    Put32(at, b.offBits);
    return h;
}

FindLayout LayoutFor(Format f, const RawImage& raw) {
    FindLayout layout;
    layout.tail = kFindLineEnd;
    if (NeedsIconHeaderTest(f, raw)) {
        // The template, with the image's size as the raw-icon detector measured it.
        layout.head.reserve(kIconHeaderTemplate.size() + 1);
        layout.head.assign(kIconHeaderTemplate.begin(), kIconHeaderTemplate.end());
        Put32(layout.head.data() + kIconBytesInResAt, raw.entry.bytesInRes);
        layout.head.push_back(kDibFirstByte);
    } else if (raw.synthIcon) {
        // With synthIcon on, every format but ICO comes here, before rawDib is looked at, and
        // keeps the plain line end as its tail.
        layout.head = CursorHeader(raw.dir, raw.entry);
        layout.head.push_back(kDibFirstByte);
    } else {
        if (f == Format::BMP && raw.rawDib) {
            const std::array<std::uint8_t, 14> head = BitmapHeader(raw.bitmap);
            layout.head.assign(head.begin(), head.end());
        }
        layout.tail = TailFor(f, raw.gifTrailer);
    }
    return layout;
}

bool NeedsIconHeaderTest(Format f, const RawImage& raw) { return raw.synthIcon && f == Format::ICO; }

bool IconHeaderTestHolds(base::ByteView copied) {
    if (copied.size() < kIconHeaderCheck.size()) return false;
    return std::equal(kIconHeaderCheck.begin(), kIconHeaderCheck.end(), copied.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// `length` must not be negative. A GIF of 100 bytes lacking its trailer gives 0 + 100 + 3 = 103.
std::size_t WrittenSize(const FindLayout& layout, std::int64_t length) {
    return layout.head.size() + static_cast<std::size_t>(length) + layout.tail.size();
}

}  // namespace scan
