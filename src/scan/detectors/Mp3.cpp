// MP3 songs: from a frame header or an ID3 version 2.3 tag to the end of the ID3 version 1 tag.
// One find per song: a song is known by its ID3 version 1 tag, the first one after its matches.
// Its find starts at the song's first match, whichever signature row finds it, and every later
// match before its tag (of any row, in any block) is passed over. A match after that tag begins
// another song, even within the bytes of the first song's find. A file that begins with a song
// is taken whole, unless another song follows the first one's tag.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Search.h"
#include "scan/SignatureTable.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::int64_t kTagLength = 128;  // the ID3 version 1 tag, "TAG" included
constexpr std::string_view kTag = "TAG"sv;
constexpr std::size_t kMaxMp3Rows = 8;  // the table's MP3 rows, with room to spare

// The patterns of the table's MP3 rows; their count.
std::size_t Mp3Patterns(const ScanState& s, std::array<std::string_view, kMaxMp3Rows>& patterns) {
    std::size_t rows = 0;
    for (const SignatureRow* row : s.SignatureTable) {
        if (row->detector == &CheckFor_MP3 && rows < patterns.size()) patterns[rows++] = row->pattern;
    }
    return rows;
}

// Whether a match of an MP3 row lies in W after the tag at W's 1-based index `p`: a file that
// begins with a song holds another one after it.
bool SongFollows(const ScanState& s, base::ByteView W, std::size_t p) {
    const std::size_t after = p - 1 + kTagLength;
    if (after >= W.size()) return false;
    std::array<std::string_view, kMaxMp3Rows> patterns{};
    const std::size_t rows = Mp3Patterns(s, patterns);
    const base::ByteView rest = W.subspan(after);
    return std::any_of(patterns.begin(), patterns.begin() + static_cast<std::ptrdiff_t>(rows),
                       [&](std::string_view pattern) { return InStr(rest, pattern) != 0; });
}

// File position of the song's first match before P in this block, or P itself: the first match
// of any MP3 row after the last kept song and the last ID3 version 1 tag before P, whose own
// window would reach the song's tag at `tagAt`. The scan in position order would have kept it.
std::int64_t SongStart(ScanState& s, std::int64_t P, std::int64_t tagAt) {
    std::int64_t from = std::max(s.BlockStart, s.source.keptSongs.LastEndBefore(P) + 1);
    if (from >= P) return P;
    base::ByteView before = s.BytesView(from, static_cast<std::size_t>(P - from));
    std::size_t lastTag = 0;
    for (std::size_t t = InStr(before, kTag); t != 0; t = InStr(before, kTag, t + 1)) lastTag = t;
    if (lastTag != 0) {
        const std::size_t after = lastTag - 1 + kTagLength;  // bytes up to the end of that tag
        if (after >= before.size()) return P;
        before = before.subspan(after);
        from += static_cast<std::int64_t>(after);
    }
    std::array<std::string_view, kMaxMp3Rows> patterns{};
    const std::size_t rows = Mp3Patterns(s, patterns);
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::array<std::size_t, kMaxMp3Rows> next{};  // each row's next match in `before`, 1-based
    std::size_t at = 1;
    while (at <= before.size()) {
        std::size_t first = 0;
        for (std::size_t r = 0; r < rows; ++r) {
            if (next[r] != kNone && next[r] < at) {
                const std::size_t k = InStr(before, patterns[r], at);
                next[r] = k != 0 ? k : kNone;
            }
            if (next[r] != kNone && (first == 0 || next[r] < first)) first = next[r];
        }
        if (first == 0) return P;
        const std::int64_t Q = from + static_cast<std::int64_t>(first) - 1;
        // A window read from disk holds at most MaxFindSize bytes from its match.
        const bool reaches = s.WholeFileMode ||
                             tagAt + static_cast<std::int64_t>(kTag.size()) <=
                                 Q + std::min(s.FL32() - Q, kMaxFindSize);
        if (reaches) return Q;
        at = first + 1;
    }
    return P;
}

}  // namespace

bool CheckFor_MP3(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    // The kept songs' spans run from their first match to the byte before their tag.
    if (const std::int64_t framesEnd = s.source.keptSongs.LastOfSpanHolding(P)) {
        s.SearchCursor += framesEnd - P;  // a frame of a song kept already: on at its tag
        return false;
    }
    const std::int64_t FL = static_cast<std::int64_t>(s.SourceFileLength);
    const base::ByteView W = s.LookAheadWindow();
    std::int64_t p = static_cast<std::int64_t>(FindInWindow(s, W, kTag));
    // The window in memory starts one byte after the match, the one read from disk at it.
    const std::int64_t tagAt = P + p - (s.WholeFileMode ? 0 : 1);
    // Without a tag (the file itself, taken whole) the song's frames run to the file's end.
    const std::int64_t framesEnd = p != 0 ? tagAt - 1 : FL;
    // A song at the file's start is the file, taken whole, unless another song follows its tag.
    // Asked only of such a song: it searches the rest of the window.
    const std::int64_t found = p;
    const auto anotherFollows = [&] { return found != 0 && SongFollows(s, W, static_cast<std::size_t>(found)); };
    const bool fileItself = P == 1 && !anotherFollows();
    if (fileItself) p = FL - (kTagLength - 1);
    if (p == 0) return false;
    const std::int64_t length = p + kTagLength - 1;
    if (length > kMaxPosition) return false;  // a find's length is a 32-bit count
    if (s.source.keptSongs.LastOfSpanHolding(framesEnd) == framesEnd) {
        s.SearchCursor += framesEnd - P;  // this song went out already, from an earlier match
        return false;
    }
    const std::int64_t start = P == 1 ? 1 : SongStart(s, P, tagAt);
    const bool wholeFile = fileItself || (P != 1 && start == 1 && !anotherFollows());
    const std::int64_t songLength = wholeFile ? FL : P + length - start;
    if (songLength > kMaxPosition) return false;
    if (!s.Extract(start, s.CurrentFormatName, songLength)) return false;
    s.source.keptSongs.Add(start, framesEnd);
    s.SearchCursor += framesEnd - P;
    return true;
}

}  // namespace scan
