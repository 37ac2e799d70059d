#pragma once
// Searches of the look-ahead window for a format's end marker that remember, per file, what they
// searched: the many matches of one signature then do not search the same bytes again, which
// would take hours for a file of nothing but signatures without their end markers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/ByteReader.h"
#include "scan/ScanState.h"

namespace scan {

enum class MarkerCase { Exact, Ignored };
// Which memory of a marker a search keeps: a search that goes on past another's answer (the
// next end marker after a refused find) keeps its own, so that at each start of a flood the two
// do not wipe out what the other learnt.
enum class MarkerPass { First, Next };

namespace markers {

// How a remembered search matches its marker, as SourceBuffer::MarkerMemo::rule holds it; a
// search past another's answer is told apart by kNextPass.
enum class Rule : std::uint8_t { Exact, IgnoreCase, MarkedZeroRun };
constexpr std::uint8_t kNextPass = 0x80;

constexpr std::uint8_t RuleByte(Rule rule, MarkerPass pass) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(rule) | (pass == MarkerPass::Next ? kNextPass : 0));
}

constexpr std::uint8_t RuleByte(MarkerCase c, MarkerPass pass) {
    return RuleByte(c == MarkerCase::Exact ? Rule::Exact : Rule::IgnoreCase, pass);
}

// True when the `n` bytes (at most 16) at `a` and at `b` are the same: two loads of each that
// may overlap, not a loop.
template <class Word>
inline bool SameEnds(const char* a, const char* b, std::size_t n) {
    Word x, y, u, v;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    std::memcpy(&u, a + n - sizeof u, sizeof u);
    std::memcpy(&v, b + n - sizeof v, sizeof v);
    return ((x ^ y) | (u ^ v)) == 0;
}

inline bool SameBytes(const char* a, const char* b, std::size_t n) {
    if (n >= 8) return SameEnds<std::uint64_t>(a, b, n);
    if (n >= 4) return SameEnds<std::uint32_t>(a, b, n);
    if (n >= 2) return SameEnds<std::uint16_t>(a, b, n);
    return n == 0 || *a == *b;
}

// True when `m` is what was learnt of `marker` matched by `rule`.
inline bool Holds(const SourceBuffer::MarkerMemo& m, std::string_view marker, std::uint8_t rule) {
    static_assert(SourceBuffer::kMaxMemoMarker <= 16);
    return m.to != 0 && m.markerLength == marker.size() && m.rule == rule &&
           SameBytes(m.marker.data(), marker.data(), marker.size());
}

// True when a marker can be remembered at all: 1 to kMaxMemoMarker bytes.
constexpr bool Rememberable(std::string_view marker) {
    return !marker.empty() && marker.size() <= SourceBuffer::kMaxMemoMarker;
}

// The slot of markerMemoIndex for a marker (of 1 byte or more): by its length, rule, first and
// last bytes. Of a marker the caller names as a constant, all of this is known when compiled.
constexpr std::size_t IndexSlot(std::string_view marker, std::uint8_t rule) {
    const std::uint32_t key = static_cast<std::uint32_t>(static_cast<std::uint8_t>(marker.front())) |
                              static_cast<std::uint32_t>(static_cast<std::uint8_t>(marker.back())) << 8 |
                              static_cast<std::uint32_t>(marker.size()) << 16 | std::uint32_t{rule} << 24;
    static_assert(std::tuple_size_v<decltype(SourceBuffer::markerMemoIndex)> == 64);
    return (key * 0x9E3779B1u) >> 26;
}

// The memo of a rememberable marker that the index names, when it is the marker's; else nullptr.
inline const SourceBuffer::MarkerMemo* Indexed(const SourceBuffer& source, std::string_view marker,
                                               std::uint8_t rule) {
    const std::uint8_t indexed = source.markerMemoIndex[IndexSlot(marker, rule)];
    if (indexed == 0) return nullptr;
    const SourceBuffer::MarkerMemo& m = source.markerMemos[indexed - 1u];
    return Holds(m, marker, rule) ? &m : nullptr;
}

// What the memo alone tells of a search for `marker` from the 1-based `from` in the `size` bytes
// of the file from `viewStart` (at least 1): where the search starts between the start of the
// memo's and the marker it found, or in the range it found none in (each start of a flood).
// True, and the answer in `at`, when it tells.
[[gnu::always_inline]] inline bool KnownFromMemo(const SourceBuffer& source, std::int64_t viewStart, std::size_t size,
                          std::string_view marker, std::size_t from, std::uint8_t rule, std::size_t& at) {
    if (!Rememberable(marker) || from == 0 || viewStart < 1) return false;
    const SourceBuffer::MarkerMemo* m = Indexed(source, marker, rule);
    if (m == nullptr) return false;
    const auto ws = static_cast<std::uint64_t>(viewStart);
    const std::uint64_t a = ws + from - 1;
    const std::uint64_t we = ws + size;
    if (m->from > a) return false;
    if (m->found >= a) {
        at = m->found + marker.size() <= we ? static_cast<std::size_t>(m->found - ws + 1) : 0;
        return true;
    }
    if (m->found == 0 && we <= m->to) {
        at = 0;
        return true;
    }
    return false;
}

// The search itself, remembered: what FindInView answers when the memo alone does not tell.
std::size_t Searched(ScanState& s, base::ByteView view, std::int64_t viewStart, std::string_view marker,
                     std::size_t from, MarkerCase c, MarkerPass pass);

}  // namespace markers

// The same answer as InStr(view, marker, from) (InStrNoCase with MarkerCase::Ignored), for a view
// of the scanned file's bytes from the file position `viewStart` on.
[[gnu::always_inline]] inline std::size_t FindInView(ScanState& s, base::ByteView view, std::int64_t viewStart,
                              std::string_view marker, std::size_t from = 1,
                              MarkerCase c = MarkerCase::Exact) {
    std::size_t at = 0;
    if (markers::KnownFromMemo(s.source, viewStart, view.size(), marker, from,
                               markers::RuleByte(c, MarkerPass::First), at)) {
        return at;
    }
    return markers::Searched(s, view, viewStart, marker, from, c, MarkerPass::First);
}

// The same for W the look-ahead window of the current match, or a part of it that starts where
// the window starts. Asked at every start of a flood, mostly answered by the memo alone: in
// place, without a call (forced: a detector of several searches would call it otherwise).
[[gnu::always_inline]] inline std::size_t FindInWindow(ScanState& s, base::ByteView W, std::string_view marker,
                                std::size_t from = 1, MarkerCase c = MarkerCase::Exact,
                                MarkerPass pass = MarkerPass::First) {
    // The window held in memory starts one byte after the match, the one read from disk at it.
    const std::int64_t viewStart = s.WholeFileMode ? s.MatchPosition + 1 : s.MatchPosition;
    std::size_t at = 0;
    if (markers::KnownFromMemo(s.source, viewStart, W.size(), marker, from, markers::RuleByte(c, pass), at)) {
        return at;
    }
    return markers::Searched(s, W, viewStart, marker, from, c, pass);
}

// The same way remembered, in the look-ahead window W: the 1-based position z of the first run
// of five zero bytes at or after `from` whose W[z - 3] is 1 (the end of a TIFF picture); 0 when
// there is none.
std::size_t FindMarkedZeroRunInWindow(ScanState& s, base::ByteView W, std::size_t from);

}  // namespace scan
