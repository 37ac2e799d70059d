#include "scan/ScanState.h"

#include <algorithm>

#include "scan/PictureFindCheck.h"
#include "scan/ScanLosses.h"
#include "scan/SignatureTable.h"
#include "scan/Writer.h"

namespace scan {

std::uint8_t* ScanState::GrowingBytes::Reserve(std::size_t n, std::size_t most) {
    if (size >= n) return data.get();
    // Doubling, so that a run of ever larger finds allocates a few times, not once per find.
    const std::size_t grown = size > most / 2 ? most : std::max(size * 2, std::size_t{65536});
    const std::size_t want = std::max(n, std::min(grown, most));
    data.reset();  // the old bytes first, so the two are never held at once
    data.reset(new std::uint8_t[want]);
    size = want;
    return data.get();
}

std::int64_t ScanState::FL32() const {
    return static_cast<std::int64_t>(std::min<std::uint64_t>(SourceFileLength, kMaxPosition));
}

std::int64_t ScanState::Remaining() const {
    return static_cast<std::int64_t>(SourceFileLength) - MatchPosition;
}

std::uint8_t ScanState::ByteAt(std::int64_t position) {
    return FieldsAt<1>(position)[0];
}

std::int16_t ScanState::IntegerAt(std::int64_t position) {
    const auto b = FieldsAt<2>(position);
    return static_cast<std::int16_t>(b[0] | (b[1] << 8));
}

std::int32_t ScanState::LongAt(std::int64_t position) {
    const auto b = FieldsAt<4>(position);
    return static_cast<std::int32_t>(std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) |
                                     (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24));
}

base::ByteView ScanState::LookAheadWindowAt(std::int64_t P, std::size_t most, std::size_t& whole) {
    whole = 0;
    if (P < 1) return {};
    if (WholeFileMode) {
        const base::ByteView block = source.Block();
        if (static_cast<std::uint64_t>(P) >= block.size()) return {};
        const base::ByteView w = block.subspan(static_cast<std::size_t>(P));
        whole = w.size();
        return w.first(std::min(most, w.size()));
    }
    std::int64_t n = FL32() - P;
    if (n <= 0) n = kMaxFindSize;
    n = std::min(n, kMaxFindSize);
    const auto position = static_cast<std::uint64_t>(P);
    if (position > source.Length()) return {};
    const std::uint64_t inFile = source.Length() - position + 1;
    whole = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(n), inFile));
    return BytesView(P, std::min(most, whole));  // the view of the whole window starts so
}

base::ByteView ScanState::BytesViewRead(std::int64_t position, std::size_t count) {
    if (position < 1) return {};
    return source.View(static_cast<std::uint64_t>(position), count);
}

namespace {

// `byStructure`: measured by its whole structure, not cut before the starts within it. `told`: a
// find the picture check refuses is told when nothing is kept at its start instead (a piece cut
// at the file's end is told so too). `wholeUncut`, `chained`: see FindBound::Admit.
bool ExtractWithin(ScanState& s, std::int64_t start, std::string_view format, std::int64_t length,
                   bool byStructure, bool told, bool wholeUncut = false, bool chained = false) {
    s.FindNotSaved = false;
    // What the bound weighs is what the writer would write: a find stated far past the input is
    // a piece, cut where the input ends; refused, it is told.
    const std::int64_t stated = length;
    length = LengthWithinInput(start, length, s.SourceFileLength);
    const bool cutPiece = length < stated;
    const std::optional<Format> f = FormatFromCode(format);
    const std::string_view of = s.MatchRow ? s.MatchRow->name : format;
    const std::optional<FindBound::Admitted> admitted =
        s.source.bound.Admit(s, of, start, length, byStructure, wholeUncut && !cutPiece, chained);
    s.LastRefusedCut = false;
    if (!admitted) {
        s.LastExtractResult = false;
        return false;
    }
    if (admitted->overBound) {
        PastFindBound(s, format);
        s.LastExtractResult = false;
    } else if (f && RefusedBeforeTheWriter(s, *f, start, admitted->length)) {
        s.LastExtractResult = false;
        s.LastRefusedCut = admitted->length < length;
    } else {
        s.LastExtractResult = ExtractWritingBehind(s, start, f, admitted->length);
    }
    // A find that could not be written is passed over as if kept: counted once, not tried again
    // under another reading of the same bytes.
    const bool kept = s.LastExtractResult || s.FindNotSaved;
    if (kept) {
        s.source.bound.Keep(s, of, start, *admitted, s.LastExtractResult);
        if (start == s.RefusedWholeAt) s.RefusedWholeAt = 0;
    } else if ((told || cutPiece) && s.RefusedWholeAt == 0) {
        if (f) {
            s.RefusedWholeAt = start;
            s.RefusedWholeFormat = *f;
            s.RefusedWholeCut = cutPiece;
        }
    }
    return kept;
}

// A find handed in a probe is only noted (FindBound::Probe); asked before the writer's frame is
// set up, as a flood probes each start.
bool NotedInProbe(ScanState& s, std::int64_t start, std::int64_t length, bool whole = false) {
    if (!s.source.bound.Probing()) return false;
    s.source.bound.NoteProbed(start, length, whole);
    return true;
}

}  // namespace

bool ScanState::Extract(std::int64_t start, std::string_view format, std::int64_t length) {
    if (NotedInProbe(*this, start, length)) return true;
    try {
        return ExtractWithin(*this, start, format, length, false, false);
    } catch (...) {
        return NotSavedForLackOfMemory(*this);
    }
}

bool ScanState::ExtractMeasuredWhole(std::int64_t start, std::string_view format, std::int64_t length) {
    if (NotedInProbe(*this, start, length)) return true;
    try {
        return ExtractWithin(*this, start, format, length, false, false, true);
    } catch (...) {
        return NotSavedForLackOfMemory(*this);
    }
}

bool ScanState::ExtractWhole(std::int64_t start, std::string_view format, std::int64_t length) {
    if (NotedInProbe(*this, start, length, true)) return true;
    try {
        return ExtractWithin(*this, start, format, length, true, true);
    } catch (...) {
        return NotSavedForLackOfMemory(*this);
    }
}

bool ScanState::ExtractWholeByChain(std::int64_t start, std::string_view format,
                                    std::int64_t length) {
    if (NotedInProbe(*this, start, length, true)) return true;
    try {
        return ExtractWithin(*this, start, format, length, true, true, false, true);
    } catch (...) {
        return NotSavedForLackOfMemory(*this);
    }
}

bool ScanState::ExtractWithoutEnd(std::int64_t start, std::string_view format, std::int64_t length) {
    if (NotedInProbe(*this, start, length)) return true;
    try {
        return ExtractWithin(*this, start, format, length, false, true);
    } catch (...) {
        return NotSavedForLackOfMemory(*this);
    }
}

void ScanState::TellTooLong(std::int64_t start, std::string_view format, std::int64_t length) noexcept {
    if (source.bound.Probing()) return;
    TellFindTooLong(*this, start, format, length);
}

}  // namespace scan
