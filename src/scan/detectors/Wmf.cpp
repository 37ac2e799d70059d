// Placeable Windows metafiles: measured to the end-of-file record.

#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::uint8_t kKeyLastByte = 0x9A;                            // of the key 9AC6CDD7
constexpr std::string_view kEofRecord = "\x03\x00\x00\x00\x00\x00"sv;  // 3 words, function 0
constexpr std::int64_t kPlaceableSize = 22;  // the placeable header before the metafile's own

}  // namespace

bool CheckFor_WMF(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    if (s.ByteAt(P + 3) != kKeyLastByte || s.ByteAt(P + 4) != 0) return false;
    const std::size_t p = FindInWindow(s, s.LookAheadWindow(), kEofRecord);
    if (p == 0) {
        // The header's size of the metafile in words, after the placeable header.
        const std::int64_t length = kPlaceableSize + 2 * std::int64_t{s.U32At(P + kPlaceableSize + 6)};
        if (s.PastWindow(P) && length > kMaxFindSize) s.TellTooLong(P, s.CurrentFormatName, length);
        return false;
    }
    return s.Extract(P, s.CurrentFormatName, static_cast<std::int64_t>(p) + 6);  // no skip
}

}  // namespace scan
