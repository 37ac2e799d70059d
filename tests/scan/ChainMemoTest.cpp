// The remembered chain walk against a plain walk from the start of each chain, over seeded
// random chains that merge, end, run past the limit or break off; and its cost in steps. The
// table of links against a sorted map.

#include "scan/ChainMemo.h"

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "scan/detectors/ShortChain.h"

namespace scan {
namespace {

// Links 1..n-1 of a made-up file: next[i] is the link after i, 0 where a chain ends.
struct Chains {
    std::vector<std::int64_t> next;

    std::int64_t Next(std::int64_t at) const {
        return at < static_cast<std::int64_t>(next.size()) ? next[static_cast<std::size_t>(at)] : 0;
    }
    std::int64_t End(std::int64_t from) const {
        while (Next(from) != 0) from = Next(from);
        return from;
    }
    // The model: step from `from` until past `limit` or the end.
    std::int64_t FirstPast(std::int64_t from, std::int64_t limit) const {
        for (std::int64_t at = from; at != 0; at = Next(at)) {
            if (at > limit) return at;
        }
        return 0;
    }
};

// Short and long steps, so that chains cross, join and jump far past the limit.
Chains MakeChains(std::mt19937& rng, int n) {
    Chains c;
    c.next.assign(static_cast<std::size_t>(n), 0);
    std::uniform_int_distribution<int> kind(0, 99);
    for (int i = 1; i < n; ++i) {
        const int k = kind(rng);
        std::int64_t step = 0;
        if (k < 5) step = 0;  // ends here
        else if (k < 60) step = 1 + static_cast<int>(rng() % 4);
        else if (k < 95) step = 1 + static_cast<int>(rng() % 40);
        else step = 1 + static_cast<int>(rng() % (4 * static_cast<unsigned>(n)));
        c.next[static_cast<std::size_t>(i)] = step == 0 ? 0 : i + step;
    }
    return c;
}

TEST(ChainMemo, FindsTheFirstLinkPastTheLimitAsAPlainWalkDoes) {
    for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
        std::mt19937 rng(seed);
        const int n = 20 + static_cast<int>(rng() % 3000);
        const Chains chains = MakeChains(rng, n);
        ChainMemo memo;
        std::int64_t from = 1;
        const std::int64_t window = 1 + static_cast<std::int64_t>(rng() % 2000);
        for (int q = 0; q < 60; ++q) {
            // Mostly rising walks, as the scan asks; now and then one from further back.
            if (rng() % 20 == 0) from = 1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(n));
            else from += static_cast<std::int64_t>(rng() % 40);
            const std::int64_t limit = from + window;
            const auto next = [&chains](std::int64_t at) { return chains.Next(at); };
            ASSERT_EQ(memo.FirstPast(from, limit, next), chains.FirstPast(from, limit))
                << "seed " << seed << ", walk " << q << " from " << from << " to " << limit;
        }
    }
}

TEST(ChainEnds, FindsTheChainsEndAsAPlainWalkDoes) {
    for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
        std::mt19937 rng(seed);
        const int n = 20 + static_cast<int>(rng() % 3000);
        const Chains chains = MakeChains(rng, n);
        ChainEnds ends;
        std::int64_t from = 1;
        for (int q = 0; q < 60; ++q) {
            if (rng() % 20 == 0) from = 1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(n));
            else from += static_cast<std::int64_t>(rng() % 40);
            const auto next = [&chains](std::int64_t at) { return chains.Next(at); };
            // Links past a walk's own limit are remembered coarsely, at any limit.
            const std::int64_t coarseFrom = from + static_cast<std::int64_t>(rng() % 200);
            ASSERT_EQ(ends.EndOf(from, next, 1 + q / 4, coarseFrom), chains.End(from))
                << "seed " << seed << ", walk " << q << " from " << from;
        }
    }
}

