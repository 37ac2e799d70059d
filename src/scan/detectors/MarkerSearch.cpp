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

// A marker's bytes, zero after its end (as a memo holds them), in two words: a memo is told by
// a few compares.
struct MarkerWords {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const MarkerWords&) const = default;
};
static_assert(SourceBuffer::kMaxMemoMarker == sizeof(MarkerWords));

MarkerWords WordsOf(const std::array<char, SourceBuffer::kMaxMemoMarker>& bytes) {
    MarkerWords w;
    std::memcpy(&w.low, bytes.data(), sizeof w.low);
    std::memcpy(&w.high, bytes.data() + sizeof w.low, sizeof w.high);
    return w;
}

bool Holds(const Memo& m, const MarkerWords& words, std::size_t length, std::uint8_t rule) {
    return m.to != 0 && m.markerLength == length && m.rule == rule && WordsOf(m.marker) == words;
}

// The memo of a marker of at most kMaxMemoMarker bytes: the one kept (the last one used asked
// first), else the oldest one reused.
Memo& MemoFor(SourceBuffer& source, std::string_view marker, std::uint8_t rule) {
    std::array<char, SourceBuffer::kMaxMemoMarker> bytes{};
    std::copy(marker.begin(), marker.end(), bytes.begin());
    const MarkerWords words = WordsOf(bytes);
    if (Memo& last = source.markerMemos[source.lastMarkerMemo]; Holds(last, words, marker.size(), rule)) return last;
    for (std::size_t k = 0; k < source.usedMarkerMemos; ++k) {
        if (Holds(source.markerMemos[k], words, marker.size(), rule)) {
            source.lastMarkerMemo = k;
            return source.markerMemos[k];
        }
    }
    source.usedMarkerMemos = std::min(source.usedMarkerMemos + 1, source.markerMemos.size());
    source.lastMarkerMemo = source.nextMarkerMemo;
    Memo& m = source.markerMemos[source.nextMarkerMemo];
    source.nextMarkerMemo = (source.nextMarkerMemo + 1) % source.markerMemos.size();
    m = Memo{.marker = bytes, .markerLength = static_cast<std::uint8_t>(marker.size()), .rule = rule};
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

std::size_t FindInViewPass(ScanState& s, base::ByteView W, std::int64_t viewStart, std::string_view marker,
                           std::size_t from, MarkerCase c, MarkerPass pass) {
    const auto search = [&](base::ByteView view, std::size_t start) {
        return c == MarkerCase::Exact ? InStr(view, marker, start) : InStrNoCase(view, marker, start);
    };
    return Remembered(s, W, viewStart, marker, RuleByte(c == MarkerCase::Exact ? Rule::Exact : Rule::IgnoreCase, pass),
                      from, search);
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
