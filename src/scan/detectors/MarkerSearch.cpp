#include "scan/detectors/MarkerSearch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "scan/Search.h"

namespace scan {
namespace {

using Memo = SourceBuffer::MarkerMemo;

// How a remembered search matches its marker: part of what was learnt. A search past another's
// answer is told apart by kNextPass.
enum class Rule : std::uint8_t { Exact, IgnoreCase, MarkedZeroRun };
constexpr std::uint8_t kNextPass = 0x80;

// The byte three before the run, and the run of five zeros, of the TIFF end.
constexpr std::string_view kMarkedZeroRun = std::string_view("\x01\x00\x00\x00\x00\x00\x00\x00", 8);
constexpr std::size_t kMarkBefore = 3;

std::uint8_t RuleByte(Rule rule, MarkerPass pass) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(rule) | (pass == MarkerPass::Next ? kNextPass : 0));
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
inline bool Holds(const Memo& m, std::string_view marker, std::uint8_t rule) {
    static_assert(SourceBuffer::kMaxMemoMarker <= 16);
    return m.to != 0 && m.markerLength == marker.size() && m.rule == rule &&
           SameBytes(m.marker.data(), marker.data(), marker.size());
}

// The slot of markerMemoIndex for a marker: by its length, rule, first and last bytes.
inline std::size_t IndexSlot(std::string_view marker, std::uint8_t rule) {
    const std::uint32_t key = static_cast<std::uint32_t>(static_cast<std::uint8_t>(marker.front())) |
                              static_cast<std::uint32_t>(static_cast<std::uint8_t>(marker.back())) << 8 |
                              static_cast<std::uint32_t>(marker.size()) << 16 | std::uint32_t{rule} << 24;
    static_assert(std::tuple_size_v<decltype(SourceBuffer::markerMemoIndex)> == 64);
    return (key * 0x9E3779B1u) >> 26;
}

// The memo of a marker of 1 to kMaxMemoMarker bytes the index names, when it is the marker's;
// else nullptr.
inline Memo* Indexed(SourceBuffer& source, std::string_view marker, std::uint8_t rule) {
    const std::uint8_t indexed = source.markerMemoIndex[IndexSlot(marker, rule)];
    if (indexed == 0) return nullptr;
    Memo& m = source.markerMemos[indexed - 1u];
    return Holds(m, marker, rule) ? &m : nullptr;
}

// The memo of a marker of 1 to kMaxMemoMarker bytes: the one kept (the one the index names asked
// first), else the oldest one reused.
Memo& MemoFor(SourceBuffer& source, std::string_view marker, std::uint8_t rule) {
    if (Memo* m = Indexed(source, marker, rule)) return *m;
    std::uint8_t& indexed = source.markerMemoIndex[IndexSlot(marker, rule)];
    for (std::size_t k = 0; k < source.usedMarkerMemos; ++k) {
        if (Holds(source.markerMemos[k], marker, rule)) {
            indexed = static_cast<std::uint8_t>(k + 1);
            return source.markerMemos[k];
        }
    }
    source.usedMarkerMemos = std::min(source.usedMarkerMemos + 1, source.markerMemos.size());
    const std::size_t k = source.nextMarkerMemo;
    source.nextMarkerMemo = (k + 1) % source.markerMemos.size();
    indexed = static_cast<std::uint8_t>(k + 1);
    Memo& m = source.markerMemos[k];
    m = Memo{.markerLength = static_cast<std::uint8_t>(marker.size()), .rule = rule};
    std::copy(marker.begin(), marker.end(), m.marker.begin());
    return m;
}

// 1-based index k of the first place at or after `start` where W[k] is 1 and W[k + 3] to
// W[k + 7] are 0; 0 when there is none.
std::size_t FindMarkedZeroRun(base::ByteView W, std::size_t start) {
    if (start == 0) start = 1;
    if (W.size() < kMarkedZeroRun.size() || start - 1 > W.size() - kMarkedZeroRun.size()) return 0;
    const std::uint8_t* data = W.data();
    const std::uint8_t* const end = data + (W.size() - kMarkedZeroRun.size() + 1);  // last start + 1
    for (const std::uint8_t* p = data + (start - 1); p < end; ++p) {
        p = FindByte(p, end, 1);
        if (!p) return 0;
        if (std::all_of(p + kMarkBefore, p + kMarkedZeroRun.size(), [](std::uint8_t b) { return b == 0; })) {
            return static_cast<std::size_t>(p - data) + 1;
        }
    }
    return 0;
}

// `search(view, from)` on the view W, answered from what earlier searches of the same marker and
// rule learnt of the file where they can, and searching only the bytes they did not see otherwise:
// before what they learnt (a search from further back, as the look-ahead of later finds and the
// detector at an earlier one take turns) as well as after it.
template <class Search>
std::size_t Remembered(ScanState& s, base::ByteView W, std::int64_t viewStart, std::string_view marker,
                       std::uint8_t rule, std::size_t from, Search search) {
    if (marker.empty() || marker.size() > SourceBuffer::kMaxMemoMarker || from == 0 || viewStart < 1) {
        return search(W, from);
    }
    // File positions: the view's first byte, its end (exclusive) and the search start.
    const auto ws = static_cast<std::uint64_t>(viewStart);
    const std::uint64_t we = ws + W.size();
    const std::uint64_t a = ws + from - 1;
    const std::uint64_t len = marker.size();
    const auto index = [&](std::uint64_t g) { return static_cast<std::size_t>(g - ws + 1); };

    Memo& m = MemoFor(s.source, marker, rule);
    if (m.to != 0 && a < m.from && m.from + len <= we + 1) {
        // Only the markers that start in [a, m.from) are new; they lie within the view.
        const std::size_t k = search(W.first(static_cast<std::size_t>(m.from - ws + len - 1)), index(a));
        if (k != 0) {
            m.from = a;
            m.to = we;
            m.found = ws + k - 1;
            return k;
        }
        m.from = a;
    }
    std::uint64_t resume = a;
    if (m.to != 0 && m.from <= a) {
        if (m.found >= a) {
            // Nothing starts in [a, found); the marker at `found` may end past this window.
            return m.found + len <= we ? index(m.found) : 0;
        }
        if (m.found == 0) {
            if (we <= m.to) return 0;
            // Only a marker that ends past the known range can be new.
            resume = std::max(a, m.to >= len ? m.to - len + 1 : a);
        }
    }
    const std::size_t k = resume > we ? 0 : search(W, index(resume));
    m.from = a;
    m.to = we;
    m.found = k != 0 ? ws + k - 1 : 0;
    return k;
}

}  // namespace

