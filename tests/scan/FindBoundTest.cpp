// The kept finds of the find bound against a plain model (every detector's kept spans, asked by
// walking them all), over seeded runs of finds admitted and kept for a few detectors, questions
// of where a match inside them goes on (for detectors that kept finds and for ones that never
// did, asked before and after their first find), drops and new files; and where a find measured
// by no structure is cut (the first start within it of its detector's rows whose probe gives a
// find), and whether one measured whole by a chain of blocks is a piece, against a plain search
// of the file's bytes.

#include "scan/FindBound.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "scan/BlockSearch.h"
#include "scan/HeadlessHost.h"
#include "scan/ScanState.h"
#include "scan/SignatureTable.h"
#include "scan/Store.h"

namespace scan {
namespace {

template <int N>
bool Fake(ScanState&) noexcept {
    return N == 99;
}

constexpr Detector kDetectors[] = {&Fake<0>, &Fake<1>, &Fake<2>, &Fake<3>, &Fake<4>, &Fake<5>};

struct Model {
    std::map<Detector, std::map<std::int64_t, std::int64_t>> kept;  // first -> last

    std::int64_t LastHolding(Detector d, std::int64_t p) const {
        const auto it = kept.find(d);
        if (it == kept.end()) return 0;
        for (const auto& [first, last] : it->second) {
            if (first <= p && p <= last) return last;
        }
        return 0;
    }
    std::int64_t FirstAfter(Detector d, std::int64_t p) const {
        const auto it = kept.find(d);
        if (it == kept.end()) return 0;
        for (const auto& [first, last] : it->second) {
            if (first > p) return first;
        }
        return 0;
    }
};

TEST(FindBoundTest, KeptFindsAnswerAsThePlainModel) {
    testing_support::TempDir dir;
    HeadlessHost host;
    Store store(dir.File("app"));
    ScanState s(host, store);
    s.SourceFileLength = 3000;
    const std::int64_t fileEnd = 3001;
    SignatureRow rows[std::size(kDetectors)];
    for (std::size_t d = 0; d < std::size(kDetectors); ++d) {
        rows[d] = {.name = "PNG", .pattern = "ab", .code = 0, .detector = kDetectors[d], .chosenBy = 0};
    }
    FindBound& bound = s.source.bound;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        const auto pick = [&](std::int64_t low, std::int64_t high) {
            return std::uniform_int_distribution<std::int64_t>(low, high)(rng);
        };
        bound.Clear();
        Model model;
        // The last two detectors keep nothing: they are only asked about.
        const auto keeping = static_cast<std::int64_t>(std::size(kDetectors)) - 3;
        for (int step = 0; step < 2000; ++step) {
            const std::int64_t kind = pick(0, 99);
            if (kind < 40) {  // a find of one detector
                const SignatureRow& row = rows[pick(0, keeping)];
                s.MatchRow = &row;
                const std::int64_t start = pick(1, 3100);
                const std::int64_t length = pick(1, seed % 2 == 0 ? 30 : 400);
                const auto admitted = bound.Admit(s, "PNG", start, length, true);
                ASSERT_EQ(admitted.has_value(), model.LastHolding(row.detector, start) == 0) << "seed " << seed;
                if (!admitted) continue;
                std::int64_t end = start + length;
                const std::int64_t next = model.FirstAfter(row.detector, start);
                if (next != 0 && next < end) end = next;
                ASSERT_EQ(admitted->length, end - start) << "seed " << seed;
                bound.Keep(s, "PNG", start, *admitted, pick(0, 1) == 0);
                model.kept[row.detector][start] = std::min(end, std::max(fileEnd, start + 1)) - 1;
            } else if (kind < 95) {  // a match: inside a kept find of its detector?
                const Detector d = kDetectors[pick(0, static_cast<std::int64_t>(std::size(kDetectors)) - 1)];
                const std::int64_t p = pick(1, 3100);
                const std::int64_t last = model.LastHolding(d, p);
                ASSERT_EQ(bound.KeptEndHolding(d, p), last == 0 ? 0 : last + 1) << "seed " << seed << " at " << p;
            } else if (kind < 99) {  // the next block: finds that ended before it are let go
                const std::int64_t p = pick(1, 3100);
                bound.DropBefore(p);
                for (auto& [d, spans] : model.kept) {
                    std::erase_if(spans, [p](const auto& span) { return span.second < p; });
                }
            } else {  // another file
                bound.Clear();
                model.kept.clear();
            }
        }
    }
    s.MatchRow = nullptr;
}

// What a probed start gives: a find at the start plus `shift`, of `length` bytes (none when 0).
// `whole`: measured whole by a chain of blocks.
struct Given {
    std::int64_t shift = 0;
    std::int64_t length = 0;
    bool whole = false;
};
std::map<std::int64_t, Given> gGiven;

template <int N>
bool Probed(ScanState& s) noexcept {
    const auto it = gGiven.find(s.MatchPosition);
    if (it == gGiven.end()) return false;
    const std::int64_t start = s.MatchPosition + it->second.shift;
    return it->second.whole ? s.ExtractWholeByChain(start, s.CurrentFormatName, it->second.length)
                            : s.Extract(start, s.CurrentFormatName, it->second.length);
}

// Writes `bytes` to a file and opens it in `s` as the scanner does. The block it holds is the
// whole file or a part of it, with its lists of matches or (one seed in five) without them.
template <typename Pick>
void OpenSeeded(ScanState& s, const testing_support::TempDir& dir, const std::string& bytes,
                std::uint32_t seed, Pick& pick, BlockMatches& matches) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    const std::string path = dir.File("f" + std::to_string(seed));
    testing_support::WriteFile(path, bytes);
    s.source.bound.Clear();
    ASSERT_TRUE(s.source.Open(path));
    s.SourceFileLength = bytes.size();
    const std::int64_t blockStart = seed % 4 == 1 ? 1 : pick(1, size);
    const auto count = static_cast<std::size_t>(seed % 4 == 2 ? size - blockStart + 1
                                                              : pick(1, size - blockStart + 1));
    ASSERT_TRUE(s.source.LoadBlock(static_cast<std::uint64_t>(blockStart), count));
    s.BlockStart = blockStart;
    matches.Find(s.source.Block(), s.SignatureTable);
    s.BlockMatchLists = seed % 5 == 0 ? nullptr : &matches;
}

