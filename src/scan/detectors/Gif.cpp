// GIF pictures: measured to the trailer that follows the last block terminator.

#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kTrailer87 = "\x00\x3B"sv;      // block terminator, trailer
constexpr std::string_view kTrailer89 = "\x00\x00\x3B"sv;  // the same after an empty block
constexpr std::int64_t kGifSkip = 10;
constexpr std::int64_t kSearchFromField = 192;  // the byte there tells where the search starts

bool ExtractAndSkip(ScanState& s, std::int64_t start, std::int64_t length) {
    if (!s.Extract(start, s.CurrentFormatName, length)) return false;
    s.SearchCursor += kGifSkip;
    return true;
}

}  // namespace

bool CheckFor_GIF(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const base::ByteView W = s.LookAheadWindow();
    // The window in memory starts one byte after the match, the one read from disk at it.
    const bool is89 = BytesAt(W, 1, "IF89") || BytesAt(W, 1, "GIF89");
    std::string_view marker = is89 ? kTrailer89 : kTrailer87;
    const std::size_t from = std::size_t{s.ByteAt(P + kSearchFromField)} + 1;
    std::size_t p = FindInWindow(s, W, marker, from);

    if (P == 1) {
        const auto whole = static_cast<std::int64_t>(s.SourceFileLength);
        return whole <= kMaxPosition && ExtractAndSkip(s, 1, whole);
    }

    if (p == 0 && is89) {
        marker = kTrailer87;
        p = FindInWindow(s, W, marker, from);
    }
    if (p == 0) return false;
    const std::int64_t length = static_cast<std::int64_t>(p + marker.size());
    if (ExtractAndSkip(s, P, length)) return true;
    // Not a picture up to the first trailer: try up to the next one, once.
    const std::size_t p2 = FindInWindow(s, W, marker, static_cast<std::size_t>(length) + 1);
    if (p2 == 0) return false;
    return ExtractAndSkip(s, P, static_cast<std::int64_t>(p2 + marker.size()));
}

}  // namespace scan
