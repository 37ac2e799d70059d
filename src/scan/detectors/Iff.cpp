// IFF pictures: a FORM chunk whose big-endian size gives the length, holding an ILBM's BMHD
// and BODY chunks.

#include <cstdint>

#include "base/ByteReader.h"
#include "scan/Detectors.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

constexpr std::int64_t kMaxIffLength = 7000000;  // lengths from here up are not taken
constexpr std::int64_t kIffSkipBack = 30;

}  // namespace

bool CheckFor_IFF(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const auto sizeField = s.FieldsAt<4>(P + 4);
    base::ByteReader r(sizeField);
    const std::int64_t length = std::int64_t{r.U32Be()} + 8;  // chunk id and size field
    if (length > static_cast<std::int64_t>(s.SourceFileLength)) return false;
    if (length >= kMaxIffLength) {
        s.TellTooLong(P, s.CurrentFormatName, length);
        return false;
    }
    const base::ByteView chunk = s.BytesView(P, static_cast<std::size_t>(length));
    if (FindInView(s, chunk, P, "BODY") == 0 || FindInView(s, chunk, P, "BMHD") == 0) return false;
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    s.SearchCursor += length - kIffSkipBack;
    return true;
}

}  // namespace scan
