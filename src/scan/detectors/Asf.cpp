// ASF and WMV files: the length is the file size of the File Properties object that follows
// the header object's GUID.

#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::size_t kHeaderWindow = 10240;  // bytes searched for the File Properties object
// First two bytes of the File Properties object's GUID 8CABDCA1-A947-11CF-8EE4-00C00C205365.
constexpr std::string_view kFilePropertiesGuid = "\xA1\xDC"sv;
constexpr std::int64_t kFileSizeOffset = 40;  // within the File Properties object
constexpr std::int64_t kMinAsfLength = 257;
constexpr std::int64_t kAsfSkipBack = 30;

}  // namespace

bool CheckFor_ASF(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::int64_t FL = static_cast<std::int64_t>(s.SourceFileLength);
    const std::int64_t headerSize = s.LongAt(P + 16);  // low half of the 64-bit size
    if (headerSize <= 0 || headerSize > FL) return false;
    // Searched once for many headers close together: what one search saw is remembered.
    const std::size_t p = FindInView(s, s.BytesView(P, kHeaderWindow), P, kFilePropertiesGuid);
    if (p == 0) return false;
    const std::int64_t objectStart = P + static_cast<std::int64_t>(p) - 1;
    const std::int64_t length = s.LongAt(objectStart + kFileSizeOffset);  // low half
    if (length < kMinAsfLength || length > FL) return false;
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    s.SearchCursor += length - kAsfSkipBack;
    return true;
}

}  // namespace scan
