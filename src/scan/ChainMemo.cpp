#include "scan/ChainMemo.h"

#include <algorithm>

namespace scan {

void LinkTable::EraseBefore(std::int64_t floor, std::size_t room) {
    if (slots_.empty()) return;
    // Held in an array fit for those kept and `room` more: a table once grown large costs no
    // more to go over, nor grows again before the next time.
    const auto kept = static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [floor](const Slot& slot) { return slot.key >= floor; }));
    int bits = kFirstBits;
    while ((std::size_t{1} << bits) < 2 * (kept + room + 1)) ++bits;
    Rebuild(bits, floor);
}

void LinkTable::Rebuild(int bits, std::int64_t floor) {
    std::vector<Slot> old(std::size_t{1} << bits);
    old.swap(slots_);
    bits_ = bits;
    count_ = 0;
    for (const Slot& slot : old) {
        if (slot.key == kNone || slot.key < floor) continue;
        slots_[SlotOf(slot.key)] = slot;
        ++count_;
    }
}

void LinkTable::Clear() {
    slots_ = {};
    bits_ = 0;
    count_ = 0;
}

void ChainWalk::Prune(std::int64_t floor) {
    if (!NeedsPrune()) return;
    jump_.EraseBefore(floor, kPruneRoom + keptAfterPrune_);
    keptAfterPrune_ = jump_.Size();
}

void ChainWalk::ClearWalks() {
    jump_.Clear();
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
    for (std::size_t k = 0; k + 1 < path_.size(); ++k) jump_.Set(path_[k], last);
}

void ChainEnds::Clear() {
    ClearWalks();
    floors_ = {};
    nextFloor_ = 0;
    recentCount_ = 0;
    recentEnd_ = 0;
}

}  // namespace scan
