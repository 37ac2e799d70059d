#pragma once
// What walks along a chain of a file's structures (chunks, blocks: each link found from the bytes
// at the one before, always further on) learnt of it, so that many walks that join one chain
// step along its links once. The last link of a chain before each multiple of kCell is
// remembered, with a later link of its chain (or the chain's end) to go on from: the same links
// whichever walk steps on them, so a walk that joins a known chain meets one within kCell and
// jumps from there, and a chain of small links costs one remembered link every kCell. Held per
// file, emptied when a file is opened or closed.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace scan {

// Links and the link each leads to, held in one array (open addressing): remembering a link
// allocates nothing while the array has room, and letting links go frees nothing one by one.
class LinkTable {
public:
    // Where the link `key` leads, `value` added for it when it is not held; true when added. The
    // pointer is valid until the next change.
    std::pair<std::int64_t*, bool> TryEmplace(std::int64_t key, std::int64_t value) {
        if (slots_.empty()) Rebuild(kFirstBits, kNone);
        std::size_t k = SlotOf(key);
        if (slots_[k].key == key) return {&slots_[k].value, false};
        if (2 * (count_ + 1) > slots_.size()) {  // at most half full
            Rebuild(bits_ + 1, kNone);
            k = SlotOf(key);
        }
        slots_[k] = {key, value};
        ++count_;
        return {&slots_[k].value, true};
    }
    void Set(std::int64_t key, std::int64_t value) { *TryEmplace(key, value).first = value; }
    // Lets go of the links before `floor`; room is made for `room` links more besides those kept.
    void EraseBefore(std::int64_t floor, std::size_t room);
    std::size_t Size() const { return count_; }
    void Clear();

private:
    static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();  // an empty slot
    static constexpr int kFirstBits = 6;
    struct Slot {
        std::int64_t key = kNone;
        std::int64_t value = 0;
    };
    std::size_t Home(std::int64_t key) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }
    // The slot of `key`, or the empty one it would take.
    std::size_t SlotOf(std::int64_t key) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t k = Home(key);
        while (slots_[k].key != kNone && slots_[k].key != key) k = (k + 1) & mask;
        return k;
    }
    // The links held, in an array of 2^`bits` slots.
    void Rebuild(int bits, std::int64_t floor);

    std::vector<Slot> slots_;
    int bits_ = 0;
    std::size_t count_ = 0;
};

// The walk ChainMemo and ChainEnds share. A remembered link maps to a later link of its chain to
// go on from, or to one not after it when the chain ends there. Links before the walks' floor are
// let go once they are as many as the rest.
class ChainWalk {
public:
    static constexpr std::int64_t kCell = 256;
    static constexpr std::int64_t kCoarseCell = 65536;
    static_assert((kCell & (kCell - 1)) == 0 && (kCoarseCell & (kCoarseCell - 1)) == 0);
    // True for a link remembered: the last of its chain before a multiple of `cell`, a power of two.
    static bool Remembers(std::int64_t link, std::int64_t following, std::int64_t cell = kCell) {
        if (following <= link) return true;
        // Two positions lie in one cell when no bit from the cell's up differs: a division by a
        // cell known only at run time is a library call in 32-bit code, at every step of a walk.
        if (link >= 0) return (link ^ following) >= cell;
        return link / cell != following / cell;
    }
    // Links stepped on and jumps taken since the memo was made: the cost of its walks.
    std::int64_t Moves() const { return moves_; }

protected:
    struct Walked {
        std::int64_t at = 0;  // the link the walk stopped on, or the chain's end
        bool stopped = false;  // `stop` held there
    };
    // Steps along the chain from `from`, jumping where a link is remembered, until `stop(link)`
    // holds or the chain ends. Links are remembered one each kCell, from `coarseFrom` on one each
    // kCoarseCell; path_ holds those the walk stepped on, in order.
    // `step(link)` is told of each link the walk stands on, in order.
    template <class Next, class Stop, class Step>
    Walked Walk(std::int64_t from, Next next, std::int64_t coarseFrom, Stop stop, Step step);
    // Lets go of the links before `floor` once they are more than twice those kept the last time.
    void Prune(std::int64_t floor);
    static constexpr std::size_t kPruneRoom = 1024;
    bool NeedsPrune() const { return jump_.Size() > 2 * keptAfterPrune_ + kPruneRoom; }
    void ClearWalks();

    LinkTable jump_;  // link -> a later link, or its chain ends
    std::vector<std::int64_t> path_;                       // remembered links of the walk now

    std::int64_t moves_ = 0;

private:
    std::size_t keptAfterPrune_ = 0;
};

template <class Next, class Stop, class Step>
ChainWalk::Walked ChainWalk::Walk(std::int64_t from, Next next, std::int64_t coarseFrom, Stop stop,
                                  Step step) {
    path_.clear();
    std::int64_t at = from;
    for (;; ++moves_) {
        if (stop(at)) return {at, true};
        step(at);
        // Only a link that would be remembered can be known: the map is asked of those alone.
        const std::int64_t following = next(at);
        const bool ends = following <= at;  // 0, or a link that does not lie further on
        if (Remembers(at, following, at < coarseFrom ? kCell : kCoarseCell)) {
            const auto [to, added] = jump_.TryEmplace(at, following);
            path_.push_back(at);
            if (!added) {
                if (*to <= at) break;
                at = *to;
                continue;
            }
        }
        if (ends) break;
        at = following;
    }
    return {at, false};
}

