// MP3 songs. A song is its ID3 version 2 tags, its frames as far as they are followed, and its
// ID3 version 1 tag (128 bytes) where the frames stop. A frame's length comes from its own header
// (a free-bitrate frame's from the next header of its stream); a frame is followed when it ends on
// another frame header, a "TAG", an ID3 version 2 tag or the file's end. Where the frames stop on
// a frame that is not followed (cut, damaged, or followed by bytes that are no frame), that frame
// belongs to the song up to where its header says it ends, or to a "TAG" within it. A song ends
// where the next song starts, and holds at least one followed frame, kFewestFrames without a
// version 1 tag: nothing after its last frame decides whether it is a find.
// The songs of a file are told apart from its start, one after the other, whichever signature row
// or block meets a song first: each is one find, none inside another, however long.

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

#include "scan/BlockSearch.h"
#include "scan/Detectors.h"
#include "scan/Scanner.h"
#include "scan/Search.h"
#include "scan/SignatureTable.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::int64_t kTagLength = 128;  // the ID3 version 1 tag, "TAG" included
constexpr std::string_view kTag = "TAG"sv;
constexpr std::string_view kId3 = "ID3\x03\x00"sv;  // the start of an ID3 version 2.3 tag
constexpr std::int64_t kId3HeaderLength = 10;
constexpr std::int64_t kFrameHeaderLength = 4;
// The longest frame: MPEG-2.5 Layer II at 160 kbit/s and 8 kHz, padded; free-bitrate frames
// are searched for no further.
constexpr std::int64_t kLongestFrame = 2881;
// Frames followed, at the least, for a song without a version 1 tag to be a find: chance frame
// headers in program files chain for one to three frames some 15 times as often as for four.
constexpr std::int64_t kFewestFrames = 4;
// Bytes viewed at a time as the frames are walked.
constexpr std::size_t kViewChunk = 1048576;

using Rows = Mp3Songs::Rows;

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

// True when the 4 bytes at `h` are an MPEG audio frame header: the sync, no reserved version,
// layer, sample rate or emphasis, no bad bitrate (a free one is a header).
bool IsHeader(const std::uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    if (((h[1] >> 3) & 3) == 1 || ((h[1] >> 1) & 3) == 0) return false;
    if ((h[2] >> 4) == 15 || ((h[2] >> 2) & 3) == 3) return false;
    return (h[3] & 3) != 2;
}

constexpr std::array<std::array<std::int32_t, 15>, 5> kBitrates{{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 Layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 Layers II, III
}};
constexpr std::array<std::int32_t, 3> kRates{44100, 48000, 32000};  // MPEG-1

// The length of the MPEG audio frame whose 4 header bytes are `h`; 0 when they are no header
// whose length can be told (no sync, a reserved field, a free or bad bitrate).
constexpr std::int64_t ComputedFrameLength(const std::uint8_t* h) {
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

// The same, by the bits of the header that tell the length (version, layer, bitrate, sample
// rate and padding: bits 1 to 4 of the second byte, 1 to 7 of the third), worked out once.
constexpr std::array<std::int32_t, 2048> kFrameLengths = [] {
    std::array<std::int32_t, 2048> lengths{};
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const std::uint8_t h[4] = {0xFF, static_cast<std::uint8_t>(0xE0 | (i >> 7) << 1),
                                   static_cast<std::uint8_t>((i & 0x7F) << 1), 0};
        lengths[i] = static_cast<std::int32_t>(ComputedFrameLength(h));
    }
    return lengths;
}();

std::int64_t FrameLength(const std::uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || (h[3] & 3) == 2) return 0;
    return kFrameLengths[static_cast<std::size_t>((h[1] >> 1) & 0xF) << 7 | (h[2] >> 1)];
}

// The frame header bytes of a free-bitrate frame's stream: the same version, layer and sample
// rate, and a free bitrate.
bool SameFreeStream(const std::uint8_t* a, const std::uint8_t* b) {
    return b[0] == 0xFF && b[1] == a[1] && (b[2] & 0xFC) == (a[2] & 0xFC) && IsHeader(b);
}

// The padding a frame's padding bit adds: a slot of 4 bytes in Layer I, 1 byte otherwise.
std::int64_t PaddingOf(const std::uint8_t* h) {
    const std::int64_t slot = ((h[1] >> 1) & 3) == 3 ? 4 : 1;
    return ((h[2] >> 1) & 1) * slot;
}

