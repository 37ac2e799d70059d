// Standard MIDI files: measured to the end-of-track event of the last track in a chain of tracks
// that each follow the previous one's end directly; a MIDI file scanned as such is taken whole.

#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kTrack = "MTrk\x00\x00"sv;           // id and high bytes of its length
constexpr std::string_view kEndOfTrack = "\x00\xFF\x2F\x00"sv;  // delta 0, end-of-track event
constexpr std::int64_t kMidSkipBack = 2;

// Window position of the last byte of the chain's final end-of-track event; 0 when none.
std::size_t ChainEnd(ScanState& s, base::ByteView W) {
    std::size_t end = 0;
    std::size_t t = 1;
    for (;;) {
        t = FindInWindow(s, W, kTrack, t + 1);
        const std::size_t e = FindInWindow(s, W, kEndOfTrack, t + 1);
        if (e == 0) break;
        end = e + 3;
        t = e;
        // Another track must follow directly: W[e + 4 .. e + 9] is element e + 3 on.
        const std::size_t after = e + 3;
        const bool more = after <= W.size() && W.size() - after >= kTrack.size() &&
                          InStrNoCase(W.subspan(after, kTrack.size()), kTrack) == 1;
        if (!more) break;
    }
    return end;
}

}  // namespace

bool CheckFor_MID(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    if (const std::int64_t last = s.source.keptMidiFiles.LastOfSpanHolding(P)) {
        s.SearchCursor += last - P;  // inside the whole file, kept already
        return false;
    }
    const std::size_t end = ChainEnd(s, s.LookAheadWindow());
    std::int64_t length = static_cast<std::int64_t>(end) + 1;
    if (P == 1) {
        length = static_cast<std::int64_t>(s.SourceFileLength);
    } else if (end == 0) {
        return false;
    }
    if (length > kMaxPosition) return false;  // a find's length is a 32-bit count
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    if (P == 1) {
        // The whole file is the find: nothing in it is a MIDI file of its own.
        s.source.keptMidiFiles.Add(1, length);
        s.SearchCursor += length - 1;
    } else {
        s.SearchCursor += static_cast<std::int64_t>(end) - kMidSkipBack;
    }
    return true;
}

}  // namespace scan
