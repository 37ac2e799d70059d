// MP3 songs: from a frame header or an ID3 version 2.3 tag to the end of the ID3 version 1 tag.
// One find per song: a song is known by its ID3 version 1 tag, the first one after its matches.
// Its find starts at the song's first match, whichever signature row finds it, and every later
// match before its tag (of any row, in any block) is passed over. A match after that tag begins
// another song, even within the bytes of the first song's find; so does an ID3 version 2.3 tag
// that starts inside it (the tag cut short).
// A file that begins with a song is taken whole, every match in it passed over, unless another
// song starts where the first one's tag ends (the first then ends with its tag) or an ID3
// version 2.3 tag starts inside that tag (the first then ends before it). The letters "TAG" in
// a song's audio, with its own next frame after them, never end the song.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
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

// Whether a song starting with `pattern` may start inside a tag cut short: an ID3 version 2.3
// tag may; a frame header there is as likely the song's own next frame after chance letters.
bool StartsInsideATag(std::string_view pattern) { return pattern.starts_with("ID3"); }

// File position of the first song that starts in the ID3 version 1 tag at `tagAt`, after its
// letters, or where it ends; 0 when none does. W is the window of a match at `P` that holds
// the tag.
std::int64_t SongInOrAfterTag(const ScanState& s, base::ByteView W, std::int64_t P, std::int64_t tagAt) {
    // W's 0-based index of the file position `at`: the window in memory starts one byte after P.
    const std::int64_t index0 = tagAt - P - (s.WholeFileMode ? 1 : 0);
    const std::int64_t first = index0 + static_cast<std::int64_t>(kTag.size());
    const std::int64_t last = index0 + kTagLength;  // where the tag ends
    if (first < 0 || first >= static_cast<std::int64_t>(W.size())) return 0;
    std::array<std::string_view, kMaxMp3Rows> patterns{};
    const std::size_t rows = Mp3Patterns(s, patterns);
    std::int64_t found = 0;  // 1-based in the part of W from `first`
    for (std::size_t r = 0; r < rows; ++r) {
        const std::int64_t from = StartsInsideATag(patterns[r]) ? first : last;
        if (from >= static_cast<std::int64_t>(W.size())) continue;
        const std::size_t end = std::min(W.size(), static_cast<std::size_t>(last) + patterns[r].size());
        const base::ByteView part = W.subspan(static_cast<std::size_t>(from), end - static_cast<std::size_t>(from));
        const std::size_t k = InStr(part, patterns[r]);
        if (k == 0) continue;
        const std::int64_t at = from - first + static_cast<std::int64_t>(k);
        if (found == 0 || at < found) found = at;
    }
    return found == 0 ? 0 : tagAt + static_cast<std::int64_t>(kTag.size()) + found - 1;
}

// The song at the file's first byte, learnt once per file: whether there is one, and where it
// ends. It ends at the first ID3 version 1 tag in its window that another song starts in or
// right after; with none, it is the whole file.
const FirstSong& FirstSongOf(ScanState& s) {
    std::optional<FirstSong>& known = s.source.firstSong;
    if (known) return *known;
    known.emplace();
    std::array<std::string_view, kMaxMp3Rows> patterns{};
    const std::size_t rows = Mp3Patterns(s, patterns);
    const base::ByteView head = s.BytesView(1, 8);
    const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    known->present = std::any_of(patterns.begin(), patterns.begin() + static_cast<std::ptrdiff_t>(rows),
                                 [&](std::string_view pattern) { return text.starts_with(pattern); });
    if (!known->present) return *known;
    std::size_t whole = 0;
    const base::ByteView W = s.LookAheadWindowAt(1, SourceBuffer::kMaxView, whole);
    const std::int64_t viewStart = s.WholeFileMode ? 2 : 1;
    for (std::size_t t = InStr(W, kTag); t != 0; t = InStr(W, kTag, t + 1)) {
        const std::int64_t tagAt = viewStart + static_cast<std::int64_t>(t) - 1;
        const std::int64_t next = SongInOrAfterTag(s, W, 1, tagAt);
        if (next == 0) continue;
        known->tagAt = tagAt;
        // Up to the next song when it starts inside the tag; else to the tag by the one rule,
        // in memory one byte short of its end.
        known->length = next < tagAt + kTagLength ? next - 1 : tagAt + kTagLength - 1 - (s.WholeFileMode ? 1 : 0);
        break;
    }
    return *known;
}

