#include "scan/detectors/MarkerSearch.h"

#include <algorithm>
#include <cstdint>

#include "scan/Search.h"

namespace scan {
namespace {

using Memo = SourceBuffer::MarkerMemo;

bool Holds(const Memo& m, std::string_view marker, bool ignoreCase) {
    return m.to != 0 && m.ignoreCase == ignoreCase && std::string_view(m.marker.data(), m.markerLength) == marker;
}

// The memo of a marker of at most kMaxMemoMarker bytes: the one kept, else the oldest one reused.
Memo& MemoFor(SourceBuffer& source, std::string_view marker, bool ignoreCase) {
    for (Memo& m : source.markerMemos) {
        if (Holds(m, marker, ignoreCase)) return m;
    }
    Memo& m = source.markerMemos[source.nextMarkerMemo];
    source.nextMarkerMemo = (source.nextMarkerMemo + 1) % source.markerMemos.size();
    m = Memo{.markerLength = static_cast<std::uint8_t>(marker.size()), .ignoreCase = ignoreCase};
    std::copy(marker.begin(), marker.end(), m.marker.begin());
    return m;
}

}  // namespace

std::size_t FindInView(ScanState& s, base::ByteView W, std::int64_t viewStart,
                       std::string_view marker, std::size_t from, MarkerCase c) {
    const auto search = [&](std::size_t start) {
        return c == MarkerCase::Exact ? InStr(W, marker, start) : InStrNoCase(W, marker, start);
    };
    if (marker.empty() || marker.size() > SourceBuffer::kMaxMemoMarker || from == 0 || viewStart < 1) {
        return search(from);
    }
    // File positions: the view's first byte, its end (exclusive) and the search start.
    const auto ws = static_cast<std::uint64_t>(viewStart);
    const std::uint64_t we = ws + W.size();
    const std::uint64_t a = ws + from - 1;
    const std::uint64_t len = marker.size();
    const auto index = [&](std::uint64_t g) { return static_cast<std::size_t>(g - ws + 1); };

    // The case rule is part of what was learnt.
    Memo& m = MemoFor(s.source, marker, c == MarkerCase::Ignored);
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
    const std::size_t k = resume > we ? 0 : search(index(resume));
    m.from = a;
    m.to = we;
    m.found = k != 0 ? ws + k - 1 : 0;
    return k;
}

std::size_t FindInWindow(ScanState& s, base::ByteView W, std::string_view marker, std::size_t from,
                         MarkerCase c) {
    // The window held in memory starts one byte after the match, the one read from disk at it.
    const std::int64_t P = s.MatchPosition;
    return FindInView(s, W, s.WholeFileMode ? P + 1 : P, marker, from, c);
}

}  // namespace scan