namespace {

// The search of Remembered, with the rule of `c`.
std::size_t Searched(ScanState& s, base::ByteView W, std::int64_t viewStart, std::string_view marker,
                     std::size_t from, MarkerCase c, std::uint8_t rule) {
    const auto search = [&](base::ByteView view, std::size_t start) {
        return c == MarkerCase::Exact ? InStr(view, marker, start) : InStrNoCase(view, marker, start);
    };
    return Remembered(s, W, viewStart, marker, rule, from, search);
}

inline std::size_t FindInViewPass(ScanState& s, base::ByteView W, std::int64_t viewStart, std::string_view marker,
                                  std::size_t from, MarkerCase c, MarkerPass pass) {
    const std::uint8_t rule = RuleByte(c == MarkerCase::Exact ? Rule::Exact : Rule::IgnoreCase, pass);
    // Remembered's answers from the memo alone, without a call: where the search starts between
    // the start of the memo's and the marker it found, or in the range it found none in (each
    // start of a flood).
    if (!marker.empty() && marker.size() <= SourceBuffer::kMaxMemoMarker && from != 0 && viewStart >= 1) {
        if (const Memo* m = Indexed(s.source, marker, rule)) {
            const auto ws = static_cast<std::uint64_t>(viewStart);
            const std::uint64_t a = ws + from - 1;
            const std::uint64_t we = ws + W.size();
            if (m->from <= a && m->found >= a) {
                return m->found + marker.size() <= we ? static_cast<std::size_t>(m->found - ws + 1) : 0;
            }
            if (m->from <= a && m->found == 0 && we <= m->to) return 0;
        }
    }
    return Searched(s, W, viewStart, marker, from, c, rule);
}

}  // namespace

std::size_t FindInView(ScanState& s, base::ByteView W, std::int64_t viewStart,
                       std::string_view marker, std::size_t from, MarkerCase c) {
    return FindInViewPass(s, W, viewStart, marker, from, c, MarkerPass::First);
}

std::size_t FindMarkedZeroRunInWindow(ScanState& s, base::ByteView W, std::size_t from) {
    if (from <= kMarkBefore) return 0;
    const std::int64_t P = s.MatchPosition;
    const std::size_t k =
        Remembered(s, W, s.WholeFileMode ? P + 1 : P, kMarkedZeroRun, RuleByte(Rule::MarkedZeroRun, MarkerPass::First),
                   from - kMarkBefore,
                   [](base::ByteView view, std::size_t start) { return FindMarkedZeroRun(view, start); });
    return k == 0 ? 0 : k + kMarkBefore;
}

std::size_t FindInWindow(ScanState& s, base::ByteView W, std::string_view marker, std::size_t from,
                         MarkerCase c, MarkerPass pass) {
    // The window held in memory starts one byte after the match, the one read from disk at it.
    const std::int64_t P = s.MatchPosition;
    return FindInViewPass(s, W, s.WholeFileMode ? P + 1 : P, marker, from, c, pass);
}

}  // namespace scan
