#include "scan/KeptSpans.h"

#include <iterator>

namespace scan {

std::int64_t KeptSpans::LastOfSpanHolding(std::int64_t position) const {
    auto it = spans_.upper_bound(position);
    if (it == spans_.begin()) return 0;
    --it;
    return it->second >= position ? it->second : 0;
}

std::int64_t KeptSpans::FirstStartAfter(std::int64_t position) const {
    const auto it = spans_.upper_bound(position);
    return it == spans_.end() ? 0 : it->first;
}

void KeptSpans::DropBefore(std::int64_t position) {
    auto it = spans_.begin();
    while (it != spans_.end() && it->first < position) {
        it = it->second < position ? spans_.erase(it) : std::next(it);
    }
}

}  // namespace scan
