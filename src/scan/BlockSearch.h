#pragma once
// Every match of every signature of a table in one block, found in one pass over the block.
// The scanner then hands them to the detectors row by row, as one pass per row would.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/ByteReader.h"

namespace scan {

struct SignatureRow;

class BlockMatches {
public:
    // Finds, for each row of `table`, the 0-based offsets in `block` where its whole pattern
    // lies, in increasing order. Lists keep their memory from one block to the next.
    void Find(base::ByteView block, std::span<const SignatureRow* const> table);

    // The offsets of row `row` of the table last given to Find.
    const std::vector<std::uint32_t>& Of(std::size_t row) const { return lists_[row]; }

private:
    std::vector<std::vector<std::uint32_t>> lists_;
};

}  // namespace scan
