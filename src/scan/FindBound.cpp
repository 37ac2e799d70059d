#include "scan/FindBound.h"

#include <algorithm>
#include <array>

#include "scan/BlockSearch.h"
#include "scan/ListedStarts.h"
#include "scan/ScanState.h"
#include "scan/Scanner.h"
#include "scan/Search.h"
#include "scan/SignatureTable.h"

namespace scan {
namespace {

constexpr std::size_t kProbeView = 65536;     // bytes searched for starts a view at a time

// True when the scanner hands a match of `size` bytes at `at` to its detector: within the blocks
// it reads, and not across the edge of two.
[[gnu::always_inline]] inline bool Handed(const ScanState& s, std::int64_t at, std::size_t size) {
    const std::int64_t last = at + static_cast<std::int64_t>(size) - 1;
    if (at < 1 || last > kMaxPosition || last > static_cast<std::int64_t>(s.SourceFileLength)) return false;
    // Within 32 bits now: divided so, as 32-bit code divides without a long division.
    constexpr auto kBlock = static_cast<std::uint32_t>(kScanBlockSize);
    const std::uint32_t block = static_cast<std::uint32_t>(at - 1) / kBlock;
    if (block != static_cast<std::uint32_t>(last - 1) / kBlock) return false;
    return std::int64_t{block} < BlockCount(s.options);
}

}  // namespace

void FindBound::Clear() {
    formats_.clear();
    lastOf_ = 0;
    absent_ = nullptr;
    keptEnd_ = 0;
    keptBytes_ = 0;
    probes_ = 0;
    probing_ = false;
    probed_.reset();
    lastProbe_ = {};
}

FindBound::OfFormat& FindBound::OfAny(Detector detector, std::string_view format) {
    const auto same = [&](const OfFormat& f) {
        return f.detector == detector && (detector != nullptr || f.format == format);
    };
    if (lastOf_ < formats_.size() && same(formats_[lastOf_])) return formats_[lastOf_];
    for (std::size_t i = 0; i < formats_.size(); ++i) {
        if (same(formats_[i])) {
            lastOf_ = i;
            return formats_[i];
        }
    }
    if (detector == absent_) absent_ = nullptr;
    OfFormat& added = formats_.emplace_back();
    added.detector = detector;
    added.format = std::string(format);
    lastOf_ = formats_.size() - 1;
    return added;
}

const FindBound::OfFormat* FindBound::Find(Detector detector) const {
    if (lastOf_ < formats_.size() && formats_[lastOf_].detector == detector) return &formats_[lastOf_];
    if (detector != nullptr && detector == absent_) return nullptr;
    for (std::size_t i = 0; i < formats_.size(); ++i) {
        if (formats_[i].detector == detector) {
            lastOf_ = i;
            return &formats_[i];
        }
    }
    if (detector != nullptr) absent_ = detector;
    return nullptr;
}

std::int64_t FindBound::KeptEndHoldingOf(Detector detector, std::int64_t position) const {
    const OfFormat* f = Find(detector);
    if (!f) return 0;
    const std::int64_t last = f->kept.LastOfSpanHolding(position);
    return last == 0 ? 0 : last + 1;
}

void FindBound::DropBefore(std::int64_t position) {
    ++matchSerial_;
    for (OfFormat& f : formats_) f.kept.DropBefore(position);
}

std::optional<FindBound::Admitted> FindBound::Admit(ScanState& s, std::string_view format,
                                                    std::int64_t start, std::int64_t length,
                                                    bool byStructure, bool wholeUncut,
                                                    bool chained) {
    OfFormat& f = Of(s.MatchRow ? s.MatchRow->detector : nullptr, format);
    if (length <= 0) return Admitted{.length = length};  // the writer refuses it
    if (f.kept.LastOfSpanHolding(start) != 0) return std::nullopt;
    std::int64_t end = start + length;  // just after the find
    if (const std::int64_t next = f.kept.FirstStartAfter(start); next != 0 && next < end) end = next;
    // A find of the whole file from its first byte is the file itself, a file of that format.
    const bool wholeFile = start == 1 && length >= static_cast<std::int64_t>(s.SourceFileLength);
    if (byStructure && chained && !wholeFile && JoinsLaterWhole(s, f, start, start + length)) {
        byStructure = false;  // it holds nothing: a piece
    }
    if (!byStructure && !wholeFile && f.detector != &CheckFor_MP3) {
        const std::int64_t fileEnd = static_cast<std::int64_t>(s.SourceFileLength) + 1;
        if (const std::int64_t whole = FirstWholeStart(s, f, start, std::min(end, fileEnd))) end = whole;
    }
    const std::int64_t cut = end - start;
    const auto FL = static_cast<std::int64_t>(s.SourceFileLength);
    const std::int64_t most = kStoreTimes * FL + kStoreMore;
    // One detector's pieces take at most half of it: a flood of one leaves room for the others'
    // finds, and for its own whole ones.
    const bool whole = byStructure || (wholeUncut && cut == length);
    const bool over = keptBytes_ + cut + kFindOverhead > most ||
                      (!whole && f.keptBytes + cut + kFindOverhead > most / 2);
    return Admitted{.length = cut, .overBound = over, .holds = byStructure || !wholeFile};
}

void FindBound::Keep(const ScanState& s, std::string_view format, std::int64_t start, const Admitted& admitted,
                     bool written) {
    ++keepSerial_;
    const std::int64_t length = admitted.length;
    if (length <= 0) return;
    const std::int64_t fileEnd = static_cast<std::int64_t>(s.SourceFileLength) + 1;
    const std::int64_t end = std::min(start + length, std::max(fileEnd, start + 1));
    OfFormat& f = Of(s.MatchRow ? s.MatchRow->detector : nullptr, format);
    if (admitted.holds) {
        f.kept.Add(start, end - 1);
        keptEnd_ = std::max(keptEnd_, end);
    } else {
        keptEnd_ = std::max(keptEnd_, start + 1);  // the search goes on inside it
    }
    if (!written) return;  // it takes nothing in the store
    // A whole file that holds nothing is the file itself, not one of its detector's pieces: it
    // leaves them their half.
    if (admitted.holds) f.keptBytes += length + kFindOverhead;
    keptBytes_ += length + kFindOverhead;
}

void FindBound::GatherRows(const ScanState& s, OfFormat& f) {
    if (f.rowsGathered) return;
    for (std::size_t i = 0; i < s.SignatureTable.size(); ++i) {
        const SignatureRow* row = s.SignatureTable[i];
        if ((f.detector != nullptr ? row->detector == f.detector : row->name == f.format) &&
            f.rowCount < f.rows.size()) {
            f.tableIndex[f.rowCount] = i;
            f.rows[f.rowCount++] = row;
        }
    }
    f.rowsGathered = true;
}

bool FindBound::JoinsLaterWhole(ScanState& s, OfFormat& f, std::int64_t start, std::int64_t end) {
    GatherRows(s, f);
    const std::uint64_t dibs = s.UsedDibPositions.Version();
    OfFormat::Joined& joined = f.joined;
    // The last start before `end` is the last one after `start` too, when it lies after it or
    // none lies in what was searched.
    const bool known = joined.end == end && joined.keeps == keepSerial_ && joined.dibs == dibs &&
                       (joined.last != 0 || joined.from <= start + 1);
    if (!known) {
        joined = {.keeps = keepSerial_, .dibs = dibs, .end = end, .from = start + 1};
        const SignatureRow* lastRow = nullptr;
        for (std::size_t r = 0; r < f.rowCount; ++r) {
            const std::int64_t q = LastStart(s, f, r, std::max(start + 1, joined.last + 1), end);
            if (q != 0) joined.last = q, lastRow = f.rows[r];
        }
        if (lastRow != nullptr && Handed(s, joined.last, lastRow->pattern.size())) {
            const auto found = ProbeOnce(s, *lastRow, joined.last);
            joined.joins = found && found->whole && found->start > start &&
                           found->start + found->length == end;
        }
    }
    return joined.last > start && joined.joins;
}

std::int64_t FindBound::LastStart(ScanState& s, const OfFormat& f, std::size_t r, std::int64_t from,
                                  std::int64_t end) {
    const SignatureRow& row = *f.rows[r];
    const std::size_t size = row.pattern.size();
    if (size == 0) return 0;
    const auto first = static_cast<std::uint8_t>(row.pattern[0]);
    // Within the block the scanner holds, its list of the row's matches tells.
    const std::size_t index = f.tableIndex[r];
    const bool listed = s.BlockMatchLists != nullptr && size >= 2 &&
                        index < s.SignatureTable.size() && s.SignatureTable[index] == &row;
    std::int64_t listedFrom = 0, listedTo = 0;  // the starts the list tells of
    if (listed) {
        const std::int64_t held =
            std::min(static_cast<std::int64_t>(s.source.Block().size()),
                     static_cast<std::int64_t>(s.source.Length()) - s.BlockStart + 1);
        listedFrom = s.BlockStart;
        listedTo = s.BlockStart + held - static_cast<std::int64_t>(size) + 1;
    }
    std::int64_t to = end;  // starts in [from, to) not searched yet
    while (to > from) {
        if (listedFrom < listedTo && listedFrom < to && to <= listedTo) {
            const std::span<const std::uint32_t> matches = s.BlockMatchLists->Of(index);
            const auto low = static_cast<std::uint32_t>(std::max(from, listedFrom) - listedFrom);
            const auto high = static_cast<std::uint32_t>(to - listedFrom);
            const auto past = std::lower_bound(matches.begin(), matches.end(), high);
            if (past != matches.begin() && *(past - 1) >= low) return listedFrom + *(past - 1);
            to = std::max(from, listedFrom);
            continue;
        }
        // Byte by byte backwards over a view, down to the list's end or `from`.
        std::int64_t low = std::max(from, to - static_cast<std::int64_t>(kProbeView));
        if (listedFrom < listedTo && to > listedTo) low = std::max(low, listedTo);
        const base::ByteView view = s.BytesView(low, static_cast<std::size_t>(to - low) + size - 1);
        for (std::int64_t q = to - 1; q >= low; --q) {
            const auto i = static_cast<std::size_t>(q - low);
            if (view.size() >= i + size && view[i] == first &&
                std::equal(
                    row.pattern.begin(), row.pattern.end(),
                    view.begin() + static_cast<std::ptrdiff_t>(i),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
                return q;
            }
        }
        to = low;
    }
    return 0;
}

[[gnu::always_inline]] inline std::optional<FindBound::Probed> FindBound::ProbeOnce(
    ScanState& s, const SignatureRow& row, std::int64_t at) {
    const std::uint64_t dibs = s.UsedDibPositions.Version();
    const LastProbe& last = lastProbe_;
    const bool again = last.row == &row && last.at == at && last.match == matchSerial_ &&
                       last.keeps == keepSerial_ && last.dibs == dibs;
    const auto found = again ? last.found : Probe(s, row, at);
    lastProbe_ = {.row = &row,
                  .at = at,
                  .match = matchSerial_,
                  .keeps = keepSerial_,
                  .dibs = dibs,
                  .found = found};
    return found;
}

std::int64_t FindBound::FirstWholeStart(ScanState& s, OfFormat& f, std::int64_t start,
                                        std::int64_t end) {
    GatherRows(s, f);
    const std::array<const SignatureRow*, kMostRows>& rows = f.rows;
    const std::size_t count = f.rowCount;
    if (count == 0) return 0;
    const std::uint64_t dibs = s.UsedDibPositions.Version();
    OfFormat::Answer& answer = f.answer;
    if (answer.start == start && answer.match == matchSerial_ && answer.keeps == keepSerial_ && answer.dibs == dibs) {
        // The probes give what they gave: the same first find before a start ahead of `end`.
        if (answer.found != 0 && answer.probedAt < end) return answer.found;
        if (answer.found == 0 && end <= answer.end) return 0;
    }
    answer = {.match = matchSerial_, .keeps = keepSerial_, .dibs = dibs, .start = start, .end = end};
    std::int64_t from = start + 1;
    if (f.quietFrom <= from && from < f.quietTo) from = f.quietTo;
    const std::int64_t quietFrom = f.quietFrom <= start + 1 && start + 1 < f.quietTo ? f.quietFrom : start + 1;
    // The scanner's block, as far as the file still holds it, when its lists of matches are at hand.
    const std::int64_t held =
        s.BlockMatchLists == nullptr ? 0
                                     : std::min(static_cast<std::int64_t>(s.source.Block().size()),
                                                static_cast<std::int64_t>(s.source.Length()) - s.BlockStart + 1);
    std::int64_t at = from;
    while (at < end) {
        const std::int64_t stop = std::min<std::int64_t>(at + static_cast<std::int64_t>(kProbeView), end);
        // The first start of any row in [at, stop).
        std::int64_t first = at == s.MatchPosition + 1 ? NextUpcoming(s, f, at, stop) : 0;
        const SignatureRow* firstRow = s.MatchRow;
        if (first == 0) {
            firstRow = nullptr;
            for (std::size_t r = 0; r < count; ++r) {
                const std::int64_t q = NextStart(s, f, r, held, at, stop);
                if (q != 0 && (first == 0 || q < first)) first = q, firstRow = rows[r];
            }
        }
        if (first == 0) {
            at = stop;
            continue;
        }
        at = first + 1;  // the probe reads: the view is taken again after it
        if (!Handed(s, first, firstRow->pattern.size())) continue;
        const auto found = ProbeOnce(s, *firstRow, first);
        if (found && found->start > start && found->length > 0) {
            f.quietFrom = quietFrom;
            f.quietTo = first;
            answer.probedAt = first;
            answer.found = found->start;
            return found->start;
        }
    }
    // Probed from `from` to `end`: joined to the quiet starts before when they reach it.
    f.quietTo = from == start + 1 && f.quietFrom > end ? end : std::max(f.quietTo, end);
    f.quietFrom = quietFrom;
    return 0;
}

std::int64_t FindBound::NextUpcoming(const ScanState& s, const OfFormat& f, std::int64_t at,
                                     std::int64_t stop) {
    if (s.UpcomingMatches.empty() || s.BlockMatchLists == nullptr) return 0;
    const std::int64_t q = s.BlockStart + s.UpcomingMatches.front();
    if (q < at || q >= stop) return 0;
    bool own = false;
    for (std::size_t r = 0; r < f.rowCount; ++r) {
        if (f.rows[r] == s.MatchRow) {
            own = true;
            continue;
        }
        // None of this row's starts in [at, q], as its memo tells.
        const OfFormat::Searched& m = f.searched[r];
        if (m.to == 0 || m.from > at) return 0;
        if (m.found != 0 ? m.found < at || m.found <= q : q >= m.to) return 0;
    }
    return own ? q : 0;
}

std::int64_t FindBound::NextStart(ScanState& s, OfFormat& f, std::size_t r, std::int64_t held, std::int64_t at,
                                  std::int64_t stop) {
    OfFormat::Searched& memo = f.searched[r];
    std::int64_t resume = at;
    if (memo.to != 0 && memo.from <= at) {
        if (memo.found >= at) return memo.found < stop ? memo.found : 0;
        if (memo.found == 0) {
            if (stop <= memo.to) return 0;
            resume = std::max(at, memo.to);  // none before what was searched
        }
    }
    const SignatureRow& row = *f.rows[r];
    const std::size_t size = row.pattern.size();
    std::int64_t q = 0;
    // Within the block the scanner holds, its list of the row's matches tells (a pattern of one
    // byte has none).
    const std::size_t index = f.tableIndex[r];
    // What the memo tells of: the list is read up to the held bytes' end, past `stop` (as cheap),
    // so that a row that does not come is not searched again for each start a little further on.
    std::int64_t told = stop;
    if (held > 0 && size >= 2 && index < s.SignatureTable.size() && s.SignatureTable[index] == &row) {
        const ListedStart listed = FirstListedStart(s.BlockMatchLists->Of(index), s.BlockStart, held, size, resume,
                                                    std::max(stop, s.BlockStart + held), f.listed[r]);
        q = listed.found;
        if (q == 0) {
            resume = listed.searchFrom;
            told = std::max(stop, resume);
        }
    }
    if (q == 0 && resume < stop) {
        const base::ByteView view = s.BytesView(resume, static_cast<std::size_t>(stop - resume) + size - 1);
        const std::size_t k = InStr(view, row.pattern);
        if (k != 0) q = resume + static_cast<std::int64_t>(k) - 1;
    }
    memo = {.from = at, .to = told, .found = q};
    return q != 0 && q < stop ? q : 0;
}

std::optional<FindBound::Probed> FindBound::Probe(ScanState& s, const SignatureRow& row,
                                                  std::int64_t at) {
    // What a detector may change in the scan state, kept to be put back.
    const std::int64_t match = s.MatchPosition;
    const std::int64_t cursor = s.SearchCursor;
    // The name is mostly the probed row's already (a start of the match's own row): then it is
    // only put back if the detector changed it.
    const bool renamed = !SameName(s.CurrentFormatName, row.name);
    std::string name;
    if (renamed) name = std::move(s.CurrentFormatName);
    const std::span<const std::uint32_t> upcoming = s.UpcomingMatches;
    const SignatureRow* matchRow = s.MatchRow;
    const IconDirRecord iconDir = s.IconDir;
    const IconDirEntryRecord iconDirEntry = s.IconDirEntry;
    const BitmapFileHeaderRecord bitmapFileHeader = s.BitmapFileHeader;
    const int synthIconMode = s.SynthIconMode;
    const int rawDibMode = s.RawDibMode;
    const bool gifTrailerMissing = s.GifTrailerMissing;
    const bool lastExtract = s.LastExtractResult;
    const bool notSaved = s.FindNotSaved;
    const std::int64_t toldAt = s.ToldTooLargeAt;
    const Format toldFormat = s.ToldTooLargeFormat;
    const std::int64_t keptEnd = keptEnd_;

    probing_ = true;
    probed_.reset();
    ++probes_;
    s.UsedDibPositions.Freeze(true);
    s.MatchPosition = at;
    s.SearchCursor = at - s.BlockStart + 1;
    if (renamed) s.CurrentFormatName.assign(row.name);
    s.UpcomingMatches = {};
    s.MatchRow = &row;
    row.detector(s);
    const auto found = probed_;
    probing_ = false;
    probed_.reset();
    s.UsedDibPositions.Freeze(false);

    s.MatchPosition = match;
    s.SearchCursor = cursor;
    if (renamed) {
        s.CurrentFormatName = std::move(name);
    } else if (!SameName(s.CurrentFormatName, row.name)) {
        s.CurrentFormatName.assign(row.name);
    }
    s.UpcomingMatches = upcoming;
    s.MatchRow = matchRow;
    s.IconDir = iconDir;
    s.IconDirEntry = iconDirEntry;
    s.BitmapFileHeader = bitmapFileHeader;
    s.SynthIconMode = synthIconMode;
    s.RawDibMode = rawDibMode;
    s.GifTrailerMissing = gifTrailerMissing;
    s.LastExtractResult = lastExtract;
    s.FindNotSaved = notSaved;
    s.ToldTooLargeAt = toldAt;
    s.ToldTooLargeFormat = toldFormat;
    keptEnd_ = keptEnd;
    return found;
}

}  // namespace scan
