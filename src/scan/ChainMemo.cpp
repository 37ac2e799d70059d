#include "scan/ChainMemo.h"

#include <iterator>

namespace scan {

void ChainMemo::Clear() {
    jump_.clear();
    path_.clear();
    lastFrom_ = 0;
    lastLimit_ = 0;
    keptAfterPrune_ = 0;
}

void ChainMemo::Forget(std::int64_t from, std::int64_t limit) {
    if (from < lastFrom_ || limit < lastLimit_) Clear();
    lastFrom_ = from;
    lastLimit_ = limit;
    // No later walk reaches a link before `from`: those go once they are as many as the rest.
    if (jump_.size() > 2 * keptAfterPrune_ + 1024) {
        for (auto it = jump_.begin(); it != jump_.end();) {
            it = it->first < from ? jump_.erase(it) : std::next(it);
        }
        keptAfterPrune_ = jump_.size();
    }
}

// The walk now passed its limit: every link it remembered goes on from its last one,
// the last link within the limit, which no later walk (whose limit is no lower) stops before.
void ChainMemo::Shorten() {
    if (path_.empty()) return;
    const std::int64_t last = path_.back();
    for (std::size_t k = 0; k + 1 < path_.size(); ++k) jump_[path_[k]] = last;
}

void ChainEnds::Clear() {
    end_.clear();
    path_.clear();
    floor_ = 0;
    keptAfterPrune_ = 0;
}

}  // namespace scan
