// MP3 songs: from a frame header or an ID3 version 2.3 tag to the end of the ID3 version 1 tag.
// A song's frames are followed by the lengths their own headers give; its tag is a "TAG" that
// starts where its frames end, and "TAG" inside a frame is audio. A song without a tag ends where
// its frames end when another song starts there. Where the frames cannot be followed (a damaged
// or cut frame, a free bitrate) the song ends with the first "TAG" after that point.
// The songs of a file are told apart from its start, one after the other, whichever signature row
// or block meets a song first: each is one find, none inside another. A song at the file's first
// byte is the whole file when its tag ends the file or no tag is found.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/Scanner.h"
#include "scan/Search.h"
#include "scan/SignatureTable.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::int64_t kTagLength = 128;  // the ID3 version 1 tag, "TAG" included
constexpr std::string_view kTag = "TAG"sv;
constexpr std::string_view kId3 = "ID3\x03\x00"sv;  // the start of an ID3 version 2.3 tag
constexpr std::int64_t kId3HeaderLength = 10;
constexpr std::int64_t kFrameHeaderLength = 4;
// Frames walked in a file for matches that gave no find, beyond which such matches are measured
// by the first "TAG" after them alone: hostile bytes cannot make the walks quadratic.
constexpr std::int64_t kIdleStepBudget = std::int64_t{1} << 22;

using Rows = std::array<std::string_view, Mp3Songs::kRows>;

// The patterns of the table's MP3 rows, in table order; their count.
std::size_t Mp3Patterns(const ScanState& s, Rows& patterns) {
    std::size_t rows = 0;
    for (const SignatureRow* row : s.SignatureTable) {
        if (row->detector == &CheckFor_MP3 && rows < patterns.size()) patterns[rows++] = row->pattern;
    }
    return rows;
}

// The length of the MPEG audio frame whose 4 header bytes are `h`; 0 when they are no header
// whose length can be told (no sync, a reserved field, a free or bad bitrate).
std::int64_t FrameLength(const std::uint8_t* h) {
    static constexpr std::array<std::array<std::int32_t, 15>, 5> kBitrates{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 Layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 Layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 Layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 Layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 Layers II, III
    }};
    static constexpr std::array<std::int32_t, 3> kRates{44100, 48000, 32000};  // MPEG-1
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    const int version = (h[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5, 1: reserved
    const int layer = 4 - ((h[1] >> 1) & 3);  // 1 to 3; 4: reserved
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    if ((h[3] & 3) == 2) return 0;  // reserved emphasis
    const bool mpeg1 = version == 3;
    const std::int64_t kbps =
        kBitrates[mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4)][static_cast<std::size_t>(bitrateIndex)];
    const std::int64_t rate = kRates[static_cast<std::size_t>(rateIndex)] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const std::int64_t padding = (h[2] >> 1) & 1;
    if (layer == 1) return (12000 * kbps / rate + padding) * 4;
    const std::int64_t perSample = layer == 3 && !mpeg1 ? 72000 : 144000;
    return perSample * kbps / rate + padding;
}

// The bytes of the file from a song's first byte on.
struct SongBytes {
    base::ByteView bytes;
    std::int64_t first = 0;  // the file position of bytes[0]

    bool Holds(std::int64_t at, std::string_view pattern) const {
        return at >= first && BytesAt(bytes, static_cast<std::size_t>(at - first + 1), pattern);
    }
    const std::uint8_t* At(std::int64_t at, std::int64_t count) const {
        if (at < first || at - first + count > static_cast<std::int64_t>(bytes.size())) return nullptr;
        return bytes.data() + (at - first);
    }
};

// True when the scanner hands a match of `size` bytes at file position `at` to its detector: it
// lies in one searched block, at a position the scan reaches.
bool ScannerMeets(const ScanState& s, std::int64_t at, std::size_t size) {
    const std::int64_t last = at + static_cast<std::int64_t>(size) - 1;
    if (at < 1 || at > kMaxPosition || last > static_cast<std::int64_t>(s.SourceFileLength)) return false;
    if ((at - 1) / kScanBlockSize != (last - 1) / kScanBlockSize) return false;
    return (at - 1) / kScanBlockSize < BlockCount(s.options);
}

// True when a song starts at `at`: a match of one of the MP3 rows there.
bool SongStartsAt(const ScanState& s, const SongBytes& b, std::int64_t at, const Rows& rows, std::size_t count) {
    for (std::size_t r = 0; r < count; ++r) {
        if (b.Holds(at, rows[r]) && ScannerMeets(s, at, rows[r].size())) return true;
    }
    return false;
}

