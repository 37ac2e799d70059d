#pragma once
// Finds of one kind kept in the scanned file, as ranges of file positions that do not overlap:
// a later match inside one (of another signature row, or in a later block) belongs to a find
// already written.

#include <cstddef>
#include <cstdint>
#include <vector>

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
    struct Span {
        std::int64_t first = 0;
        std::int64_t last = 0;
    };
    // The span starting after `position` first; end() when none does.
    std::vector<Span>::const_iterator After(std::int64_t position) const;
    // By their first positions, each first once: a find kept takes no allocation of its own (a
    // flood keeps one at every few bytes).
    std::vector<Span> spans_;
};

}  // namespace scan
