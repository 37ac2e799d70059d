// MP3 songs: from a frame header or an ID3 version 2.3 tag to the end of the ID3 version 1 tag.
// A song's frames start after its ID3 version 2 tags and are followed by the lengths their own
// headers give, a frame only when it ends on another frame, a "TAG", a song's start or the file's
// end; its tag is a "TAG" that starts where its frames end, and "TAG" inside a frame is audio.
// Where the frames cannot be followed (a damaged or cut frame, a free bitrate) the song ends with
// the first "TAG" after that point. Once frames were followed, a song that starts before that
// "TAG" (or right where whole frames end, when none follows) ends it, where its last frame says it
// ends if that is sooner.
// The songs of a file are told apart from its start, one after the other, whichever signature row
// or block meets a song first: each is one find, none inside another. A song at the file's first
// byte is the whole file when its tag ends the file or no tag is found.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/BlockSearch.h"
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
// Bytes held past the window: a frame that starts in it may end up to 2,881 bytes on.
constexpr std::int64_t kPastWindow = kTagLength + 4096;

using Stop = Mp3Songs::Stop;
using ChainEnd = Mp3Songs::ChainEnd;

// The patterns of the table's MP3 rows, in table order, and each one's place in the table.
struct Rows {
    std::array<std::string_view, Mp3Songs::kRows> patterns{};
    std::array<std::size_t, Mp3Songs::kRows> index{};
    std::size_t count = 0;
};

