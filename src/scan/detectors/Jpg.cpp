// JFIF pictures, and the four-colour ones that start with the Adobe marker: measured by their
// segments and the coded data of their scans to their end-of-image marker. A piece whose
// segments break off is measured to the first end-of-image marker, or to the one after a
// Photoshop thumbnail resource when it carries one.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/PagedBytes.h"
#include "scan/Search.h"
#include "scan/detectors/MarkerSearch.h"
#include "scan/detectors/ShortChain.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kEndOfImage = "\xFF\xD9"sv;
constexpr std::string_view kStartOfImageMarker = "\xFF\xD8\xFF"sv;  // a start of image and a marker after it
constexpr std::string_view kThumbnailResource =
    "\x01\x00"
    "8BIM\x04\x06"sv;
constexpr std::size_t kJfifArea = 18;  // "IF" of the JFIF identifier lies within these bytes
constexpr std::string_view kPhotoshop = "PHOTOSHOP";
// After the start of image: the APP14 marker and its 2-byte length, then its identifier.
constexpr std::size_t kMarkerAt = 3;  // bytes after the match's first
constexpr std::uint8_t kAdobeMarker = 0xEE;
constexpr std::size_t kAdobeIdentifierAt = 6;
constexpr std::string_view kAdobe = "Adobe";

// The bytes of `bytes` equal to `value`: their high bits set, no other bit.
std::uint64_t BytesEqual(std::uint64_t bytes, std::uint64_t value) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t t = bytes ^ (value * 0x0101010101010101ull);  // zero where equal
    return ~(((t & kLow7) + kLow7) | t) & ~kLow7;
}

// True when the eight bytes of `word` hold "IF", in either case: a byte with bit 5 set is 'i'
// only from "I" or "i", 'f' only from "F" or "f".
bool WordHoldsIf(std::uint64_t word) {
    word |= 0x2020202020202020ull;
    // The 'f' after each byte, in that byte's place.
    const std::uint64_t f = BytesEqual(word, 'f');
    const std::uint64_t next = std::endian::native == std::endian::little ? f >> 8 : f << 8;
    return (BytesEqual(word, 'i') & next) != 0;
}

// True when "IF" lies in `area` (at most kJfifArea bytes), in either case. Eight bytes at a time,
// words that overlap so that a pair across two is in one: of a whole area, read in place; of a
// shorter one, from a copy where the bytes past it are zero, which is neither letter.
bool HoldsIf(base::ByteView area) {
    const auto wordAt = [](const std::uint8_t* at) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    };
    if (area.size() == kJfifArea) {
        // Words at 7, 0 and 10 hold every pair; the one at 7 that of a JFIF header, asked first.
        static_assert(kJfifArea == 18);
        return WordHoldsIf(wordAt(area.data() + 7)) || WordHoldsIf(wordAt(area.data())) ||
               WordHoldsIf(wordAt(area.data() + 10));
    }
    std::array<std::uint8_t, 24> bytes{};
    std::copy_n(area.begin(), std::min(area.size(), kJfifArea), bytes.begin());
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 7) {
        if (WordHoldsIf(wordAt(bytes.data() + at))) return true;
    }
    return false;
}

