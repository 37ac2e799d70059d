#include "scan/KeptSpans.h"

#include <iterator>

namespace scan {

// Finds are mostly kept and asked after left to right: the last span answers at once, and a span
// after it goes in at the end.

void KeptSpans::Add(std::int64_t first, std::int64_t last) {
    if (spans_.empty() || first > spans_.rbegin()->first) {
        spans_.emplace_hint(spans_.end(), first, last);
    } else {
        spans_[first] = last;
    }
}

std::int64_t KeptSpans::LastOfSpanHolding(std::int64_t position) const {
    if (spans_.empty()) return 0;
    if (const auto& [first, last] = *spans_.rbegin(); position >= first) return last >= position ? last : 0;
    auto it = spans_.upper_bound(position);
    if (it == spans_.begin()) return 0;
    --it;
    return it->second >= position ? it->second : 0;
}

std::int64_t KeptSpans::FirstStartAfter(std::int64_t position) const {
    if (spans_.empty() || position >= spans_.rbegin()->first) return 0;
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
