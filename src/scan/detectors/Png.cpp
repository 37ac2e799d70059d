// PNG pictures: measured to the end of the IEND chunk.

#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kIend = "IEND\xAE\x42\x60\x82"sv;  // chunk type and its fixed CRC
constexpr std::int64_t kPngSkipBack = 2;

}  // namespace

bool CheckFor_PNG(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::size_t p = FindInWindow(s, s.LookAheadWindow(), kIend);
    if (p == 0) return false;
    const std::int64_t length = static_cast<std::int64_t>(p) + 8;
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    s.SearchCursor += length - kPngSkipBack;
    return true;
}

}  // namespace scan