// The identifier that makes a match a picture, in its window W: the Adobe marker's "Adobe" right
// after its length when the match starts with that marker, else "IF" (of JFIF) within the first
// bytes.
bool HasJpegIdentifier(const ScanState& s, base::ByteView W) {
    const std::size_t skipped = s.WholeFileMode ? 1 : 0;  // there W starts after the match's first byte
    if (W.size() > kMarkerAt - skipped && W[kMarkerAt - skipped] == kAdobeMarker) {
        const std::size_t at = kAdobeIdentifierAt - skipped;
        return W.size() >= at + kAdobe.size() &&
               std::equal(kAdobe.begin(), kAdobe.end(), W.begin() + static_cast<std::ptrdiff_t>(at),
                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    }
    return HoldsIf(W.first(std::min(kJfifArea, W.size())));
}

constexpr std::uint8_t kMarkerByte = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImageCode = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kTemporary = 0x01;   // TEM: a marker without a length, as the restarts
constexpr std::size_t kCodedChunk = 65536;  // coded data searched a view at a time

bool IsRestart(std::uint8_t code) { return code >= 0xD0 && code <= 0xD7; }

// True when an FF followed by `code` in coded data is a marker: not a coded FF (00), not a
// restart marker, not a fill byte before one.
bool EndsCodedData(std::uint8_t code) {
    return code != 0 && code != kMarkerByte && !IsRestart(code);
}

// The first marker at or after `from` and before `end` that ends coded data; `end` when there is
// none. What is found is remembered, so that scans whose coded data overlap search it once.
std::int64_t MarkerAfterCodedData(ScanState& s, std::int64_t from, std::int64_t end) {
    auto& found = s.source.jpgMarkersFound;
    if (const auto known = found.lower_bound(from); known != found.end() && known->second <= from) {
        return known->first;
    }
    std::int64_t at = from;
    bool ends = false;
    while (at < end && !ends) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::int64_t>(kCodedChunk, end - at));
        const base::ByteView view = s.BytesView(at, count);
        if (view.empty()) {
            at = end;
            break;
        }
        // Every FF of the view is looked at in it: coded data of restart markers alone is read
        // once, not a view for each.
        const std::uint8_t* p = view.data();
        const std::uint8_t* const last = view.data() + view.size();
        std::int64_t next = at + static_cast<std::int64_t>(view.size());
        while (p < last) {
            const std::uint8_t* ff = FindByte(p, last, kMarkerByte);
            if (ff == nullptr) break;
            const std::int64_t marker = at + (ff - view.data());
            if (marker + 1 >= end) break;
            if (ff + 1 == last) {  // its code lies past the view: read alone, the view is left
                ends = EndsCodedData(s.ByteAt(marker + 1));
                next = ends ? marker : marker + 1;
                break;
            }
            if (EndsCodedData(ff[1])) {
                ends = true;
                next = marker;
                break;
            }
            p = ff + 1;
        }
        at = next;
    }
    at = std::min(at, end);
    if (found.size() >= SourceBuffer::kMaxJpgMarkersKept) found.clear();
    const auto [known, added] = found.try_emplace(at, from);
    if (!added) known->second = std::min(known->second, from);
    return at;
}

// The marker after the one at `at` (the FF of a marker; the walk starts after the start of
// image): after its segment, or after the coded data of a scan. 0 at the end of image, or where
// no marker is (a piece of a picture).
std::int64_t NextSegment(ScanState& s, PagedBytes& bytes, std::int64_t at, std::int64_t end) {
    if (at + 1 >= end) return 0;
    // The marker and its length at once where the page holds them.
    std::array<std::uint8_t, 4> head;
    if (const std::span<const std::uint8_t> held = bytes.From(at); held.size() >= head.size()) {
        std::memcpy(head.data(), held.data(), head.size());
    } else {
        for (std::size_t k = 0; k < head.size(); ++k) {
            head[k] = bytes.At(at + static_cast<std::int64_t>(k));
        }
    }
    if (head[0] != kMarkerByte) return 0;
    const std::uint8_t code = head[1];
    if (code == kMarkerByte) return at + 1;  // a fill byte before the marker
    if (code == 0 || code == kStartOfImage || code == kEndOfImageCode) return 0;
    if (IsRestart(code) || code == kTemporary) return at + 2;
    const std::int64_t length = std::int64_t{head[2]} << 8 | head[3];
    if (length < 2) return 0;
    const std::int64_t after = at + 2 + length;
    if (after >= end) return 0;
    if (code != kStartOfScan) return after;
    const std::int64_t marker = MarkerAfterCodedData(s, after, end);
    return marker < end ? marker : 0;
}

// The length of the picture at P by its segments and scans, up to and with its end-of-image
// marker; 0 when they break off first. The walks of many pictures join one chain: each segment
// is stepped on about once, and coded data searched once.
std::int64_t LengthBySegments(ScanState& s, std::int64_t P) {
    // The same picture measured again (a start probed, then handed to the detector).
    auto& measured = s.source.jpgMeasured;
    const auto fileLength = static_cast<std::int64_t>(s.SourceFileLength);
    if (measured.start == P && measured.fileLength == fileLength) return measured.length;
    const std::int64_t end = P + s.RestFrom(P);
    PagedBytes bytes(s.source);
    const auto next = [&s, &bytes, end](std::int64_t at) { return NextSegment(s, bytes, at, end); };
    const std::int64_t first = P + 2;
    std::int64_t last = s.source.jpgSegments.RecentEnd(first).value_or(0);
    if (last == 0) {
        const ShortWalk byHand = WalkShortChain(first, next);
        last = byHand.end;
        if (last == 0) {
            last = s.source.jpgSegments.EndOrWalk(byHand.reached, next, P, P + kMaxFindSize,
                                                  [&s] { s.source.jpgMarkersFound.clear(); });
        }
    }
    const bool ended = last + 1 < end && bytes.At(last) == kMarkerByte && bytes.At(last + 1) == kEndOfImageCode;
    measured = {.start = P, .fileLength = fileLength, .length = ended ? last + 2 - P : 0};
    return measured.length;
}

}  // namespace

