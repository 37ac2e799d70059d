#include "scan/detectors/MarkerSearch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "scan/Search.h"

namespace scan {
namespace {

using Memo = SourceBuffer::MarkerMemo;
using markers::Holds;
using markers::IndexSlot;
using markers::Rule;
using markers::RuleByte;

// The byte three before the run, and the run of five zeros, of the TIFF end.
constexpr std::string_view kMarkedZeroRun = std::string_view("\x01\x00\x00\x00\x00\x00\x00\x00", 8);
constexpr std::size_t kMarkBefore = 3;

// The memo of a marker of 1 to kMaxMemoMarker bytes: the one kept (the one the index names asked
// first), else the oldest one reused.
Memo& MemoFor(SourceBuffer& source, std::string_view marker, std::uint8_t rule) {
    std::uint8_t& indexed = source.markerMemoIndex[IndexSlot(marker, rule)];
    if (indexed != 0 && Holds(source.markerMemos[indexed - 1u], marker, rule)) return source.markerMemos[indexed - 1u];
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

std::size_t markers::Searched(ScanState& s, base::ByteView view, std::int64_t viewStart, std::string_view marker,
                             std::size_t from, MarkerCase c, MarkerPass pass) {
    const auto search = [&](base::ByteView v, std::size_t start) {
        return c == MarkerCase::Exact ? InStr(v, marker, start) : InStrNoCase(v, marker, start);
    };
    return Remembered(s, view, viewStart, marker, RuleByte(c, pass), from, search);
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

}  // namespace scan