// What walks along a chain asked to go past a limit learnt of it.
class ChainMemo : public ChainWalk {
public:
    // The first link of the chain from `from` that lies past `limit`; 0 when the chain ends at or
    // before `limit`. `next(link)` gives the link after `link`, or 0 when the chain ends there.
    // Walks are asked with `from` and `limit` that never fall: one that does starts afresh.
    template <class Next>
    std::int64_t FirstPast(std::int64_t from, std::int64_t limit, Next next);
    void Clear();

private:
    static constexpr std::int64_t kEnds = 0;  // a jump to here: the chain ends before the limit
    void Forget(std::int64_t from, std::int64_t limit);
    void Shorten();

    std::int64_t lastFrom_ = 0;
    std::int64_t lastLimit_ = 0;
};

template <class Next>
std::int64_t ChainMemo::FirstPast(std::int64_t from, std::int64_t limit, Next next) {
    Forget(from, limit);
    const auto past = [limit](std::int64_t at) { return at > limit; };
    const Walked walked =
        Walk(from, next, std::numeric_limits<std::int64_t>::max(), past, [](std::int64_t) {});
    if (walked.stopped) {
        Shorten();
        return walked.at;
    }
    for (const std::int64_t link : path_) jump_.Set(link, kEnds);
    return 0;
}

// The last link of a chain, remembered as ChainMemo remembers its walks: every link a walk
// remembers leads straight to the chain's end once the walk has found it. Links from `coarseFrom`
// on are remembered one each kCoarseCell, so a walk remembers at most (coarseFrom - from) / kCell
// + (its length) / kCoarseCell links however long the chain. The links the last walk stood on
// are held too, with its end (kRecent of them: all of a walk's up to its first remembered link,
// and the end): the walks of a flood of starts a link apart each begin on the path of the last
// one that stepped, and end there without a step.
class ChainEnds : public ChainWalk {
public:
    // The link where the chain from `from` ends: the one for which `next` gives 0. Links before
    // `floor` are seldom asked for again. A floor may fall (walks asked ahead of the scan, then
    // the scan's own): links are let go only before the lowest of the last kFloorsKept floors
    // given, so walks asked ahead and behind in turn do not walk the chain again each time.
    template <class Next>
    std::int64_t EndOf(std::int64_t from, Next next, std::int64_t floor,
                       std::int64_t coarseFrom = std::numeric_limits<std::int64_t>::max());
    // The same end; where there is no memory to remember links, the memo is emptied, `noMemory()`
    // runs, and the chain is walked link by link.
    template <class Next, class NoMemory>
    std::int64_t EndOrWalk(std::int64_t from, Next next, std::int64_t floor, std::int64_t coarseFrom,
                           NoMemory noMemory);
    void Clear();
    std::size_t Remembered() const { return jump_.Size(); }

    static constexpr std::size_t kFloorsKept = 64;
    static constexpr std::size_t kRecent = static_cast<std::size_t>(kCell) + 2;

    // The end of the chain from `from` when the last walk stood on `from`: a walk by hand that
    // begins there need not step.
    std::optional<std::int64_t> RecentEnd(std::int64_t from) const;

private:
    std::array<std::int64_t, kFloorsKept> floors_{};  // the last floors given, 0 where none yet
    std::size_t nextFloor_ = 0;
    // The first links the last walk stood on, rising, and the end its chain reached.
    std::array<std::int64_t, kRecent> recent_{};
    std::size_t recentCount_ = 0;  // 0 while a walk goes on
    std::int64_t recentEnd_ = 0;
};

template <class Next>
std::int64_t ChainEnds::EndOf(std::int64_t from, Next next, std::int64_t floor, std::int64_t coarseFrom) {
    floors_[nextFloor_] = floor;
    nextFloor_ = (nextFloor_ + 1) % floors_.size();
    if (NeedsPrune()) Prune(*std::min_element(floors_.begin(), floors_.end()));
    if (const std::optional<std::int64_t> known = RecentEnd(from)) {
        ++moves_;
        return *known;
    }
    recentCount_ = 0;
    std::size_t stood = 0;
    const auto step = [this, &stood](std::int64_t at) {
        if (stood < recent_.size()) recent_[stood++] = at;
    };
    const auto never = [](std::int64_t) { return false; };
    const std::int64_t end = Walk(from, next, coarseFrom, never, step).at;
    for (const std::int64_t link : path_) jump_.Set(link, end);
    recentCount_ = stood;
    recentEnd_ = end;
    return end;
}

inline std::optional<std::int64_t> ChainEnds::RecentEnd(std::int64_t from) const {
    if (recentCount_ == 0 || from < recent_[0] || from > recent_[recentCount_ - 1]) {
        return std::nullopt;
    }
    const std::int64_t* last = recent_.data() + recentCount_;
    const std::int64_t* at = std::lower_bound(recent_.data(), last, from);
    if (at == last || *at != from) return std::nullopt;
    return recentEnd_;
}

template <class Next, class NoMemory>
std::int64_t ChainEnds::EndOrWalk(std::int64_t from, Next next, std::int64_t floor, std::int64_t coarseFrom,
                                  NoMemory noMemory) {
    try {
        return EndOf(from, next, floor, coarseFrom);
    } catch (...) {
        Clear();
        noMemory();
        std::int64_t last = from;
        while (next(last) != 0) last = next(last);
        return last;
    }
}

}  // namespace scan
