#pragma once
// What walks along a chain of a file's structures (chunks, blocks: each link found from the bytes
// at the one before, always further on) learnt of it, so that many walks that join one chain
// step along its links once. The last link of a chain before each multiple of kCell is
// remembered, with a later link of its chain (or the chain's end) to go on from: the same links
// whichever walk steps on them, so a walk that joins a known chain meets one within kCell and
// jumps from there, and a chain of small links costs one remembered link every kCell. Held per
// file, emptied when a file is opened or closed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace scan {

class ChainMemo {
public:
    // The first link of the chain from `from` that lies past `limit`; 0 when the chain ends at or
    // before `limit`. `next(link)` gives the link after `link`, or 0 when the chain ends there.
    // Walks are asked with `from` and `limit` that never fall: one that does starts afresh.
    template <class Next>
    std::int64_t FirstPast(std::int64_t from, std::int64_t limit, Next next);
    void Clear();

    static constexpr std::int64_t kCell = 256;
    static constexpr std::int64_t kCoarseCell = 65536;
    // True for a link remembered: the last of its chain before a multiple of `cell`.
    static bool Remembers(std::int64_t link, std::int64_t following, std::int64_t cell = kCell) {
        return following <= link || link / cell != following / cell;
    }
    // Links stepped on and jumps taken since the memo was made: the cost of its walks.
    std::int64_t Moves() const { return moves_; }

private:
    static constexpr std::int64_t kEnds = 0;  // a jump to here: the chain ends before the limit
    void Forget(std::int64_t from, std::int64_t limit);
    void Shorten();

    std::unordered_map<std::int64_t, std::int64_t> jump_;  // link -> a later link, or kEnds
    std::vector<std::int64_t> path_;                       // remembered links of the walk now
    std::int64_t lastFrom_ = 0;
    std::int64_t lastLimit_ = 0;
    std::size_t keptAfterPrune_ = 0;
    std::int64_t moves_ = 0;
};

template <class Next>
std::int64_t ChainMemo::FirstPast(std::int64_t from, std::int64_t limit, Next next) {
    Forget(from, limit);
    path_.clear();
    std::int64_t at = from;
    for (;; ++moves_) {
        if (at > limit) {
            Shorten();
            return at;
        }
        // Only a link that would be remembered can be known: the map is asked of those alone.
        const std::int64_t following = next(at);
        const bool ends = following <= at;  // 0, or a link that does not lie further on
        if (Remembers(at, following)) {
            const auto [link, added] = jump_.try_emplace(at, ends ? kEnds : following);
            path_.push_back(at);
            if (!added) {
                if (link->second == kEnds) break;
                at = link->second;
                continue;
            }
        }
        if (ends) break;
        at = following;
    }
    for (const std::int64_t link : path_) jump_[link] = kEnds;
    return 0;
}

// The last link of a chain, remembered as ChainMemo remembers its walks: every link a walk
// remembers leads straight to the chain's end once the walk has found it. Links from `coarseFrom`
// on are remembered one each kCoarseCell, so a walk remembers at most (coarseFrom - from) / kCell
// + (its length) / kCoarseCell links however long the chain.
class ChainEnds {
public:
    // The link where the chain from `from` ends: the one for which `next` gives 0. Links before
    // `floor` are not asked for again; floors given never fall.
 template <class Next>
 std::int64_t EndOf(std::int64_t from, Next next, std::int64_t floor,
                    std::int64_t coarseFrom = std::numeric_limits<std::int64_t>::max());
 void Clear();
 std::int64_t Moves() const { return moves_; }
 std::size_t Remembered() const { return end_.size(); }

private:
    std::unordered_map<std::int64_t, std::int64_t> end_;  // link -> a later link, or its chain's end
    std::vector<std::int64_t> path_;
    std::int64_t floor_ = 0;
    std::size_t keptAfterPrune_ = 0;
    std::int64_t moves_ = 0;
};

template <class Next>
std::int64_t ChainEnds::EndOf(std::int64_t from, Next next, std::int64_t floor,
                              std::int64_t coarseFrom) {
    floor_ = std::max(floor_, floor);
    if (end_.size() > 2 * keptAfterPrune_ + 1024) {
        std::erase_if(end_, [this](const auto& link) { return link.first < floor_; });
        keptAfterPrune_ = end_.size();
    }
    path_.clear();
    std::int64_t at = from;
    for (;; ++moves_) {
        const std::int64_t following = next(at);
        const bool ends = following <= at;  // 0, or a link that does not lie further on
        const std::int64_t cell = at < coarseFrom ? ChainMemo::kCell : ChainMemo::kCoarseCell;
        if (ChainMemo::Remembers(at, following, cell)) {
            const auto [link, added] = end_.try_emplace(at, ends ? at : following);
            path_.push_back(at);
            if (!added) {
                if (link->second == at) break;
                at = link->second;
                continue;
            }
        }
        if (ends) break;
        at = following;
    }
    for (const std::int64_t link : path_) end_[link] = at;
    return at;
}

}  // namespace scan
