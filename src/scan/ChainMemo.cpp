#include "scan/ChainMemo.h"

namespace scan {

void ChainWalk::Prune(std::int64_t floor) {
    if (!NeedsPrune()) return;
    std::erase_if(jump_, [floor](const auto& link) { return link.first < floor; });
    keptAfterPrune_ = jump_.size();
}

void ChainWalk::ClearWalks() {
    jump_.clear();
    path_.clear();
    keptAfterPrune_ = 0;
}

void ChainMemo::Clear() {
    ClearWalks();
    lastFrom_ = 0;
    lastLimit_ = 0;
}

void ChainMemo::Forget(std::int64_t from, std::int64_t limit) {
    if (from < lastFrom_ || limit < lastLimit_) Clear();
    lastFrom_ = from;
    lastLimit_ = limit;
    Prune(from);  // no later walk reaches a link before `from`
}

// The walk now passed its limit: every link it remembered goes on from its last one,
// the last link within the limit, which no later walk (whose limit is no lower) stops before.
void ChainMemo::Shorten() {
    if (path_.empty()) return;
    const std::int64_t last = path_.back();
    for (std::size_t k = 0; k + 1 < path_.size(); ++k) jump_[path_[k]] = last;
}

void ChainEnds::Clear() {
    ClearWalks();
    floors_ = {};
    nextFloor_ = 0;
}

}  // namespace scan
