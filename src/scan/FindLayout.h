#pragma once
// What a find's file holds around the bytes copied from the scanned file: the header put before a
// raw icon, cursor or bitmap image (an icon's is the fixed template with the image's size from
// IconDirEntry), and the tail after the bytes (a GIF that lacks its trailer gets it there). Pure functions of the format and
// of what the raw-image detectors set before they hand a find over; no reads, no state.
//
// Protocol: the writer lays every find out through these (FindBytes.h, LayoutOf) before it checks,
// writes or measures it, so a find checked ahead, written behind, written here or told as too
// long holds the same bytes. A synthesised icon is laid out only when its header test holds on
// the copied bytes (IconHeaderTestHolds at kIconHeaderTestAt); otherwise nothing is written.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/ByteReader.h"
#include "scan/Formats.h"
#include "scan/ScanState.h"
#include "scan/SignatureTable.h"

namespace scan {

struct FindLayout {
    std::vector<std::uint8_t> head;      // before the copied bytes
    std::span<const std::uint8_t> tail;  // after them; static bytes
};

// The modes and records a raw-image detector sets before it hands a find over.
struct RawImage {
    bool synthIcon = false;  // SynthIconMode on: the raw icon and cursor detectors write
    bool rawDib = false;     // RawDibMode on: the raw-bitmap detector writes
    bool gifTrailer = false;  // a GIF without its one-byte trailer: the writer adds it
    IconDirRecord dir;
    IconDirEntryRecord entry;
    BitmapFileHeaderRecord bitmap;
};

RawImage RawImageOf(const ScanState& s);

// The layout of a find of format `f`. Whether a synthesised icon's header test holds is the
// caller's to ask first (NeedsIconHeaderTest).
FindLayout LayoutFor(Format f, const RawImage& raw);

inline constexpr std::uint8_t kFindLineEnd[] = {0x0D, 0x0A};
inline constexpr std::uint8_t kGifTrailerLineEnd[] = {0x3B, 0x0D, 0x0A};  // the trailer a GIF lacks, then the line end
inline constexpr std::uint8_t kAviTail[] = {0, 0, 0};  // the line end overwritten by two zero bytes, and one more

// The tail of a find of format `f` that is no synthesised icon (`gifTrailer`: a GIF without its
// trailer). Inline: asked of every find before the writer.
inline std::span<const std::uint8_t> TailFor(Format f, bool gifTrailer) {
    switch (f) {
        case Format::PCX: return {};
        case Format::GIF: return gifTrailer ? std::span<const std::uint8_t>(kGifTrailerLineEnd) : kFindLineEnd;
        case Format::AVI: return kAviTail;
        default: return kFindLineEnd;
    }
}

// The icon directory and its entry, as a cursor's or an icon's file starts (22 bytes).
std::vector<std::uint8_t> CursorHeader(const IconDirRecord& dir, const IconDirEntryRecord& entry);
// The bitmap file header.
std::array<std::uint8_t, 14> BitmapHeader(const BitmapFileHeaderRecord& header);

// A synthesised icon is written only when bytes 33 to 36 of the icon (template, then the
// copied bytes) hold kIconHeaderCheck: those are the copied bytes from kIconHeaderTestAt.
bool NeedsIconHeaderTest(Format f, const RawImage& raw);
inline constexpr std::size_t kIconHeaderTestAt = 33 - 1 - kIconHeaderTemplate.size() - 1;
// `copied` holds the copied bytes from kIconHeaderTestAt (at least 4).
bool IconHeaderTestHolds(base::ByteView copied);

// Bytes of the find's file: head, `length` copied bytes, tail.
std::size_t WrittenSize(const FindLayout& layout, std::int64_t length);

}  // namespace scan
