#pragma once
// The bound on what the finds of one file take, held where every find passes on its way to the
// writer (ScanState::Extract), so that no detector can forget it:
//
// 1. No two finds of one detector share a byte (the detectors of one format may: an icon file
//    and its image as a raw icon). A match that lies inside a find its detector kept before is
//    passed over without the detector, and the search goes on at the find's end (the scanner
//    asks KeptEndHolding, and SearchFrom after a detector).
// 2. A find ends before the next start of its detector's rows within it whose own find is whole:
//    there the detector, asked in a probe that writes nothing, measures a find of its own. So a damaged
//    piece never hides the whole picture after it, and a flood of starts that all measure to one
//    far end gives finds no longer than the gaps between them. A find that its detector measured
//    by its whole structure (segments, chunks, blocks, pages, run-length data) holds what lies
//    inside it (a thumbnail, a second stream) and is not cut so, nor is a whole file taken from
//    its first byte. A find is still cut at a find its detector kept before.
//    But a find measured by a chain of blocks that the chains of other starts may join (GIF's
//    blocks, PNG's chunks) whose last start of its format within it, probed, gives a find
//    measured whole that ends where it ends, joined that find's chain: what it holds is not
//    its own, and it is a piece. (A picture held inside another's data ends before the
//    holder's own blocks and end do.) So a flood of headers whose chain runs into a whole
//    picture and ends with it does not hide that picture.
//    A whole file taken from its first byte without its structure measured (a file that starts
//    with a header of the format is taken whole) holds nothing: the search goes on just after
//    its start, and the finds within it are found as in any other file. So a flood of headers
//    that starts a file hides no picture after it.
// 3. The finds of one file take at most kStoreTimes times its bytes plus kStoreMore (each find
//    counted with kFindOverhead bytes for what the writer puts around it), the finds of one
//    detector not measured whole by their structure (a whole file that holds nothing aside; one
//    measured whole that rule 2 cut is a piece) at most half of that, so that a flood of tiny
//    pieces of one format leaves room for the pictures of the others and its own whole ones. A find past that is not written; it is
//    told at the scan's end as not saved, and takes nothing of the bound.
//
// So the store grows with the bytes scanned, whatever a file holds: by rule 1 each detector's
// finds take at most the file's bytes once (twice with a whole file that holds nothing), and
// rule 3 caps all of them together.
//
// Time: a match inside a kept find costs no detector. Each start within a find is probed at most
// once while its format's finds go forward (what probes found nothing in is remembered), so a
// file's probes cost about one more run of the detectors at the starts that lie inside finds.
// MP3 songs are told apart by their own detector (a song ends where the next starts) and are not
// probed.
//
// Held per file: Clear() when a file is opened or closed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/KeptSpans.h"

namespace scan {

class ScanState;
struct SignatureRow;
using Detector = bool (*)(ScanState&) noexcept;  // as scan/Detectors.h has it

class FindBound {
public:
    static constexpr std::size_t kMostRows = 8;  // rows of one format, with room to spare
    static constexpr std::int64_t kStoreTimes = 4;
    static constexpr std::int64_t kStoreMore = 1048576;
    static constexpr std::int64_t kFindOverhead = 64;

    void Clear();

    // The file position just after the kept find of `detector` that holds `position`; 0 when none.
    std::int64_t KeptEndHolding(Detector detector, std::int64_t position) const {
        // Asked at every match: one of a detector that kept nothing is told at once.
        if (formats_.empty() || (detector != nullptr && detector == absent_)) return 0;
        return KeptEndHoldingOf(detector, position);
    }

    // Called by the scanner as it reads a block from `position` on: no match before it is handed
    // again, and finds that ended before it are let go (their memory stays one block's).
    void DropBefore(std::int64_t position);
    // Called by the scanner around a detector: where the search of its row goes on when the
    // detector kept a find (just after the find); 0 when it kept none.
    void BeginMatch() {
        keptEnd_ = 0;
        ++matchSerial_;
    }
    std::int64_t SearchFrom() const { return keptEnd_; }

    // True while a detector runs in a probe: Extract then only notes the find.
    bool Probing() const { return probing_; }
    // `whole`: measured by its whole structure.
    void NoteProbed(std::int64_t start, std::int64_t length, bool whole) {
        if (!probed_) probed_ = Probed{.start = start, .length = length, .whole = whole};
    }

    // The find a detector hands over, through the rules above. `byStructure`: measured by its
    // whole structure. `wholeUncut` (with `byStructure` false): measured whole by its structure
    // but cut by rule 2 as a piece is; left uncut, rule 3 counts it as a whole find. Nothing when
    // it is not to be written (it starts inside a kept find of its format); else its length, cut;
    // `overBound` when the file's finds would pass rule 3. `chained` (with `byStructure`): measured
    // by a chain of blocks that other starts' chains may join, as rule 2 says.
    struct Admitted {
        std::int64_t length = 0;
        bool overBound = false;
        bool holds = true;  // false: a whole file taken for its first byte, which hides nothing
    };
    std::optional<Admitted> Admit(ScanState& s, std::string_view format, std::int64_t start,
                                  std::int64_t length, bool byStructure, bool wholeUncut = false,
                                  bool chained = false);
    // A find Admit let through, written (or, not `written`, passed over as if kept): its bytes are
    // its format's from now on, unless it holds nothing. Rule 3 counts only the finds written.
    void Keep(const ScanState& s, std::string_view format, std::int64_t start, const Admitted& admitted,
              bool written);

