#pragma once
// Finds of one kind kept in the scanned file, as ranges of file positions that do not overlap:
// a later match inside one (of another signature row, or in a later block) belongs to a find
// already written.

#include <cstdint>
#include <map>

namespace scan {

class KeptSpans {
public:
    void Add(std::int64_t first, std::int64_t last);
    void Clear() { spans_.clear(); }
    // The last position of the span that holds `position`; 0 when none does.
    std::int64_t LastOfSpanHolding(std::int64_t position) const;
    // The first position of the first span that starts after `position`; 0 when none does.
    std::int64_t FirstStartAfter(std::int64_t position) const;
    // Lets go of the spans that end before `position`.
    void DropBefore(std::int64_t position);

private:
    std::map<std::int64_t, std::int64_t> spans_;  // first -> last
};

}  // namespace scan