// A detector's walk: a few links by hand, then the memo from the link the hand reached. It ends
// where a plain walk ends; by hand when the chain ends within kShortChain links, and the hand
// reaches the link that many steps on when it goes on.
TEST(ShortChain, WalkedByHandThenByTheMemoEndsAsAPlainWalkDoes) {
    for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
        std::mt19937 rng(seed);
        const int n = 20 + static_cast<int>(rng() % 3000);
        const Chains chains = MakeChains(rng, n);
        ChainEnds ends;
        std::int64_t from = 1;
        for (int q = 0; q < 60; ++q) {
            if (rng() % 20 == 0) from = 1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(n));
            else from += static_cast<std::int64_t>(rng() % 40);
            const auto next = [&chains](std::int64_t at) { return chains.Next(at); };
            std::int64_t ahead = from;  // the link kShortChain steps on, or the chain's end before
            int steps = 0;
            for (; steps < kShortChain && chains.Next(ahead) != 0; ++steps) ahead = chains.Next(ahead);
            const ShortWalk byHand = WalkShortChain(from, next);
            ASSERT_EQ(byHand.end, steps < kShortChain ? ahead : 0) << "seed " << seed << ", walk " << q;
            ASSERT_EQ(byHand.reached, ahead) << "seed " << seed << ", walk " << q;
            const std::int64_t end =
                byHand.end != 0 ? byHand.end : ends.EndOrWalk(byHand.reached, next, from, from + 100, [] {});
            ASSERT_EQ(end, chains.End(from)) << "seed " << seed << ", walk " << q << " from " << from;
        }
    }
}

// Many walks, each from its own start, that join one long chain before the limit: each link of
// the chain is stepped on about once, not once for every walk, which steps on at most two cells'
// links again (where it joins, and before its limit).
TEST(ChainMemo, WalksThatJoinOneChainStepOnEachLinkAboutOnce) {
    constexpr std::int64_t kStarts = 20000;
    constexpr std::int64_t kChain = 60000;
    // Starts 1..kStarts each lead to the chain's first link; the chain runs on to its end.
    const std::int64_t first = kStarts + 1;
    const auto next = [&](std::int64_t at) -> std::int64_t {
        if (at <= kStarts) return first;
        return at < first + kChain ? at + 1 : 0;
    };
    for (const std::int64_t window : {std::int64_t{kStarts + kChain + 10}, std::int64_t{kStarts + kChain / 2}}) {
        ChainMemo memo;
        for (std::int64_t start = 1; start <= kStarts; ++start) memo.FirstPast(start, start + window, next);
        EXPECT_LT(memo.Moves(), kChain + kStarts * 2 * (ChainMemo::kCell + 4)) << "window " << window;
    }
    ChainEnds ends;
    for (std::int64_t start = 1; start <= kStarts; ++start) ends.EndOf(start, next, start);
    EXPECT_LT(ends.Moves(), kChain + kStarts * 2 * (ChainMemo::kCell + 4));
}

// Walks from starts that join one long chain, each followed by a walk asked far ahead of it (as
// the look-ahead of later finds asks): the floor falls at every other walk, and each link of the
// chain is still stepped on about once.
TEST(ChainEnds, WalksAskedAheadAndBehindInTurnStepOnEachLinkAboutOnce) {
    constexpr std::int64_t kStarts = 200;
    constexpr std::int64_t kChain = 300000;  // far more links remembered than are let go at once
    const std::int64_t first = kStarts + 1;
    const std::int64_t ahead = first + kChain + 10;  // a link past the chain, where its own ends
    const auto next = [&](std::int64_t at) -> std::int64_t {
        if (at <= kStarts) return first;
        return at < first + kChain ? at + 1 : 0;
    };
    ChainEnds ends;
    for (std::int64_t start = 1; start <= kStarts; ++start) {
        ASSERT_EQ(ends.EndOf(start, next, start), first + kChain);
        ASSERT_EQ(ends.EndOf(ahead, next, ahead), ahead);
    }
    EXPECT_LT(ends.Moves(), kChain + kStarts * 2 * (ChainMemo::kCell + 4));
}

// A walk from each link of one chain in turn, as the starts of a flood a link apart ask: each
// begins on the path of the last walk that stepped, so the links are stepped on about once in
// all, not half a cell's for each walk.
TEST(ChainEnds, WalksFromEachLinkOfAChainInTurnStepOnEachLinkAboutOnce) {
    constexpr std::int64_t kLinks = 100000;
    const auto next = [](std::int64_t at) -> std::int64_t { return at < kLinks ? at + 1 : 0; };
    ChainEnds ends;
    for (std::int64_t start = 1; start <= kLinks; ++start) {
        ASSERT_EQ(ends.EndOf(start, next, start), kLinks) << "from " << start;
    }
    EXPECT_LT(ends.Moves(), 3 * kLinks);
    // Another file's chain through the same places: nothing of the last walk is taken for it.
    ends.Clear();
    const auto shorter = [](std::int64_t at) -> std::int64_t {
        return at < kLinks - 5 ? at + 1 : 0;
    };
    EXPECT_EQ(ends.EndOf(kLinks - 10, shorter, kLinks - 10), kLinks - 5);
}