// The scanned file's bytes, viewed a stretch at a time.
class FileBytes {
public:
    // The current block's bytes are viewed first: most reads lie in them.
    explicit FileBytes(ScanState& s)
        : s_(s), FL_(static_cast<std::int64_t>(s.SourceFileLength)), view_(s.source.Block()) {
        if (!view_.empty()) first_ = s.BlockStart;
    }

    std::int64_t Length() const { return FL_; }

    // The `count` bytes at `at`; nullptr when they are not all in the file.
    const std::uint8_t* At(std::int64_t at, std::int64_t count) {
        if (at < 1 || count <= 0 || at + count - 1 > FL_) return nullptr;
        if (at < first_ || at + count > first_ + static_cast<std::int64_t>(view_.size())) {
            view_ = s_.BytesView(at, std::max<std::size_t>(kViewChunk, static_cast<std::size_t>(count)));
            first_ = at;
            if (static_cast<std::int64_t>(view_.size()) < count) {
                first_ = 0;
                view_ = {};
                return nullptr;
            }
        }
        return view_.data() + (at - first_);
    }
    bool Holds(std::int64_t at, std::string_view pattern) {
        const std::uint8_t* b = At(at, static_cast<std::int64_t>(pattern.size()));
        return b && std::equal(pattern.begin(), pattern.end(), b,
                               [](char c, std::uint8_t u) { return static_cast<std::uint8_t>(c) == u; });
    }
    bool HeaderAt(std::int64_t at) {
        const std::uint8_t* h = At(at, kFrameHeaderLength);
        return h && IsHeader(h);
    }

private:
    ScanState& s_;
    const std::int64_t FL_;
    base::ByteView view_;
    std::int64_t first_ = 0;  // the file position of view_[0]; 0 while none
};

// True when the scanner hands a match of `size` bytes at `at` to its detector, or would but for
// the block edge it lies across: the scan reaches its block.
bool Scanned(const ScanState& s, std::int64_t at, std::size_t size) {
    const std::int64_t last = at + static_cast<std::int64_t>(size) - 1;
    if (at < 1 || at > kMaxPosition || last > static_cast<std::int64_t>(s.SourceFileLength)) return false;
    return (at - 1) / kScanBlockSize < BlockCount(s.options);
}

// True when a row matches at `at`.
bool RowAt(const ScanState& s, FileBytes& b, std::int64_t at, const Rows& rows) {
    for (std::size_t r = 0; r < rows.count; ++r) {
        if (b.Holds(at, rows.patterns[r]) && Scanned(s, at, rows.patterns[r].size())) return true;
    }
    return false;
}

// The whole length of the ID3 version 2 tag at `at` (of version 2.3 only, or of 2.2 to 2.4),
// whose size is four 7-bit bytes; 0 when there is none.
std::int64_t Id3Length(FileBytes& b, std::int64_t at, bool anyVersion) {
    const std::uint8_t* h = b.At(at, kId3HeaderLength);
    if (!h || h[0] != 'I' || h[1] != 'D' || h[2] != '3') return 0;
    if (anyVersion ? h[3] < 2 || h[3] > 4 : h[3] != 3) return 0;
    if (h[4] == 0xFF || ((h[6] | h[7] | h[8] | h[9]) & 0x80) != 0) return 0;
    const std::int64_t size =
        std::int64_t{h[6]} << 21 | std::int64_t{h[7]} << 14 | std::int64_t{h[8]} << 7 | std::int64_t{h[9]};
    const bool footer = h[3] == 4 && (h[5] & 0x10) != 0;
    return kId3HeaderLength + size + (footer ? kId3HeaderLength : 0);
}

// The first row match at or after `from` that lies across the current block's start; 0 when none.
std::int64_t AcrossBlockStart(ScanState& s, std::int64_t from, const Rows& rows) {
    FileBytes b(s);
    for (std::int64_t at = std::max<std::int64_t>(from, 1); at < s.BlockStart; ++at) {
        if (RowAt(s, b, at, rows)) return at;
    }
    return 0;
}

