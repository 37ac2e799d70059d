#include "scan/KeptSpans.h"

#include <algorithm>

namespace scan {

// Finds are mostly kept and asked after left to right: the last span answers at once, and a span
// after it goes in at the end.

std::vector<KeptSpans::Span>::const_iterator KeptSpans::After(std::int64_t position) const {
    return std::upper_bound(spans_.begin(), spans_.end(), position,
                            [](std::int64_t p, const Span& span) { return p < span.first; });
}

void KeptSpans::Add(std::int64_t first, std::int64_t last) {
    if (spans_.empty() || first > spans_.back().first) {
        spans_.push_back({first, last});
        return;
    }
    const auto at = std::lower_bound(spans_.begin(), spans_.end(), first,
                                     [](const Span& span, std::int64_t p) { return span.first < p; });
    if (at != spans_.end() && at->first == first) {
        at->last = last;
    } else {
        spans_.insert(at, {first, last});
    }
}

std::int64_t KeptSpans::LastOfSpanHolding(std::int64_t position) const {
    if (spans_.empty()) return 0;
    if (const Span& back = spans_.back(); position >= back.first) return back.last >= position ? back.last : 0;
    auto it = After(position);
    if (it == spans_.begin()) return 0;
    --it;
    return it->last >= position ? it->last : 0;
}

std::int64_t KeptSpans::FirstStartAfter(std::int64_t position) const {
    if (spans_.empty() || position >= spans_.back().first) return 0;
    const auto it = After(position);
    return it == spans_.end() ? 0 : it->first;
}

void KeptSpans::DropBefore(std::int64_t position) {
    // Those starting before `position` that also end before it; the others keep their order.
    const auto starting = std::find_if(spans_.begin(), spans_.end(),
                                       [position](const Span& span) { return span.first >= position; });
    const auto kept = std::remove_if(spans_.begin(), starting,
                                     [position](const Span& span) { return span.last < position; });
    spans_.erase(kept, starting);
}

}  // namespace scan