// File position of the first match of any MP3 row at or after `from` in the current block; 0
// when there is none. The rows' next matches are kept, so a block is searched once per row.
std::int64_t NextSongStart(ScanState& s, std::int64_t from, const Rows& rows, std::size_t count) {
    Mp3Songs& m = s.source.mp3;
    const base::ByteView block = s.source.Block();
    std::int64_t first = 0;
    for (std::size_t r = 0; r < count; ++r) {
        const bool known = m.searchedFrom[r] != 0 && m.searchedFrom[r] <= from &&
                           (m.nextMatch[r] == 0 || m.nextMatch[r] >= from);
        if (!known) {
            const std::int64_t index = from - s.BlockStart + 1;  // 1-based in the block
            const std::size_t k =
                index >= 1 && index <= static_cast<std::int64_t>(block.size())
                    ? InStr(block, rows[r], static_cast<std::size_t>(index))
                    : 0;
            m.searchedFrom[r] = from;
            m.nextMatch[r] = k == 0 ? 0 : s.BlockStart + static_cast<std::int64_t>(k) - 1;
        }
        if (m.nextMatch[r] != 0 && (first == 0 || m.nextMatch[r] < first)) first = m.nextMatch[r];
    }
    return first;
}

// Measures the song that starts at the match `q`: its last byte and its find's length.
class SongMeasure {
public:
    using Song = Mp3Songs::Song;

    SongMeasure(ScanState& s, std::int64_t q, const Rows& rows, std::size_t count)
        : s_(s), q_(q), FL_(static_cast<std::int64_t>(s.SourceFileLength)), rows_(rows), count_(count) {}

    // Nothing when the song gives no find.
    std::optional<Song> Measure() {
        if (!ReadWindow()) return std::nullopt;
        Mp3Songs& m = s_.source.mp3;
        // Without a "TAG" or a version 2.3 tag after the match, only a song at the first byte has
        // an end.
        if (q_ != 1 && TagFrom(windowFirst_) == 0 && FindInView(s_, bytes_.bytes, q_, kId3, 2) == 0) {
            return std::nullopt;
        }
        if (m.idleSteps >= kIdleStepBudget) return FramesEnd(windowFirst_);
        const std::int64_t first = FirstFrame();
        if (first == 0) return FramesEnd(windowFirst_);
        std::int64_t steps = 0;
        const std::optional<Song> song = Walk(first, steps);
        if (!song) m.idleSteps += steps;
        return song;
    }

private:
    // The look-ahead window of a match at q: in memory the bytes after it, read from disk at most
    // MaxFindSize bytes from it, one short of the file's end. False when it is empty.
    bool ReadWindow() {
        windowFirst_ = q_ + 1;
        windowLast_ = FL_;
        if (!s_.WholeFileMode) {
            std::int64_t n = s_.FL32() - q_;
            if (n <= 0) n = kMaxFindSize;
            windowFirst_ = q_;
            windowLast_ = std::min(FL_, q_ + std::min(n, kMaxFindSize) - 1);
        }
        if (windowLast_ < windowFirst_) return false;
        // The tag that starts at the window's end, too.
        const std::int64_t wanted = std::min(FL_, windowLast_ + kTagLength) - q_ + 1;
        bytes_ = {s_.BytesView(q_, static_cast<std::size_t>(wanted)), q_};
        const auto held = static_cast<std::int64_t>(bytes_.bytes.size());
        if (held <= windowFirst_ - q_) return false;
        windowLast_ = std::min(windowLast_, q_ + held - 1);  // the file may have grown shorter
        window_ = bytes_.bytes.subspan(static_cast<std::size_t>(windowFirst_ - q_),
                                       static_cast<std::size_t>(windowLast_ - windowFirst_ + 1));
        return true;
    }

    // Where the first frame starts: at the match, or past the version 2.3 tag there, whose size
    // is four 7-bit bytes; 0 when that tag's size cannot be read.
    std::int64_t FirstFrame() const {
        if (!bytes_.Holds(q_, kId3)) return q_;
        const std::uint8_t* size = bytes_.At(q_ + 6, 4);
        if (!size || ((size[0] | size[1] | size[2] | size[3]) & 0x80) != 0) return 0;
        const std::int64_t at = q_ + kId3HeaderLength +
                                (std::int64_t{size[0]} << 21 | std::int64_t{size[1]} << 14 |
                                 std::int64_t{size[2]} << 7 | std::int64_t{size[3]});
        return at > FL_ ? 0 : at;
    }

