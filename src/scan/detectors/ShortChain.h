#pragma once
// The end of a short chain of a file's structures, walked link by link: most signatures that
// start no picture lead to a chain of a link or two, for which the memo of the chains
// (ChainMemo.h) costs more than the walk.

#include <cstdint>

namespace scan {

constexpr int kShortChain = 4;  // links

// The link where the chain from `from` ends (the first for which `next` gives 0 or a link not
// further on), when it ends within kShortChain links; 0 when it goes on, or when a step found no
// memory (the memo's walk then answers, as it does then).
template <class Next>
std::int64_t ShortChainEnd(std::int64_t from, Next next) noexcept {
    try {
        std::int64_t at = from;
        for (int k = 0; k < kShortChain; ++k) {
            const std::int64_t following = next(at);
            if (following <= at) return at;
            at = following;
        }
    } catch (...) {
    }
    return 0;
}

}  // namespace scan