// One walk along a chain of ten million small links remembers one link a cell before its
// coarse limit and one a coarse cell after it.
TEST(ChainEnds, RemembersFewLinksPastItsCoarseLimit) {
    constexpr std::int64_t kLinks = 10000000;
    constexpr std::int64_t kFine = 100000;
    const auto next = [](std::int64_t at) -> std::int64_t { return at < kLinks ? at + 1 : 0; };
    ChainEnds ends;
    EXPECT_EQ(ends.EndOf(1, next, 1, kFine), kLinks);
    EXPECT_LE(ends.Remembered(), static_cast<std::size_t>(kFine / ChainMemo::kCell +
                                                          kLinks / ChainMemo::kCoarseCell + 2));
}

// Links added, set again and let go below a floor, as a sorted map holds them: keys close
// together (runs of slots taken one after another) and far apart, the table grown and rebuilt.
// A link is remembered when a multiple of the cell lies after it, up to the link that follows it
// (or when the chain ends or turns back there), for file positions near and far, on both cells.
TEST(ChainWalk, RemembersALinkWhenAMultipleOfItsCellFollowsIt) {
    std::mt19937_64 rng(7);
    for (const std::int64_t cell : {ChainWalk::kCell, ChainWalk::kCoarseCell}) {
        for (int i = 0; i < 20000; ++i) {
            const std::int64_t link = i < 10000 ? static_cast<std::int64_t>(rng() % (8 * cell))
                                                : static_cast<std::int64_t>(rng() >> 24);
            const std::int64_t following = link - 2 + static_cast<std::int64_t>(rng() % (3 * cell));
            const bool expected = following <= link || following / cell * cell > link;
            ASSERT_EQ(ChainWalk::Remembers(link, following, cell), expected) << link << " " << following << " " << cell;
        }
    }
}

TEST(LinkTable, HoldsWhatASortedMapHolds) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        LinkTable table;
        std::map<std::int64_t, std::int64_t> model;
        std::int64_t floor = 0;
        std::uniform_int_distribution<int> op(0, 999);
        for (int step = 0; step < 60000; ++step) {
            const int o = op(rng);
            const std::int64_t spread = o % 2 == 0 ? 64 : 1 << 20;
            const std::int64_t key = floor + std::uniform_int_distribution<std::int64_t>(0, spread)(rng);
            const std::int64_t value = std::uniform_int_distribution<std::int64_t>(0, 1 << 30)(rng);
            if (o < 600) {
                const auto [to, added] = table.TryEmplace(key, value);
                const auto [kept, modelAdded] = model.try_emplace(key, value);
                ASSERT_EQ(added, modelAdded) << "seed " << seed << " step " << step;
                ASSERT_EQ(*to, kept->second) << "seed " << seed << " step " << step;
            } else if (o < 990) {
                table.Set(key, value);
                model[key] = value;
            } else if (o < 998) {
                floor += std::uniform_int_distribution<std::int64_t>(0, 1 << 19)(rng);
                table.EraseBefore(floor, std::uniform_int_distribution<std::size_t>(0, 2048)(rng));
                std::erase_if(model, [floor](const auto& link) { return link.first < floor; });
            } else {
                table.Clear();
                model.clear();
            }
            ASSERT_EQ(table.Size(), model.size()) << "seed " << seed << " step " << step;
        }
        // Every key the model holds, with its value; none it let go.
        for (const auto& [key, value] : model) {
            const auto [to, added] = table.TryEmplace(key, value + 1);
            EXPECT_FALSE(added);
            EXPECT_EQ(*to, value);
        }
        EXPECT_EQ(table.Size(), model.size());
        EXPECT_TRUE(table.TryEmplace(floor - 1, 7).second || floor == 0);
    }
}

}  // namespace
}  // namespace scan