// True when `row`'s pattern lies whole in `bytes` at the 1-based `q`.
bool StartsAt(const std::string& bytes, const SignatureRow& row, std::int64_t q) {
    return q >= 1 &&
           q + static_cast<std::int64_t>(row.pattern.size()) - 1 <=
               static_cast<std::int64_t>(bytes.size()) &&
           bytes.compare(static_cast<std::size_t>(q - 1), row.pattern.size(), row.pattern) == 0;
}

// The plain cut of a piece from `start`: at the first start of the rows of `row`'s detector in
// (start, end) whose probe gives a find of some bytes, where that find starts; at `end` when none.
std::int64_t PlainPieceEnd(const std::string& bytes, std::span<const SignatureRow> rows,
                           const SignatureRow& row, std::int64_t start, std::int64_t end) {
    for (std::int64_t q = start + 1; q < std::min(end, static_cast<std::int64_t>(bytes.size()) + 1);
         ++q) {
        for (const SignatureRow& other : rows) {
            if (other.detector != row.detector || !StartsAt(bytes, other, q)) continue;
            const auto it = gGiven.find(q);
            if (it != gGiven.end() && it->second.length > 0) return q + it->second.shift;
        }
    }
    return end;
}

// Asks `ask(row, at)` of starts in rising order (as the scanner hands them), a few times in the
// same match, as a detector that tries another length does; then of starts at random. Where `at`
// is a match of `row` in the block's lists (`rows` in the order of the signature table), the
// row's matches after it are handed with it, as the scanner hands them.
template <typename Pick, typename Ask>
void AskInTurn(ScanState& s, std::span<const SignatureRow> rows, std::int64_t size, Pick& pick,
               Ask ask) {
    std::int64_t at = 0;
    for (int step = 0; step < 600 && !::testing::Test::HasFatalFailure(); ++step) {
        at = step < 400 ? at + pick(1, 8) : pick(1, size);
        if (at > size) at = pick(1, size);
        const SignatureRow& row =
            rows[static_cast<std::size_t>(pick(0, static_cast<std::int64_t>(rows.size()) - 1))];
        s.MatchRow = &row;
        s.MatchPosition = at;
        s.UpcomingMatches = {};
        if (s.BlockMatchLists != nullptr && at >= s.BlockStart) {
            const std::span<const std::uint32_t> listed =
                s.BlockMatchLists->Of(static_cast<std::size_t>(&row - rows.data()));
            const auto it = std::lower_bound(listed.begin(), listed.end(), at - s.BlockStart);
            if (it != listed.end() && *it == at - s.BlockStart) {
                s.UpcomingMatches =
                    listed.subspan(static_cast<std::size_t>(it - listed.begin()) + 1);
            }
        }
        s.CurrentFormatName = std::string(row.name);
        s.source.bound.BeginMatch();
        for (std::int64_t again = pick(1, 3); again > 0; --again) ask(row, at);
    }
    s.UpcomingMatches = {};
}

