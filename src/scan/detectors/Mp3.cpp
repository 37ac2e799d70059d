// MP3 songs: from a frame header or an ID3 version 2.3 tag to the end of the ID3 version 1 tag.
// A kept song is passed over whole, so its later frame headers do not each give a copy of it,
// and the first frame after an ID3 version 2.3 tag is left to the tag's own match.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::int64_t kTagLength = 128;  // the ID3 version 1 tag, "TAG" included
constexpr std::string_view kId3v23 = "ID3\x03\x00"sv;
constexpr std::int64_t kId3HeaderSize = 10;
constexpr std::int64_t kMaxId3Lookback = 1048576;  // the longest ID3 tag looked back over
constexpr std::uint8_t kFrameSync = 0xFF;

// True when an ID3 version 2.3 tag within reach before P ends exactly at P.
bool FollowsId3Tag(ScanState& s, std::int64_t P) {
    const std::int64_t from = std::max<std::int64_t>(1, P - kMaxId3Lookback);
    const base::ByteView before = s.BytesView(from, static_cast<std::size_t>(P - from));
    for (std::size_t a = InStr(before, kId3v23); a != 0; a = InStr(before, kId3v23, a + 1)) {
        if (a - 1 + kId3HeaderSize > before.size()) break;
        const base::ByteView size = before.subspan(a - 1 + 6, 4);  // four 7-bit digits
        const std::int64_t tagSize = (std::int64_t{size[0] & 0x7Fu} << 21) |
                                     (std::int64_t{size[1] & 0x7Fu} << 14) |
                                     (std::int64_t{size[2] & 0x7Fu} << 7) | (size[3] & 0x7F);
        if (from + static_cast<std::int64_t>(a) - 1 + kId3HeaderSize + tagSize == P) return true;
    }
    return false;
}

}  // namespace

bool CheckFor_MP3(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    std::int64_t p = static_cast<std::int64_t>(FindInWindow(s, s.LookAheadWindow(), "TAG"));
    if (P == 1) p = static_cast<std::int64_t>(s.SourceFileLength) - (kTagLength - 1);
    if (p <= 0) return false;
    const std::int64_t length = p + kTagLength - 1;
    if (length > kMaxPosition) return false;  // a find's length is a 32-bit count
    if (s.ByteAt(P) == kFrameSync && FollowsId3Tag(s, P)) {
        s.SearchCursor += length - 1;  // the song's frames are passed over
        return false;
    }
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    s.SearchCursor += length - 1;
    return true;
}

}  // namespace scan
