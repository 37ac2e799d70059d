// MP3 songs: from a frame header or an ID3 version 2.3 tag to the end of the ID3 version 1 tag.
// A kept song is passed over whole, so its later frame headers do not each give a copy of it.

#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"

namespace scan {
namespace {

constexpr std::int64_t kTagLength = 128;  // the ID3 version 1 tag, "TAG" included

}  // namespace

bool CheckFor_MP3(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    std::int64_t p = static_cast<std::int64_t>(InStr(s.LookAheadWindow(), "TAG"));
    if (P == 1) p = static_cast<std::int64_t>(s.SourceFileLength) - (kTagLength - 1);
    if (p <= 0) return false;
    const std::int64_t length = p + kTagLength - 1;
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    s.SearchCursor += length - 1;
    return true;
}

}  // namespace scan