bool CheckFor_JPG(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::int64_t FL = static_cast<std::int64_t>(s.SourceFileLength);
    const base::ByteView W = s.LookAheadWindow();
    // No find without the identifier, whatever the segments: asked first, it spares a walk for
    // each start of image in bytes that only repeat the marker.
    if (!HasJpegIdentifier(s, W)) return false;
    if (const std::int64_t whole = LengthBySegments(s, P); whole > 0) {
        if (whole > kMaxFindSize && P > 1) {  // a file that is a JPEG is taken whole
            s.TellTooLong(P, s.CurrentFormatName, whole);
            return false;
        }
        if (whole <= kMaxFindSize && s.ExtractWhole(P, s.CurrentFormatName, whole)) {
            s.SearchCursor += whole - kJpgSkipBack;
            return true;
        }
        if (s.ToldTooLargeAt == P) return false;  // refused for its size, and told so
    }
    std::int64_t p = static_cast<std::int64_t>(FindInWindow(s, W, kEndOfImage));
    if (P == 1) p = FL;
    if (p == 0) {
        if (s.PastWindow(P)) s.TellTooLong(P, s.CurrentFormatName, s.RestFrom(P));  // no end within the window
        return false;
    }

    // A Photoshop block may hold a thumbnail with its own end marker: end after the one that
    // follows the thumbnail resource. Only a block that starts before the end marker counts.
    const std::size_t reach = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(W.size()), p - 1 + kPhotoshop.size() - 1));
    const std::size_t q = FindInWindow(s, W.first(reach), kPhotoshop, 1, MarkerCase::Ignored);
    bool holdsThumbnail = false;  // then measured by its structure: the thumbnail is its own
    if (q != 0 && static_cast<std::int64_t>(q) < p) {
        if (const std::size_t r = FindInWindow(s, W, kThumbnailResource, q); r != 0) {
            p = static_cast<std::int64_t>(FindInWindow(s, W, kEndOfImage, r + 1));
            holdsThumbnail = true;
        }
    }
    std::int64_t length = p + 2;
    if (P == 1) length = FL;
    if (length > kMaxPosition) return false;  // a find's length is a 32-bit count
    if (!(holdsThumbnail ? s.ExtractWhole(P, s.CurrentFormatName, length) : s.Extract(P, s.CurrentFormatName, length)))
        return false;
    s.SearchCursor += length - kJpgSkipBack;
    return true;
}

std::optional<std::int64_t> JpgFindLengthAt(ScanState& s, std::int64_t P, std::size_t most) {
    if (P <= 1) return std::nullopt;
    std::size_t whole = 0;
    const base::ByteView W = s.LookAheadWindowAt(P, std::max(most, kJfifArea), whole);
    if (W.size() != std::min(whole, std::max(most, kJfifArea))) return std::nullopt;
    if (!HasJpegIdentifier(s, W)) return 0;
    if (const std::int64_t whole = LengthBySegments(s, P); whole > 0) {
        if (whole > kMaxFindSize) return 0;  // told, not found
        if (static_cast<std::uint64_t>(whole) > std::max(most, kJfifArea)) return std::nullopt;
        return whole;
    }
    // Searched as the detector searches, remembered: the look-ahead of each find asks again of
    // bytes the detector and the finds before asked of.
    const std::int64_t viewStart = s.WholeFileMode ? P + 1 : P;  // as LookAheadWindowAt gives W
    const std::size_t p = FindInView(s, W, viewStart, kEndOfImage);  // the first in W is the first in the window
    if (p == 0) return W.size() == whole ? std::optional<std::int64_t>(0) : std::nullopt;
    const std::size_t reach = std::min(whole, p - 1 + kPhotoshop.size() - 1);
    if (reach > W.size()) return std::nullopt;
    const std::size_t q = FindInView(s, W.first(reach), viewStart, kPhotoshop, 1, MarkerCase::Ignored);
    if (q != 0 && q < p) return std::nullopt;
    const auto length = static_cast<std::int64_t>(p) + 2;
    // A piece is cut before a start within it that gives a find of its own (FindBound.h): one
    // that holds a start is not guessed, nor copied for nothing at each start of a flood.
    const std::size_t after = s.WholeFileMode ? 1 : 2;  // W's index of P + 1
    if (const std::size_t r = FindInView(s, W, viewStart, kStartOfImageMarker, after);
        r != 0 && viewStart + static_cast<std::int64_t>(r) - 1 < P + length) {
        return std::nullopt;
    }
    return length > kMaxPosition ? 0 : length;
}

}  // namespace scan
