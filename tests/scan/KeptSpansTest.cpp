// The kept spans against a plain model (every span by its first position, asked by walking them
// all), over seeded random adds in and out of order, overwrites, questions and drops.

#include "scan/KeptSpans.h"

#include <cstdint>
#include <map>
#include <random>

#include <gtest/gtest.h>

namespace scan {
namespace {

struct Model {
    std::map<std::int64_t, std::int64_t> spans;  // first -> last

    std::int64_t LastOfSpanHolding(std::int64_t p) const {
        std::int64_t answer = 0;
        for (const auto& [first, last] : spans) {
            if (first <= p) answer = last >= p ? last : 0;
        }
        return answer;
    }
    std::int64_t FirstStartAfter(std::int64_t p) const {
        for (const auto& [first, last] : spans) {
            if (first > p) return first;
        }
        return 0;
    }
    void DropBefore(std::int64_t p) {
        std::erase_if(spans, [p](const auto& span) { return span.first < p && span.second < p; });
    }
};

TEST(KeptSpansTest, AnswersAsThePlainModel) {
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(seed);
        // Few positions, so that spans start at the same place, nest and are asked at their edges.
        const std::int64_t most = seed % 3 == 0 ? 40 : 400;
        std::uniform_int_distribution<std::int64_t> position(1, most);
        std::uniform_int_distribution<std::int64_t> length(0, seed % 2 == 0 ? 8 : 60);
        std::uniform_int_distribution<int> kind(0, 99);
        KeptSpans kept;
        Model model;
        std::int64_t next = 1;  // where finds kept left to right go on
        for (int step = 0; step < 3000; ++step) {
            const int k = kind(rng);
            if (k < 25) {  // the next find, after the last
                const std::int64_t first = next + length(rng) / 4;
                const std::int64_t last = first + length(rng);
                kept.Add(first, last);
                model.spans[first] = last;
                next = last + 1;
            } else if (k < 35) {  // anywhere, over one kept before or between two
                const std::int64_t first = position(rng);
                const std::int64_t last = first + length(rng);
                kept.Add(first, last);
                model.spans[first] = last;
            } else if (k < 60) {
                const std::int64_t p = kind(rng) < 50 ? position(rng) : next - length(rng) / 2;
                ASSERT_EQ(kept.LastOfSpanHolding(p), model.LastOfSpanHolding(p)) << "seed " << seed << " step " << step;
            } else if (k < 85) {
                const std::int64_t p = kind(rng) < 50 ? position(rng) : next - length(rng) / 2;
                ASSERT_EQ(kept.FirstStartAfter(p), model.FirstStartAfter(p)) << "seed " << seed << " step " << step;
            } else if (k < 95) {
                const std::int64_t p = position(rng);
                kept.DropBefore(p);
                model.DropBefore(p);
            } else if (k < 96) {
                kept.Clear();
                model.spans.clear();
                next = 1;
            } else {  // every position asked once
                for (std::int64_t p = 0; p <= next + 2; ++p) {
                    ASSERT_EQ(kept.LastOfSpanHolding(p), model.LastOfSpanHolding(p)) << "seed " << seed;
                    ASSERT_EQ(kept.FirstStartAfter(p), model.FirstStartAfter(p)) << "seed " << seed;
                }
            }
        }
    }
}

}  // namespace
}  // namespace scan
