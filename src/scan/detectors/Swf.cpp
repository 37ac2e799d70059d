// Flash movies, plain ("FWS") and compressed ("CWS"): the header's length field gives the
// length; for a compressed movie it is the uncompressed length, so the find may carry bytes
// after the movie, which players ignore.

#include <cstdint>

#include "scan/Detectors.h"

namespace scan {
namespace {

constexpr int kMaxVersion = 15;
constexpr std::int32_t kMaxFrames = 16000;
constexpr std::int64_t kMinHeaderLength = 23;
constexpr std::int64_t kMinSwfLength = 1025;
constexpr std::int64_t kMaxSwfLength = 104857600;
constexpr std::int64_t kSwfSkip = 21;

struct SwfHeader {
    int version = 0;
    std::int64_t length = 0;
    std::int32_t frames = 0;  // of a movie whose frame rectangle takes 9 bytes

    bool Plausible() const {
        return version >= 1 && version <= kMaxVersion && frames >= 1 && frames <= kMaxFrames &&
               length >= kMinHeaderLength;
    }
};

SwfHeader ReadHeader(ScanState& s, std::int64_t P) {
    return {.version = s.ByteAt(P + 3), .length = s.LongAt(P + 4), .frames = s.IntegerAt(P + 19)};
}

bool ExtractAndSkip(ScanState& s, std::int64_t P, std::int64_t length) {
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    s.SearchCursor += kSwfSkip;
    return true;
}

}  // namespace

bool CheckFor_SWF(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const SwfHeader h = ReadHeader(s, P);
    if (!h.Plausible() || h.length < kMinSwfLength || h.length > kMaxSwfLength) return false;
    if (h.length > static_cast<std::int64_t>(s.SourceFileLength)) return false;
    return ExtractAndSkip(s, P, h.length);
}

bool CheckFor_SWF_COMPRESSED(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    SwfHeader h = ReadHeader(s, P);
    if (!h.Plausible()) return false;
    const std::int64_t R = s.Remaining();
    if (h.length > R) {
        // Compressed data are shorter than the length they expand to, but not by much.
        if (R * 3 < h.length * 2) return false;
        h.length = R + 1;  // the movie runs to the last byte of the file
    }
    if (h.length > kMaxSwfLength || h.length < kMinSwfLength) return false;
    return ExtractAndSkip(s, P, h.length);
}

}  // namespace scan
