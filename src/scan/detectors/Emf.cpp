// Enhanced metafiles: the match is the " EMF" signature at offset 40 of the header record,
// whose nBytes field gives the metafile's length.

#include <cstdint>

#include "scan/Detectors.h"

namespace scan {
namespace {

constexpr std::int64_t kSignatureOffset = 40;  // dSignature within the header record
constexpr std::int32_t kEmrHeader = 1;         // record type of the header
// A length that does not even cover the header fields read here is not a metafile.
constexpr std::int64_t kMinEmfLength = 52;

}  // namespace

bool CheckFor_EMF(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::int64_t start = P - kSignatureOffset;
    if (s.LongAt(start) != kEmrHeader) return false;
    const std::int64_t nBytes = s.LongAt(P + 8);
    if (nBytes > static_cast<std::int64_t>(s.SourceFileLength)) return false;
    if (nBytes < kMinEmfLength) return false;
    if (!s.Extract(start, s.CurrentFormatName, nBytes)) return false;
    s.SearchCursor += nBytes - 1;  // the next search reaches a metafile right after this one
    return true;
}

}  // namespace scan
