// Extended modules: the patterns and instruments are walked from the header to the end of the
// last sample's data. Counts past the format's own limits are no module's, so a walk reads a
// few thousand fields at most.

#include <cstdint>

#include "scan/Detectors.h"

namespace scan {
namespace {

constexpr std::int32_t kXmHeaderSize = 276;        // the header size field's only value
constexpr std::int64_t kFirstPatternOffset = 336;  // 60 + 276
constexpr std::int64_t kPatternHeaderSize = 9;
constexpr std::int32_t kSampleHeaderSize = 40;
constexpr std::int64_t kMinXmLength = 23;
constexpr std::int64_t kXmSkipBack = 100;
constexpr std::int64_t kMaxPatterns = 256;
constexpr std::int64_t kMaxInstruments = 128;
constexpr std::int64_t kMaxSamples = 16;  // of one instrument

struct Walk {
    std::int64_t pos = 0;
};

// Walks the pattern headers; false when one is packed.
bool WalkPatterns(ScanState& s, Walk& w, std::int64_t patterns) {
    if (s.ByteAt(w.pos + 4) != 0) return false;  // packing type
    for (std::int64_t i = 1; i < patterns; ++i) {
        // The packed data size is an unsigned 16-bit count.
        w.pos += kPatternHeaderSize + s.U16At(w.pos + 7);
        if (s.ByteAt(w.pos + 4) != 0) return false;
    }
    w.pos += kPatternHeaderSize + s.U16At(w.pos + 7);
    return true;
}

// Walks one instrument with its sample headers and sample data.
bool WalkInstrument(ScanState& s, Walk& w) {
    const std::int64_t headerSize = s.LongAt(w.pos);
    const std::int64_t samples = s.IntegerAt(w.pos + 27);
    if (s.LongAt(w.pos + 29) != kSampleHeaderSize) return false;
    if (samples > kMaxSamples) return false;
    const std::int64_t sampleHeaders = w.pos + headerSize;
    std::int64_t dataLength = 0;
    for (std::int64_t k = 0; k < samples; ++k) {
        dataLength += s.LongAt(sampleHeaders + kSampleHeaderSize * k);
    }
    w.pos = sampleHeaders + kSampleHeaderSize * samples + dataLength;
    return true;
}

}  // namespace

bool CheckFor_XM(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    if (s.LongAt(P + 60) != kXmHeaderSize) return false;
    const std::int64_t patterns = s.IntegerAt(P + 70);
    const std::int64_t instruments = s.IntegerAt(P + 72);
    if (patterns > kMaxPatterns || instruments > kMaxInstruments) return false;

    Walk w{.pos = P + kFirstPatternOffset};
    if (!WalkPatterns(s, w, patterns)) return false;
    // The first instrument is read even when the header counts none.
    for (std::int64_t i = 0; i < (instruments > 1 ? instruments : 1); ++i) {
        if (!WalkInstrument(s, w)) return false;
    }
    const std::int64_t length = w.pos - P;
    const auto FL = static_cast<std::int64_t>(s.SourceFileLength);
    if (length < kMinXmLength || length > FL || length > kMaxPosition) return false;
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    s.SearchCursor += length - kXmSkipBack;
    return true;
}

}  // namespace scan
