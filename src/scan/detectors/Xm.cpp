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
// Header size, name, type and sample count: the fields every instrument header holds.
constexpr std::int64_t kInstrumentFieldsSize = 29;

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

// Walks one instrument with its sample headers and sample data. Its header holds the sample
// header size only when it has samples: an instrument without samples may end after its count.
bool WalkInstrument(ScanState& s, Walk& w) {
    const std::int64_t headerSize = s.LongAt(w.pos);
    const std::int64_t samples = s.IntegerAt(w.pos + 27);
    if (headerSize < kInstrumentFieldsSize || samples < 0 || samples > kMaxSamples) return false;
    if (samples == 0) {
        w.pos += headerSize;
        return true;
    }
    if (s.LongAt(w.pos + 29) != kSampleHeaderSize) return false;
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
    const std::int64_t patterns = s.U16At(P + 70);
    const std::int64_t instruments = s.U16At(P + 72);
    if (patterns > kMaxPatterns || instruments > kMaxInstruments) return false;

    Walk w{.pos = P + kFirstPatternOffset};
    if (!WalkPatterns(s, w, patterns)) return false;
    // A module without instruments ends after its patterns.
    for (std::int64_t i = 0; i < instruments; ++i) {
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