// The file as one song: written whole, every match in it passed over.
bool KeepFileAsSong(ScanState& s) {
    const std::int64_t FL = static_cast<std::int64_t>(s.SourceFileLength);
    // The rule's length p + 127 with p = FL - 127, p = 0 meaning no tag found.
    if (FL == kTagLength - 1 || FL > kMaxPosition) return false;
    if (!s.Extract(1, s.CurrentFormatName, FL)) return false;
    s.source.keptSongs.Add(1, FL);
    s.SearchCursor += FL - s.MatchPosition;
    return true;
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
    std::size_t frameFrom = 1;  // where a frame header may start in `before`, 1-based
    if (lastTag != 0) {
        const std::size_t letters = lastTag - 1 + kTag.size();  // bytes up to the tag's letters' end
        if (letters >= before.size()) return P;
        before = before.subspan(letters);
        from += static_cast<std::int64_t>(letters);
        frameFrom = static_cast<std::size_t>(kTagLength) - kTag.size() + 1;  // where the tag ends
    }
    std::array<std::string_view, kMaxMp3Rows> patterns{};
    const std::size_t rows = Mp3Patterns(s, patterns);
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::array<std::size_t, kMaxMp3Rows> next{};  // each row's next match in `before`, 1-based
    std::size_t at = 1;
    while (at <= before.size()) {
        std::size_t first = 0;
        for (std::size_t r = 0; r < rows; ++r) {
            const std::size_t rowFrom = std::max(at, StartsInsideATag(patterns[r]) ? 1 : frameFrom);
            if (next[r] != kNone && next[r] < rowFrom) {
                const std::size_t k = rowFrom <= before.size() ? InStr(before, patterns[r], rowFrom) : 0;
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
    // In the first block, a match of the song at the file's first byte (its first match may
    // be of a row searched later).
    if (s.BlockStart == 1) {
        const FirstSong first = FirstSongOf(s);
        if (first.present && first.length == 0) return KeepFileAsSong(s);
        if (first.present && P < first.tagAt) {
            if (!s.Extract(1, s.CurrentFormatName, first.length)) return false;
            s.source.keptSongs.Add(1, first.tagAt - 1);
            s.SearchCursor += first.tagAt - 1 - P;
            return true;
        }
    }
    const base::ByteView W = s.LookAheadWindow();
    const std::int64_t p = static_cast<std::int64_t>(FindInWindow(s, W, kTag));
    if (p == 0) return false;
    // The window in memory starts one byte after the match, the one read from disk at it.
    const std::int64_t tagAt = P + p - (s.WholeFileMode ? 0 : 1);
    const std::int64_t framesEnd = tagAt - 1;
    const std::int64_t length = p + kTagLength - 1;
    if (length > kMaxPosition) return false;  // a find's length is a 32-bit count
    if (s.source.keptSongs.LastOfSpanHolding(framesEnd) == framesEnd) {
        s.SearchCursor += framesEnd - P;  // this song went out already, from an earlier match
        return false;
    }
    const std::int64_t start = SongStart(s, P, tagAt);
    const std::int64_t songLength = P + length - start;
    if (songLength > kMaxPosition) return false;
    if (!s.Extract(start, s.CurrentFormatName, songLength)) return false;
    s.source.keptSongs.Add(start, framesEnd);
    s.SearchCursor += framesEnd - P;
    return true;
}

}  // namespace scan
