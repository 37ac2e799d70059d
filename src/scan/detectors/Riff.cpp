// RIFF files: WAV sounds, AVI videos and ANI animated cursors, told apart by the form type;
// the RIFF chunk's size gives the length, with the pad byte that follows a chunk of odd size.

#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/ScanLosses.h"

namespace scan {
namespace {

constexpr std::size_t kFormArea = 12;  // the form type lies within these bytes of the window

constexpr std::int64_t kChunkHeader = 8;  // the chunk id and its size field, which the size leaves out

struct RiffKind {
    Format format;
    std::int64_t minSize;   // smallest RIFF size taken
    std::int64_t skipBack;  // the skip is the RIFF size less this
};
constexpr RiffKind kWav{Format::WAV, 37, 50};
constexpr RiffKind kAvi{Format::AVI, 37, 50};
constexpr RiffKind kAni{Format::ANI, 13, 10};

// True when `word` lies at `at` of `head`.
bool WordAt(base::ByteView head, std::size_t at, std::string_view word) {
    if (word.size() > head.size() - at) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (head[at + k] != static_cast<std::uint8_t>(word[k])) return false;
    }
    return true;
}

// The kind named in the window's first bytes, when the user chose it. The words are looked
// for in one pass over the bytes; "WAVE" anywhere wins over "AVI", and that over "ACON".
std::optional<RiffKind> KindOf(const ScanState& s, base::ByteView head) {
    // Most bytes begin no word: the ones that do are looked for first, without a branch a byte.
    bool any = false;
    for (const std::uint8_t b : head) any |= b == 'W' || b == 'A';
    if (!any) return std::nullopt;
    bool wave = false, avi = false, acon = false;
    for (std::size_t at = 0; at < head.size(); ++at) {
        if (head[at] == 'W') {
            wave = wave || WordAt(head, at, "WAVE");
        } else if (head[at] == 'A') {
            avi = avi || WordAt(head, at, "AVI");
            acon = acon || WordAt(head, at, "ACON");
        }
    }
    if (wave) return s.Chosen(Format::WAV) ? std::optional(kWav) : std::nullopt;
    if (avi) return s.Chosen(Format::AVI) ? std::optional(kAvi) : std::nullopt;
    if (acon && s.Chosen(Format::ANI)) return kAni;
    return std::nullopt;
}

// The RIFF file at P of RIFF size `size`: its chunk header and data, and after data of odd size
// the pad byte its size does not count, when it is there (a zero byte within the file; a writer
// that leaves it out is followed by other bytes or by the file's end).
std::int64_t RiffLength(ScanState& s, std::int64_t P, std::int64_t size) {
    const std::int64_t length = kChunkHeader + size;
    if (size % 2 == 0) return length;
    const std::int64_t pad = P + length;
    const bool padded = pad <= static_cast<std::int64_t>(s.SourceFileLength) && s.ByteAt(pad) == 0;
    return padded ? length + 1 : length;
}

}  // namespace

bool CheckFor_WAV_AVI_ANI(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    // W[1..12] of the look-ahead window, read on its own: one byte after the match when the
    // file is held in memory, at the match when the window comes from disk.
    const std::int64_t at = s.WholeFileMode ? P + 1 : P;
    const std::uint8_t* held = s.source.HeldBytes(at, kFormArea);
    const base::ByteView head = held ? base::ByteView(held, kFormArea) : s.BytesView(at, kFormArea);
    const std::optional<RiffKind> kind = KindOf(s, head);
    if (!kind) return false;
    const std::int64_t size = s.U32At(P + 4);
    if (size < kind->minSize) return false;
    // A whole RIFF file that reaches past a find's 32-bit positions is told, not saved.
    if (P + kChunkHeader + size - 1 > kMaxPosition) {
        const bool whole = P + kChunkHeader + size - 1 <= static_cast<std::int64_t>(s.SourceFileLength);
        return whole && kind->format != Format::ANI && TooLargeToSave(s, kind->format);
    }
    if (size > s.Remaining()) return false;
    const std::int64_t length = RiffLength(s, P, size);
    if (P + length - 1 > kMaxPosition) return false;  // the pad byte past the last position
    s.CurrentFormatName = std::string(Info(kind->format).code);
    if (!s.Extract(P, s.CurrentFormatName, length)) return false;
    s.SearchCursor += size - kind->skipBack;
    return true;
}

}  // namespace scan