    // Bytes of the finds kept in this file, as rule 3 counts them.
    std::int64_t KeptBytes() const { return keptBytes_; }
    // Detector runs in probes since the file was opened.
    std::int64_t Probes() const { return probes_; }

private:
    // The finds of one detector (of one format, for a detector called alone, without its row).
    struct OfFormat {
        Detector detector = nullptr;
        std::string format;
        KeptSpans kept;
        std::int64_t keptBytes = 0;  // as rule 3 counts them
        // Every start in [quietFrom, quietTo) was probed and gave no find.
        std::int64_t quietFrom = 0;
        std::int64_t quietTo = 0;
        // Per row of the format, where its signature was searched: its first start at or after
        // `from` is `found`, or none lies in [from, to) when `found` is 0. A row that never comes
        // is so searched once, not once for each find of the format's other rows.
        struct Searched {
            std::int64_t from = 0;
            std::int64_t to = 0;
            std::int64_t found = 0;
        };
        std::array<Searched, kMostRows> searched{};
        // The last answer of FirstWholeStart, asked again by the same match for the same start (a
        // detector that tries another length after a refusal) while nothing was kept and no DIB
        // position noted: the probe at `probedAt` gave the find at `found`; or, `found` 0, none in
        // (start, end).
        struct Answer {
            std::uint64_t match = 0;
            std::uint64_t keeps = 0;
            std::uint64_t dibs = 0;
            std::int64_t start = 0;
            std::int64_t end = 0;
            std::int64_t probedAt = 0;
            std::int64_t found = 0;
        };
        Answer answer;
        // The last answer of JoinsLaterWhole for finds ending at `end`: `last` is the last start
        // of a row in [from, end) (none in (last, end)), 0 when none; `joins`, what its probe gave.
        struct Joined {
            std::uint64_t keeps = 0;
            std::uint64_t dibs = 0;
            std::int64_t end = 0;
            std::int64_t from = 0;
            std::int64_t last = 0;
            bool joins = false;
        };
        Joined joined;
        // The rows of its detector in the signature table and their places in it, gathered at its
        // first probe; where each row's start was last read from the block's list of its matches.
        std::array<const SignatureRow*, kMostRows> rows{};
        std::array<std::size_t, kMostRows> tableIndex{};
        std::array<std::size_t, kMostRows> listed{};
        std::size_t rowCount = 0;
        bool rowsGathered = false;
    };
    // The detector asked last is mostly asked again (every find of a flood): its entry is tried
    // first, in place.
    OfFormat& Of(Detector detector, std::string_view format) {
        if (detector != nullptr && lastOf_ < formats_.size() && formats_[lastOf_].detector == detector) {
            return formats_[lastOf_];
        }
        return OfAny(detector, format);
    }
    OfFormat& OfAny(Detector detector, std::string_view format);
    std::int64_t KeptEndHoldingOf(Detector detector, std::int64_t position) const;
    const OfFormat* Find(Detector detector) const;
    // Gathers the rows of `f`'s detector at its first probe.
    static void GatherRows(const ScanState& s, OfFormat& f);
    // True when the last start of `f`'s rows in (start, end), probed, gives a find measured whole
    // that ends at `end`.
    bool JoinsLaterWhole(ScanState& s, OfFormat& f, std::int64_t start, std::int64_t end);
    // The last start of row `r` of `f` in [from, end); 0 when none.
    static std::int64_t LastStart(ScanState& s, const OfFormat& f, std::size_t r, std::int64_t from,
                                  std::int64_t end);
    // The start of the first find within (start, end) that a probe of a start of `f`'s detector
    // gives; 0 when none.
    std::int64_t FirstWholeStart(ScanState& s, OfFormat& f, std::int64_t start, std::int64_t end);
    // The first start of any row of `f` in [at, stop) when it is the next match of the match's own
    // row in the list the scanner hands with it, and the memos of the other rows tell of none
    // before it; 0 when that cannot be told so (NextStart then searches).
    static std::int64_t NextUpcoming(const ScanState& s, const OfFormat& f, std::int64_t at,
                                     std::int64_t stop);
    // The first start of row `r` of `f` in [at, stop), searched as its memo says; 0 when none.
    // `held`: the bytes of the block whose lists of matches the scanner holds (0: none).
    static std::int64_t NextStart(ScanState& s, OfFormat& f, std::size_t r, std::int64_t held, std::int64_t at,
                                  std::int64_t stop);
    struct Probed {
        std::int64_t start = 0;
        std::int64_t length = 0;
        bool whole = false;
    };
    std::optional<Probed> Probe(ScanState& s, const SignatureRow& row, std::int64_t at);
    // The same, given again while nothing was kept and no DIB position noted since the last probe
    // of this match.
    std::optional<Probed> ProbeOnce(ScanState& s, const SignatureRow& row, std::int64_t at);

    std::vector<OfFormat> formats_;
    mutable std::size_t lastOf_ = 0;  // the entry of formats_ asked last
    // A detector asked for last that has no entry in formats_ (the scanner asks for every match,
    // mostly of a detector that kept nothing); null when none.
    mutable Detector absent_ = nullptr;
    std::int64_t keptEnd_ = 0;
    std::int64_t keptBytes_ = 0;
    std::int64_t probes_ = 0;
    bool probing_ = false;
    std::optional<Probed> probed_;
    // The last probe, given again to a second find of the same match (a detector that tries
    // another length after a refusal) while nothing was kept and no DIB position noted since.
    struct LastProbe {
        const SignatureRow* row = nullptr;
        std::int64_t at = 0;
        std::uint64_t match = 0;
        std::uint64_t keeps = 0;
        std::uint64_t dibs = 0;
        std::optional<Probed> found;
    };
    LastProbe lastProbe_;
    std::uint64_t matchSerial_ = 0;
    std::uint64_t keepSerial_ = 0;
};

}  // namespace scan