TEST(FindBoundTest, PiecesAreCutAtTheFirstStartWhoseProbeGivesAFindAsThePlainSearchSays) {
    testing_support::TempDir dir;
    HeadlessHost host;
    Store store(dir.File("app"));
    ScanState s(host, store);
    // Two rows of one detector (one that never comes in some files), one of another detector,
    // and a row of one byte (no list of matches).
    const SignatureRow rows[] = {
        {.name = "GIF", .pattern = "aba", .code = 0, .detector = &Probed<0>, .chosenBy = 0},
        {.name = "GIF", .pattern = "cab", .code = 0, .detector = &Probed<0>, .chosenBy = 0},
        {.name = "PNG", .pattern = "bb", .code = 0, .detector = &Probed<1>, .chosenBy = 0},
        {.name = "TGA", .pattern = "c", .code = 0, .detector = &Probed<2>, .chosenBy = 0},
    };
    s.SignatureTable = {&rows[0], &rows[1], &rows[2], &rows[3]};
    FindBound& bound = s.source.bound;
    BlockMatches matches;
    for (std::uint32_t seed = 1; seed <= 80; ++seed) {
        std::mt19937 rng(seed);
        const auto pick = [&](std::int64_t low, std::int64_t high) {
            return std::uniform_int_distribution<std::int64_t>(low, high)(rng);
        };
        const auto size = pick(200, 3000);
        const std::string letters = seed % 3 == 0 ? "ab" : "abc";
        std::string bytes;
        for (std::int64_t i = 0; i < size; ++i) bytes += letters[static_cast<std::size_t>(pick(0, static_cast<std::int64_t>(letters.size()) - 1))];
        OpenSeeded(s, dir, bytes, seed, pick, matches);
        if (::testing::Test::HasFatalFailure()) return;
        gGiven.clear();
        for (std::int64_t p = 1; p <= size; ++p) {
            if (pick(0, 99) < (seed % 2 == 0 ? 70 : 15)) {
                gGiven[p] = {.shift = pick(0, 3) == 0 ? 2 : 0, .length = pick(0, 5) == 0 ? 0 : pick(1, 60)};
            }
        }
        // The plain answer: the find's length, cut at the first start of its detector's rows in
        // (start, end) whose probe gives a find of some bytes.
        const auto plainCut = [&](const SignatureRow& row, std::int64_t start,
                                  std::int64_t length) {
            if (start == 1 && length >= size) return length;  // the file itself
            return PlainPieceEnd(bytes, rows, row, start, start + length) - start;
        };
        AskInTurn(s, rows, size, pick, [&](const SignatureRow& row, std::int64_t at) {
            const std::int64_t length = pick(1, pick(0, 3) == 0 ? 400 : 40);
            const auto admitted = bound.Admit(s, row.name, at, length, false);
            ASSERT_TRUE(admitted.has_value());
            ASSERT_EQ(admitted->length, plainCut(row, at, length))
                << "seed " << seed << " start " << at << " length " << length;
        });
        s.source.Close();
    }
    s.MatchRow = nullptr;
    s.BlockMatchLists = nullptr;
    s.SourceFileLength = 0;
}

