// The kept finds of the find bound against a plain model (every detector's kept spans, asked by
// walking them all), over seeded runs of finds admitted and kept for a few detectors, questions
// of where a match inside them goes on (for detectors that kept finds and for ones that never
// did, asked before and after their first find), drops and new files.

#include "scan/FindBound.h"

#include <cstdint>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "TempDir.h"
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

}  // namespace
}  // namespace scan