// File position of the first match of any MP3 row at or after `from` in the current block, or
// across its start; 0 when there is none. From the block's lists of matches when it has them;
// else the rows' next matches are kept, so that a block is searched once per row.
std::int64_t NextSongStart(ScanState& s, std::int64_t from, const Rows& rows) {
    if (from < s.BlockStart) {
        if (const std::int64_t across = AcrossBlockStart(s, from, rows)) return across;
        from = s.BlockStart;
    }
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

// Measures the song that starts at the match `q`.
class SongMeasure {
public:
    using Song = Mp3Songs::Song;

    SongMeasure(ScanState& s, std::int64_t q, const Rows& rows)
        : s_(s), q_(q), bytes_(s), FL_(bytes_.Length()), rows_(rows) {}

    // Nothing when the song gives no find. A song too long to be a find is one already handed.
    std::optional<Song> Measure() {
        const std::int64_t first = FirstFrame();
        if (first == 0) return std::nullopt;
        tagsEnd_ = first;
        std::int64_t followed = 0;
        const std::int64_t stop = FollowFrames(first, followed);
        if (followed == 0) return std::nullopt;  // only tags, or no frame: nothing more to read
        bool tagged = false;
        const std::int64_t last = LastByte(stop, tagged);
        if (followed < (tagged ? 1 : kFewestFrames)) return std::nullopt;
        const std::int64_t length = last - q_ + 1;
        return Song{last, length, length > kMaxPosition};
    }

    // Where the ID3 version 2 tags at the song's start end (its first frame, or where they broke
    // off); the match itself when it starts with no tag. A song start within them is another of
    // the same tags, or lies in their bytes: no song starts there that this one did not measure.
    std::int64_t TagsEnd() const { return tagsEnd_; }

private:
    // Where the first frame starts: at the match, or past the ID3 version 2 tags there. 0 when
    // the tags cannot be read or run past the file's end.
    std::int64_t FirstFrame() {
        if (!bytes_.Holds(q_, kId3)) return q_;
        std::int64_t at = q_;
        for (std::int64_t length = Id3Length(bytes_, at, false); length != 0;
             length = Id3Length(bytes_, at, true)) {
            tagsEnd_ = at;
            if (at + length > FL_ + 1) return 0;
            at += length;
        }
        tagsEnd_ = at;
        return at == q_ ? 0 : at;
    }

    // The length of the frame at `at` (`h` its header); 0 when it cannot be told. A free-bitrate
    // frame runs to the next header of its stream, or is as long as the stream's frames before.
    std::int64_t LengthOf(std::int64_t at, const std::uint8_t* h) {
        if (const std::int64_t told = FrameLength(h)) return told;
        if ((h[2] >> 4) != 0) return 0;
        const std::array<std::uint8_t, 4> header{h[0], h[1], h[2], h[3]};
        const std::int64_t padding = PaddingOf(header.data());
        if (freeSlots_ != 0 && freeKind_ == (header[1] << 8 | (header[2] & 0xFC))) return freeSlots_ + padding;
        for (std::int64_t next = at + kFrameHeaderLength; next <= at + kLongestFrame; ++next) {
            const std::uint8_t* n = bytes_.At(next, kFrameHeaderLength);
            if (!n) break;
            if (SameFreeStream(header.data(), n)) {
                freeSlots_ = next - at - padding;
                freeKind_ = header[1] << 8 | (header[2] & 0xFC);
                return next - at;
            }
        }
        return 0;
    }

    // True when an ID3 version 2 tag starts at `at`.
    bool Id3At(std::int64_t at) { return Id3Length(bytes_, at, true) != 0; }

    // True when a frame that ends before `next` can be followed.
    bool Lands(std::int64_t next) {
        return next == FL_ + 1 || bytes_.HeaderAt(next) || bytes_.Holds(next, kTag) || Id3At(next);
    }

    // Frame after frame from `at`, each as long as its header says; where they stop, and in
    // `followed` how many were followed.
    std::int64_t FollowFrames(std::int64_t at, std::int64_t& followed) {
        for (;;) {
            const std::uint8_t* h = bytes_.At(at, kFrameHeaderLength);
            if (!h || !IsHeader(h)) return at;
            const std::int64_t length = LengthOf(at, h);
            if (length == 0 || at + length > FL_ + 1 || !Lands(at + length)) return at;
            ++followed;
            at += length;
        }
    }

    // A song starts at `at`: an ID3 version 2 tag, or a row whose frame is followed.
    bool SongStartsAt(std::int64_t at) {
        // Each begins with its own first byte: most bytes of a song (its tag's text) begin none.
        const std::uint8_t* first = bytes_.At(at, 1);
        if (!first) return false;
        bool begins = *first == 'I';
        for (std::size_t r = 0; r < rows_.count && !begins; ++r) {
            begins = !rows_.patterns[r].empty() &&
                     static_cast<std::uint8_t>(rows_.patterns[r][0]) == *first;
        }
        if (!begins) return false;
        if (Id3At(at)) return true;
        if (!RowAt(s_, bytes_, at, rows_)) return false;
        const std::uint8_t* h = bytes_.At(at, kFrameHeaderLength);
        const std::int64_t length = h ? FrameLength(h) : 0;
        return length != 0 && at + length <= FL_ + 1 && Lands(at + length);
    }

    // The first position of `pattern` in [from, last]; 0 when none.
    std::int64_t Find(std::string_view pattern, std::int64_t from, std::int64_t last) {
        for (std::int64_t at = from; at <= last; ++at) {
            if (bytes_.Holds(at, pattern)) return at;
        }
        return 0;
    }

    // The song's last byte, after its frames stop at `stop`; `tagged` when it ends with a
    // version 1 tag.
    std::int64_t LastByte(std::int64_t stop, bool& tagged) {
        std::int64_t last = stop - 1;
        std::int64_t cutFrom = stop + 1;
        std::int64_t tag = 0;  // where the version 1 tag starts
        if (bytes_.Holds(stop, kTag)) {
            tag = stop;
            last = std::min(stop + kTagLength - 1, FL_);
            cutFrom = stop + static_cast<std::int64_t>(kTag.size());
        } else if (const std::uint8_t* h = bytes_.At(stop, kFrameHeaderLength); h && IsHeader(h)) {
            // The last frame, cut short or followed by bytes that are no frame.
            const std::int64_t length = LengthOf(stop, h);
            const std::int64_t end = stop + (length != 0 ? length : kLongestFrame) - 1;
            if (const std::int64_t t = Find(kTag, stop + kFrameHeaderLength, std::min(end, FL_ - 2))) {
                tag = t;
                last = std::min(t + kTagLength - 1, FL_);
            } else if (end >= FL_) {
                last = FL_;
            } else if (length != 0) {
                last = end;
            }
        }
        for (std::int64_t at = cutFrom; at <= last; ++at) {
            if (SongStartsAt(at)) {
                last = at - 1;
                break;
            }
        }
        tagged = tag != 0 && tag + static_cast<std::int64_t>(kTag.size()) - 1 <= last;
        return last;
    }

    ScanState& s_;
    const std::int64_t q_;
    FileBytes bytes_;
    const std::int64_t FL_;
    const Rows& rows_;
    std::int64_t tagsEnd_ = 0;
    std::int64_t freeSlots_ = 0;  // of the free-bitrate frames walked: their length, unpadded
    int freeKind_ = 0;            // and their header's second and third bytes
};

// Keeps a song measured for the matches still to come; false when there is no memory for it.
bool Remember(Mp3Songs& m, std::int64_t q, const Mp3Songs::Song& song) noexcept {
    try {
        m.songs.emplace_back(q, song);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

bool CheckFor_MP3(ScanState& s) noexcept {
    try {
        const std::int64_t P = s.MatchPosition;
        Mp3Songs& m = s.source.mp3;
        if (m.blockStart != s.BlockStart) {
            // Every match of the blocks before went to the detector: a song starts before this
            // block only if it was told already or lies across the block's start, and one that
            // ended before the block is not needed again.
            m.blockStart = s.BlockStart;
            m.nextMatch = {};
            m.searchedFrom = {};
            m.listAt = {};
            m.upTo = std::max(m.upTo, s.BlockStart - static_cast<std::int64_t>(kId3.size()) + 1);
            std::erase_if(m.songs, [&](const auto& song) { return song.second.last < s.BlockStart; });
            m.rows = Mp3Patterns(s);  // the table stays as it is through a scan
        }
        const Rows& rows = m.rows;
        // The songs from the file's start on, up to the one that holds this match.
        while (m.upTo <= P) {
            const std::int64_t q = NextSongStart(s, m.upTo, rows);
            if (q == 0 || q > P) {
                m.upTo = P + 1;
                break;
            }
            SongMeasure measure(s, q, rows);
            std::optional<Mp3Songs::Song> song = measure.Measure();
            if (song && q < s.BlockStart && !song->handed) {
                // Its start lies across the block's start, where no match is handed over.
                s.Extract(q, s.CurrentFormatName, song->length);
                song->handed = true;
            }
            if (song && !Remember(m, q, *song) && !song->handed) {
                s.Extract(q, s.CurrentFormatName, song->length);  // no room to keep it for later
            }
            // Tags that begin no song: none of the starts among them does, so each tag of a run is
            // read once.
            m.upTo = song ? song->last + 1 : std::max(q + 1, measure.TagsEnd());
        }
        auto it = std::upper_bound(m.songs.begin(), m.songs.end(), P,
                                   [](std::int64_t at, const auto& song) { return at < song.first; });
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
    } catch (...) {
        return false;  // nothing else throws: no memory
    }
}

}  // namespace scan