// A find measured whole by a chain of blocks is a piece, cut as pieces are, when the last start
// of its detector's rows within it gives a find measured whole that ends where it ends; else it
// is left whole.
TEST(FindBoundTest,
     AChainedWholeFindIsAPieceWhenItsLastStartsWholeFindEndsWithItAsThePlainSearchSays) {
    testing_support::TempDir dir;
    HeadlessHost host;
    Store store(dir.File("app"));
    ScanState s(host, store);
    const SignatureRow rows[] = {
        {.name = "GIF", .pattern = "aba", .code = 0, .detector = &Probed<3>, .chosenBy = 0},
        {.name = "GIF", .pattern = "cab", .code = 0, .detector = &Probed<3>, .chosenBy = 0},
        {.name = "PNG", .pattern = "bb", .code = 0, .detector = &Probed<4>, .chosenBy = 0},
    };
    s.SignatureTable = {&rows[0], &rows[1], &rows[2]};
    FindBound& bound = s.source.bound;
    BlockMatches matches;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        const auto pick = [&](std::int64_t low, std::int64_t high) {
            return std::uniform_int_distribution<std::int64_t>(low, high)(rng);
        };
        const auto size = pick(200, 3000);
        std::string bytes;
        for (std::int64_t i = 0; i < size; ++i) bytes += "abc"[pick(0, 2)];
        OpenSeeded(s, dir, bytes, seed, pick, matches);
        if (::testing::Test::HasFatalFailure()) return;
        // A few places where chains end, some past the file's end; most whole finds end at one.
        std::vector<std::int64_t> ends;
        for (int n = static_cast<int>(pick(1, 4)); n > 0; --n) ends.push_back(pick(2, size + 20));
        const auto endFrom = [&](std::int64_t from) {
            const std::int64_t e =
                ends[static_cast<std::size_t>(pick(0, static_cast<std::int64_t>(ends.size()) - 1))];
            return e > from && pick(0, 4) != 0 ? e - from : pick(0, 3) == 0 ? 0 : pick(1, 60);
        };
        gGiven.clear();
        for (std::int64_t p = 1; p <= size; ++p) {
            if (pick(0, 99) < (seed % 2 == 0 ? 60 : 20)) {
                const std::int64_t shift = pick(0, 5) == 0 ? 2 : 0;
                gGiven[p] = {
                    .shift = shift, .length = endFrom(p + shift), .whole = pick(0, 2) != 0};
            }
        }
        const auto ofDetector = [&](const SignatureRow& row, std::int64_t q) {
            return std::any_of(std::begin(rows), std::end(rows), [&](const SignatureRow& other) {
                return other.detector == row.detector && StartsAt(bytes, other, q);
            });
        };
        // The plain answer, from the rule's words.
        const auto plain = [&](const SignatureRow& row, std::int64_t start, std::int64_t length) {
            if (start == 1 && length >= size) return length;  // the file itself
            const std::int64_t end = start + length;
            std::int64_t last = 0;
            for (std::int64_t q = start + 1; q < end; ++q) {
                if (ofDetector(row, q)) last = q;
            }
            const auto it = last != 0 ? gGiven.find(last) : gGiven.end();
            const bool joins = it != gGiven.end() && it->second.whole &&
                               last + it->second.shift > start &&
                               last + it->second.shift + it->second.length == end;
            return joins ? PlainPieceEnd(bytes, rows, row, start, end) - start
                         : length;  // else whole
        };
        AskInTurn(s, rows, size, pick, [&](const SignatureRow& row, std::int64_t at) {
            std::int64_t length = endFrom(at);
            if (length == 0) length = pick(1, 400);
            const auto admitted = bound.Admit(s, row.name, at, length, true, false, true);
            ASSERT_TRUE(admitted.has_value());
            ASSERT_EQ(admitted->length, plain(row, at, length))
                << "seed " << seed << " start " << at << " length " << length;
        });
        s.source.Close();
    }
    s.MatchRow = nullptr;
    s.BlockMatchLists = nullptr;
    s.SourceFileLength = 0;
}

}  // namespace
}  // namespace scan