Rows Mp3Patterns(const ScanState& s) {
    Rows rows;
    for (std::size_t i = 0; i < s.SignatureTable.size(); ++i) {
        const SignatureRow* row = s.SignatureTable[i];
        if (row->detector == &CheckFor_MP3 && rows.count < rows.patterns.size()) {
            rows.patterns[rows.count] = row->pattern;
            rows.index[rows.count++] = i;
        }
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
bool SongStartsAt(const ScanState& s, const SongBytes& b, std::int64_t at, const Rows& rows) {
    for (std::size_t r = 0; r < rows.count; ++r) {
        if (b.Holds(at, rows.patterns[r]) && ScannerMeets(s, at, rows.patterns[r].size())) return true;
    }
    return false;
}

// File position of the first match of any MP3 row at or after `from` in the current block; 0
// when there is none. From the block's lists of matches when it has them; else the rows' next
// matches are kept, so that a block is searched once per row.
std::int64_t NextSongStart(ScanState& s, std::int64_t from, const Rows& rows) {
    Mp3Songs& m = s.source.mp3;
    std::int64_t first = 0;
    const auto take = [&first](std::int64_t at) {
        if (at != 0 && (first == 0 || at < first)) first = at;
    };
    if (s.BlockMatchLists) {
        // `from` only grows within a block: each list is read once.
        for (std::size_t r = 0; r < rows.count; ++r) {
            const std::vector<std::uint32_t>& list = s.BlockMatchLists->Of(rows.index[r]);
            std::size_t& i = m.listAt[r];
            while (i < list.size() && s.BlockStart + list[i] < from) ++i;
            if (i < list.size()) take(s.BlockStart + list[i]);
        }
        return first;
    }
    const base::ByteView block = s.source.Block();
    for (std::size_t r = 0; r < rows.count; ++r) {
        const bool known = m.searchedFrom[r] != 0 && m.searchedFrom[r] <= from &&
                           (m.nextMatch[r] == 0 || m.nextMatch[r] >= from);
        if (!known) {
            const std::int64_t index = from - s.BlockStart + 1;  // 1-based in the block
            const std::size_t k =
                index >= 1 && index <= static_cast<std::int64_t>(block.size())
                    ? InStr(block, rows.patterns[r], static_cast<std::size_t>(index))
                    : 0;
            m.searchedFrom[r] = from;
            m.nextMatch[r] = k == 0 ? 0 : s.BlockStart + static_cast<std::int64_t>(k) - 1;
        }
        take(m.nextMatch[r]);
    }
    return first;
}

// Measures the song that starts at the match `q`: its last byte and its find's length.
class SongMeasure {
public:
    using Song = Mp3Songs::Song;

    SongMeasure(ScanState& s, std::int64_t q, const Rows& rows)
        : s_(s), q_(q), FL_(static_cast<std::int64_t>(s.SourceFileLength)), rows_(rows) {}

    // Nothing when the song gives no find.
    std::optional<Song> Measure() {
        if (!ReadWindow()) return std::nullopt;
        s_.source.mp3.walked.clear();
        const std::int64_t first = FirstFrame();
        const ChainEnd end = first == 0 ? broken_ : FollowFrames(first);
        const std::optional<Song> song = AfterFrames(end, first != 0 && end.at != first);
        if (!song) Remember(end);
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
        // The tag that starts at the window's end, and the frame that does, too.
        const std::int64_t wanted = std::min(FL_, windowLast_ + kPastWindow) - q_ + 1;
        bytes_ = {s_.BytesView(q_, static_cast<std::size_t>(wanted)), q_};
        const auto held = static_cast<std::int64_t>(bytes_.bytes.size());
        if (held <= windowFirst_ - q_) return false;
        windowLast_ = std::min(windowLast_, q_ + held - 1);  // the file may have grown shorter
        window_ = bytes_.bytes.subspan(static_cast<std::size_t>(windowFirst_ - q_),
                                       static_cast<std::size_t>(windowLast_ - windowFirst_ + 1));
        return true;
    }

    // The whole length of the ID3 version 2 tag at `at` (of version 2.3 only, or of 2.2 to 2.4),
    // whose size is four 7-bit bytes; 0 when there is none.
    std::int64_t Id3Length(std::int64_t at, bool anyVersion) const {
        const std::uint8_t* h = bytes_.At(at, kId3HeaderLength);
        if (!h || h[0] != 'I' || h[1] != 'D' || h[2] != '3') return 0;
        if (anyVersion ? h[3] < 2 || h[3] > 4 : h[3] != 3) return 0;
        if (((h[6] | h[7] | h[8] | h[9]) & 0x80) != 0) return 0;
        const std::int64_t size =
            std::int64_t{h[6]} << 21 | std::int64_t{h[7]} << 14 | std::int64_t{h[8]} << 7 | std::int64_t{h[9]};
        const bool footer = h[3] == 4 && (h[5] & 0x10) != 0;
        return kId3HeaderLength + size + (footer ? kId3HeaderLength : 0);
    }

    // Where the first frame starts: at the match, or past the ID3 version 2 tags there. 0 when
    // the frames cannot be followed from a tag (the version 2.3 tag's size cannot be read, or a
    // tag runs past the file's end), told in broken_.
    std::int64_t FirstFrame() {
        if (!bytes_.Holds(q_, kId3)) return q_;
        std::int64_t length = Id3Length(q_, false);
        broken_ = {q_, Stop::Broken, FL_ + 1};
        if (length == 0) return 0;
        std::int64_t at = q_;
        for (;;) {
            if (at + length > FL_ + 1) {
                broken_ = {at, Stop::Broken, at + length};
                return 0;
            }
            at += length;
            // Beyond the window no frame is followed: the tags there need not be read.
            if (at + 2 > windowLast_) return at;
            length = Id3Length(at, true);
            if (length == 0) return at;
        }
    }

    std::int64_t FrameAt(std::int64_t at) const {
        const std::uint8_t* header = bytes_.At(at, kFrameHeaderLength);
        return header ? FrameLength(header) : 0;
    }

    // True when a frame that ends before `next` can be followed: another frame, a tag, a song or
    // the file's end is there.
    bool Lands(std::int64_t next) const {
        return next == FL_ + 1 || FrameAt(next) != 0 || bytes_.Holds(next, kTag) || SongStartsAt(s_, bytes_, next, rows_);
    }

    // Frame after frame from `at`, each as long as its header says, up to where they stop; in
    // the window only (Open past it). What earlier walks learnt of the same frames is used.
    ChainEnd FollowFrames(std::int64_t at) {
        Mp3Songs& m = s_.source.mp3;
        std::int64_t length = -1;  // of the frame at `at`, once read
        for (;;) {
            if (!m.chainOf.empty()) {
                const std::uint32_t known = m.chainOf.Find(at);
                if (known != Mp3Songs::ChainOf::kNone) {
                    joined_ = known;
                    const ChainEnd end = m.chains[known];
                    if (end.how != Stop::Open) return end;
                    if (end.at != at) {
                        at = end.at;  // walked as far as an earlier window reached
                        length = -1;
                        continue;
                    }
                }
            }
            if (at + static_cast<std::int64_t>(kTag.size()) - 1 > windowLast_) return {at, Stop::Open};
            if (length < 0) length = FrameAt(at);
            if (length == 0) return {at, Stop::Whole, at};
            m.walked.push_back(at);
            const std::int64_t next = at + length;
            if (next - 1 > FL_) return {at, Stop::Broken, next};
            const std::int64_t following = FrameAt(next);
            if (following == 0 && !Lands(next)) return {at, Stop::Broken, next};
            at = next;
            length = following;
        }
    }

    // The song after its frames stop at `end`.
    // `followed`: a frame was followed to the next before they stopped.
    std::optional<Song> AfterFrames(const ChainEnd& end, bool followed) {
        if (end.how == Stop::Open || end.at + static_cast<std::int64_t>(kTag.size()) - 1 > windowLast_) return NoTag();
        const std::int64_t t = TagFrom(end.at);
        // Where whole frames end, or frames followed from one to the next stop, a song that
        // starts before the next "TAG" (or right where whole frames end, when there is none) ends
        // this one, where the frame they stopped at says it ends if that is sooner.
        const bool whole = end.how == Stop::Whole;
        const std::int64_t from = whole ? end.at : end.at + 1;
        const std::int64_t before = !whole && !followed ? from : t != 0 ? t : whole ? end.at + 1 : from;
        if (const std::int64_t next = SongStartFrom(from, before)) {
            const std::int64_t last = std::min(end.stated, next) - 1;
            return Song{last, last - q_ + 1};
        }
        if (t != 0) return Tagged(t);
        return NoTag();
    }

    // The first song start in [from, before); 0 when none.
    std::int64_t SongStartFrom(std::int64_t from, std::int64_t before) {
        static constexpr std::string_view kLeads[] = {"\xFF\xFB"sv, kId3};
        std::int64_t first = 0;
        for (const std::string_view lead : kLeads) {
            for (std::int64_t at = from; at < before && (first == 0 || at < first);) {
                const std::size_t k =
                    FindInView(s_, bytes_.bytes, q_, lead, static_cast<std::size_t>(at - q_ + 1));
                if (k == 0) break;
                at = q_ + static_cast<std::int64_t>(k) - 1;
                if (at >= before || (first != 0 && at >= first)) break;
                if (SongStartsAt(s_, bytes_, at, rows_)) {
                    first = at;
                    break;
                }
                ++at;
            }
        }
        return first;
    }

    // The frames reach no tag: only a song at the file's first byte has an end.
    std::optional<Song> NoTag() const {
        if (q_ == 1) return WholeFile();
        return std::nullopt;
    }

    // The song ends with its tag at `t`, or before a song that starts in the tag after its letters.
    std::optional<Song> Tagged(std::int64_t t) const {
        const std::int64_t end = t + kTagLength - 1;
        for (std::int64_t at = t + static_cast<std::int64_t>(kTag.size()); at <= end; ++at) {
            if (SongStartsAt(s_, bytes_, at, rows_)) return Song{at - 1, at - q_};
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

    // The match gave no song: later matches on the frames walked stop where these stopped.
    void Remember(const ChainEnd& end) {
        Mp3Songs& m = s_.source.mp3;
        if (m.walked.empty()) return;
        std::uint32_t chain = joined_;
        if (chain == kNoChain) {
            chain = static_cast<std::uint32_t>(m.chains.size());
            m.chains.push_back(end);
        } else {
            m.chains[chain] = end;
        }
        for (const std::int64_t at : m.walked) m.chainOf.Add(at, chain);
        m.chainsLast = std::max(m.chainsLast, end.at);
    }

    static constexpr std::uint32_t kNoChain = Mp3Songs::ChainOf::kNone;

    ScanState& s_;
    const std::int64_t q_;
    const std::int64_t FL_;
    const Rows& rows_;
    std::int64_t windowFirst_ = 0;
    std::int64_t windowLast_ = 0;
    SongBytes bytes_{};
    base::ByteView window_;
    ChainEnd broken_{};  // the tag the frames cannot be followed from
    std::uint32_t joined_ = kNoChain;  // the chain of an earlier walk these frames joined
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
        m.listAt = {};
        m.upTo = std::max(m.upTo, s.BlockStart);
        std::erase_if(m.songs, [&](const auto& song) { return song.second.last < s.BlockStart; });
    }
    const Rows rows = Mp3Patterns(s);
    // The songs from the file's start on, up to the one that holds this match.
    while (m.upTo <= P) {
        const std::int64_t q = NextSongStart(s, m.upTo, rows);
        if (q == 0 || q > P) {
            m.upTo = P + 1;
            break;
        }
        const std::optional<Mp3Songs::Song> song = SongMeasure(s, q, rows).Measure();
        if (song) m.songs[q] = *song;
        m.upTo = song ? song->last + 1 : q + 1;
    }
    if (!m.chains.empty() && m.upTo > m.chainsLast) {
        // Every chain known lies before the songs still to be measured.
        m.chainOf.clear();
        m.chains.clear();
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