    // Frame after frame from `at`, each as long as its header says, `steps` counting them.
    std::optional<Song> Walk(std::int64_t at, std::int64_t& steps) {
        for (;; ++steps) {
            if (at + static_cast<std::int64_t>(kTag.size()) - 1 > windowLast_) return FramesEnd(at);
            const std::uint8_t* header = bytes_.At(at, kFrameHeaderLength);
            const std::int64_t length = header ? FrameLength(header) : 0;
            if (length == 0) break;
            if (at + length - 1 > FL_) return FramesEnd(at);  // cut by the file's end
            at += length;
        }
        // No frame follows: a song without a tag ends where another starts.
        if (at != q_ && SongStartsAt(s_, bytes_, at, rows_, count_)) return Song{at - 1, at - q_};
        return FramesEnd(at);
    }

    // The frames end at `at`, or cannot be followed from there: the song's tag is the first "TAG"
    // from there on (right there when its frames end there).
    std::optional<Song> FramesEnd(std::int64_t at) {
        if (const std::int64_t t = TagFrom(at)) return Tagged(t);
        if (q_ == 1) return WholeFile();
        return std::nullopt;
    }

    // The song ends with its tag at `t`, or before a song that starts in the tag after its letters.
    std::optional<Song> Tagged(std::int64_t t) const {
        const std::int64_t end = t + kTagLength - 1;
        for (std::int64_t at = t + static_cast<std::int64_t>(kTag.size()); at <= end; ++at) {
            if (SongStartsAt(s_, bytes_, at, rows_, count_)) return Song{at - 1, at - q_};
        }
        if (q_ == 1 && end >= FL_) return WholeFile();
        // The window in memory starts one byte after the match: the find ends one byte short.
        const std::int64_t length = end - q_ + 1 - (s_.WholeFileMode ? 1 : 0);
        if (length > kMaxPosition) return std::nullopt;
        return Song{end, length};
    }

    std::optional<Song> WholeFile() const {
        // A file of 127 bytes is the rule's "no tag found"; a find's length is a 32-bit count.
        if (FL_ == kTagLength - 1 || FL_ > kMaxPosition) return std::nullopt;
        return Song{FL_, FL_};
    }

    // The first "TAG" of the window at or after `from`; 0 when none.
    std::int64_t TagFrom(std::int64_t from) {
        const std::size_t k = FindInView(s_, window_, windowFirst_, kTag,
                                         static_cast<std::size_t>(std::max(from, windowFirst_) - windowFirst_ + 1));
        return k == 0 ? 0 : windowFirst_ + static_cast<std::int64_t>(k) - 1;
    }

    ScanState& s_;
    const std::int64_t q_;
    const std::int64_t FL_;
    const Rows& rows_;
    const std::size_t count_;
    std::int64_t windowFirst_ = 0;
    std::int64_t windowLast_ = 0;
    SongBytes bytes_{};
    base::ByteView window_;
};

}  // namespace

bool CheckFor_MP3(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    Mp3Songs& m = s.source.mp3;
    if (m.blockStart != s.BlockStart) {
        // Every match of the blocks before went to the detector: a song starts before this block
        // only if it was told already, and one that ended before the block is not needed again.
        m.blockStart = s.BlockStart;
        m.nextMatch = {};
        m.searchedFrom = {};
        m.upTo = std::max(m.upTo, s.BlockStart);
        std::erase_if(m.songs, [&](const auto& song) { return song.second.last < s.BlockStart; });
    }
    Rows rows{};
    const std::size_t count = Mp3Patterns(s, rows);
    // The songs from the file's start on, up to the one that holds this match.
    while (m.upTo <= P) {
        const std::int64_t q = NextSongStart(s, m.upTo, rows, count);
        if (q == 0 || q > P) {
            m.upTo = P + 1;
            break;
        }
        const std::optional<Mp3Songs::Song> song = SongMeasure(s, q, rows, count).Measure();
        if (song) m.songs[q] = *song;
        m.upTo = song ? song->last + 1 : q + 1;
    }
    auto it = m.songs.upper_bound(P);
    if (it == m.songs.begin()) return false;
    --it;
    Mp3Songs::Song& song = it->second;
    if (song.last < P) return false;
    if (song.handed) {
        s.SearchCursor += song.last - P;  // on past the song, given already
        return false;
    }
    if (!s.Extract(it->first, s.CurrentFormatName, song.length)) return false;
    song.handed = true;
    s.SearchCursor += song.last - P;
    return true;
}

}  // namespace scan
