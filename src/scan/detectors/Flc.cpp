// FLC and FLI animations: the match is the type field at offset 4 of the 128-byte header, whose
// size field gives the length. FLI finds go to the FLC store.

#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::int64_t kTypeOffset = 4;
constexpr std::size_t kHeaderSize = 128;
constexpr std::uint8_t kDepth8 = 8;
constexpr std::int64_t kMinFlcLength = 129;
constexpr std::int64_t kFlcSkipBack = 30;

struct Variant {
    std::uint8_t flags;    // low byte of the flags at header offset 14
    std::size_t zeroFrom;  // header bytes from here to the end are reserved (zero)
};
constexpr Variant kFlc{.flags = 3, .zeroFrom = 88};
constexpr Variant kFli{.flags = 0, .zeroFrom = 20};

bool CheckAnimation(ScanState& s, const Variant& v) {
    const std::int64_t P = s.MatchPosition;
    const std::int64_t start = P - kTypeOffset;
    if (start < 1) return false;
    // The few fields that rule most matches out first; the whole header only then.
    const std::int64_t length = s.LongAt(start);
    if (s.ByteAt(start + 12) != kDepth8 || s.ByteAt(start + 14) != v.flags || length < kMinFlcLength) return false;
    const auto header = s.FieldsAt<kHeaderSize>(start);
    for (std::size_t i = v.zeroFrom; i < kHeaderSize; ++i) {
        if (header[i] != 0) return false;
    }
    if (length > static_cast<std::int64_t>(s.SourceFileLength)) return false;
    if (!s.Extract(start, "FLC"sv, length)) return false;
    s.SearchCursor += length - kFlcSkipBack;
    return true;
}

}  // namespace

bool CheckFor_FLC(ScanState& s) noexcept { return CheckAnimation(s, kFlc); }
bool CheckFor_FLI(ScanState& s) noexcept { return CheckAnimation(s, kFli); }

}  // namespace scan
