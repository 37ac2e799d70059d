#pragma once
// The end of a short chain of a file's structures, walked link by link: most signatures that
// start no picture lead to a chain of a link or two, for which the memo of the chains
// (ChainMemo.h) costs more than the walk.

#include <cstdint>

namespace scan {

constexpr int kShortChain = 4;  // links

// A chain walked by hand from its first link: where it ends, and the last link reached.
struct ShortWalk {
    std::int64_t end = 0;      // 0 when the chain goes on past kShortChain links, or a step found no memory
    std::int64_t reached = 0;  // the memo's walk goes on from here: the links before it are walked
};

// The link where the chain from `from` ends (the first for which `next` gives 0 or a link not
// further on), when it ends within kShortChain links; else 0, with the link the walk reached.
template <class Next>
ShortWalk WalkShortChain(std::int64_t from, Next next) noexcept {
    std::int64_t at = from;
    try {
        for (int k = 0; k < kShortChain; ++k) {
            const std::int64_t following = next(at);
            if (following <= at) return {at, at};
            at = following;
        }
    } catch (...) {
        // the memo's walk answers, as it does when it finds no memory
    }
    return {0, at};
}

}  // namespace scan
