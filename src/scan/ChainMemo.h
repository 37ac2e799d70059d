#pragma once
// What walks along a chain of a file's structures (chunks, pages: each link found from the bytes
// at the one before, always further on) learnt of it, so that many walks that join one chain
// step along its links once. Every `kEvery`th link a walk steps on is remembered, with a later
// link of its chain (or the chain's end) to go on from; a walk that joins a known chain meets
// such a link within kEvery steps and jumps from there. Held per file, emptied when a file is
// opened or closed.

#include <cstddef>
#include <cstdint>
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

    static constexpr int kEvery = 4;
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
    int fresh = 0;  // links stepped on since the last remembered one
    for (;; ++moves_) {
        if (at > limit) {
            Shorten();
            return at;
        }
        if (const auto known = jump_.find(at); known != jump_.end()) {
            path_.push_back(at);
            if (known->second == kEnds) break;
            at = known->second;
            fresh = 0;
            continue;
        }
        const std::int64_t following = next(at);
        const bool ends = following <= at;  // 0, or a link that does not lie further on
        if (fresh++ % kEvery == 0) {
            jump_.emplace(at, ends ? kEnds : following);
            path_.push_back(at);
        }
        if (ends) break;
        at = following;
    }
    for (const std::int64_t link : path_) jump_[link] = kEnds;
    return 0;
}

// The last link of a chain, remembered as ChainMemo remembers its walks: every link a walk
// remembers leads straight to the chain's end once the walk has found it.
class ChainEnds {
public:
    // The link where the chain from `from` ends: the one for which `next` gives 0. Walks are
    // asked from starts that never fall: one that does starts afresh.
    template <class Next>
    std::int64_t EndOf(std::int64_t from, Next next);
    void Clear();
    std::int64_t Moves() const { return moves_; }

private:
    std::unordered_map<std::int64_t, std::int64_t> end_;  // link -> a later link, or its chain's end
    std::vector<std::int64_t> path_;
    std::int64_t lastFrom_ = 0;
    std::size_t keptAfterPrune_ = 0;
    std::int64_t moves_ = 0;
};

template <class Next>
std::int64_t ChainEnds::EndOf(std::int64_t from, Next next) {
    if (from < lastFrom_) Clear();
    lastFrom_ = from;
    if (end_.size() > 2 * keptAfterPrune_ + 1024) {
        std::erase_if(end_, [from](const auto& link) { return link.first < from; });
        keptAfterPrune_ = end_.size();
    }
    path_.clear();
    std::int64_t at = from;
    int fresh = 0;
    for (;; ++moves_) {
        if (const auto known = end_.find(at); known != end_.end()) {
            path_.push_back(at);
            if (known->second == at) break;
            at = known->second;
            fresh = 0;
            continue;
        }
        const std::int64_t following = next(at);
        const bool ends = following <= at;  // 0, or a link that does not lie further on
        if (fresh++ % ChainMemo::kEvery == 0 || ends) {
            end_.emplace(at, ends ? at : following);
            path_.push_back(at);
        }
        if (ends) break;
        at = following;
    }
    for (const std::int64_t link : path_) end_[link] = at;
    return at;
}

}  // namespace scan
