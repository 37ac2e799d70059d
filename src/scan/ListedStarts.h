#pragma once
// The first start of a signature in a range of the file, read from the sorted list of the
// signature's matches in the block the scanner holds (BlockMatches), as far as the list tells.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace scan {

struct ListedStart {
    std::int64_t found = 0;       // the first start, 0 when none in what the list tells of
    std::int64_t searchFrom = 0;  // with none found: the first start it does not tell of
};

// The first index from `i` on whose match is not below `low`.
inline std::size_t LowerBound(std::span<const std::uint32_t> matches, std::size_t i, std::uint32_t low) {
    const auto from = matches.begin() + static_cast<std::ptrdiff_t>(i);
    return static_cast<std::size_t>(std::lower_bound(from, matches.end(), low) - matches.begin());
}

// `matches`: the 0-based offsets, rising, of every place where the `size`-byte pattern lies whole
// within the `held` bytes of the block whose first byte is at file position `blockStart`. Of the
// starts in [at, stop), the list tells of those whose pattern ends within the held bytes and that
// do not lie before the block. `hint`: where the last answer was in `matches`, checked before use.
inline ListedStart FirstListedStart(std::span<const std::uint32_t> matches, std::int64_t blockStart, std::int64_t held,
                                    std::size_t size, std::int64_t at, std::int64_t stop, std::size_t& hint) {
    const std::int64_t untold = blockStart + held - static_cast<std::int64_t>(size) + 1;  // the first start past it
    if (size == 0 || at < blockStart || at >= untold) return {.found = 0, .searchFrom = at};
    const std::int64_t end = std::min(stop, untold);
    const auto low = static_cast<std::uint32_t>(at - blockStart);
    // Answers mostly come in order, a few matches on: looked at in turn from the last first.
    std::size_t i = hint <= matches.size() && (hint == 0 || matches[hint - 1] < low) ? hint : 0;
    const std::size_t near = std::min(matches.size(), i + 8);
    while (i < near && matches[i] < low) ++i;
    if (i == near && i < matches.size() && matches[i] < low) i = LowerBound(matches, i, low);
    hint = i;
    if (i < matches.size() && blockStart + matches[i] < end) return {.found = blockStart + matches[i], .searchFrom = 0};
    return {.found = 0, .searchFrom = end};
}

}  // namespace scan
