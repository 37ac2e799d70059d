// Standard MIDI files: measured by their chunks, the header chunk and as many track chunks as it
// counts, each by its own length. A piece whose chunks break off is measured to the end-of-track
// event of the last track in a chain of tracks that each follow the previous one's end directly;
// a MIDI file scanned as such is taken whole.

#include <array>
#include <cstdint>
#include <optional>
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

constexpr std::string_view kTrackId = "MTrk"sv;
constexpr std::int64_t kChunkHeaderSize = 8;  // id and big-endian 32-bit length
constexpr std::int64_t kHeaderFieldsSize = 6;  // format, track count, division
// A walk longer than the look-ahead window is no MIDI file's.
constexpr std::int64_t kMaxWalkLength = kMaxFindSize;
// The chunk headers all walks of one file read: one for each kBytesPerWalkedChunk bytes of the
// file, and one file's most tracks (a 16-bit count) more. A file of chunks each walked once
// takes at most one for each 8 bytes; a flood of headers that all walk one chain stops there and
// is measured by its markers.
constexpr std::int64_t kBytesPerWalkedChunk = 4;
constexpr std::int64_t kWalkBudgetMore = 65536;

std::int64_t Be32(const std::uint8_t* b) {
    return (std::int64_t{b[0]} << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

bool SpendChunk(ScanState& s) {
    std::int64_t& walked = s.source.midChunksWalked;
    const auto budget = static_cast<std::int64_t>(s.SourceFileLength) / kBytesPerWalkedChunk + kWalkBudgetMore;
    if (walked >= budget) return false;
    ++walked;
    return true;
}

// The length of the MIDI file at P: its header chunk and the track chunks it counts, all within
// the scanned file. Nothing when a chunk is missing or cut (a piece), or the budget is spent.
std::optional<std::int64_t> WalkChunks(ScanState& s, std::int64_t P) {
    const auto FL = static_cast<std::int64_t>(s.SourceFileLength);
    const auto header = s.FieldsAt<kChunkHeaderSize + kHeaderFieldsSize>(P);
    const std::int64_t headerLength = Be32(&header[4]);
    const std::int64_t tracks = (header[10] << 8) | header[11];
    if (headerLength < kHeaderFieldsSize || headerLength > kMaxWalkLength || tracks == 0) return std::nullopt;
    std::int64_t pos = P + kChunkHeaderSize + headerLength;
    for (std::int64_t t = 0; t < tracks; ++t) {
        if (pos - 1 > FL || pos - P > kMaxWalkLength || !SpendChunk(s)) return std::nullopt;
        const auto chunk = s.FieldsAt<kChunkHeaderSize>(pos);
        if (!BytesAt(chunk, 1, kTrackId)) return std::nullopt;
        pos += kChunkHeaderSize + Be32(&chunk[4]);
    }
    if (pos - 1 > FL || pos - P > kMaxWalkLength) return std::nullopt;
    return pos - P;
}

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
    std::optional<std::int64_t> walked;
    std::size_t end = 0;
    std::int64_t length = static_cast<std::int64_t>(s.SourceFileLength);
    if (P != 1) {
        walked = WalkChunks(s, P);
        if (!walked) end = ChainEnd(s, s.LookAheadWindow());
        if (!walked && end == 0) return false;
        length = walked ? *walked : static_cast<std::int64_t>(end) + 1;
    }
    if (length > kMaxPosition) return false;  // a find's length is a 32-bit count
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    if (P == 1) {
        // The whole file is the find: nothing in it is a MIDI file of its own.
        s.source.keptMidiFiles.Add(1, length);
        s.SearchCursor += length - 1;
    } else if (walked) {
        s.SearchCursor += length - 1;  // a file right after this one is the next match
    } else {
        s.SearchCursor += static_cast<std::int64_t>(end) - kMidSkipBack;
    }
    return true;
}

}  // namespace scan
