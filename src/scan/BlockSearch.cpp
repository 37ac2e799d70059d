#include "scan/BlockSearch.h"

#include <array>
#include <cstring>
#include <string_view>

#include "scan/SignatureTable.h"

#if defined(__i386__) || defined(__x86_64__) || defined(_M_IX86) || defined(_M_X64)
#define KG_BLOCK_SEARCH_SSE2 1
#include <emmintrin.h>
#endif

namespace scan {
namespace {

// Each pattern by two adjacent bytes of it, the pair least frequent in a sample of the block: a
// candidate is an offset where some row's pair lies; each row of that pair is then compared in
// full at the offset less the pair's place in its pattern.
struct Pairs {
    struct Row {
        std::size_t index;  // in the table
        std::size_t place;  // of the pair in the pattern
    };
    struct Pair {
        std::uint8_t first = 0;
        std::uint8_t second = 0;
        std::vector<Row> rows;  // in table order
    };
    std::vector<Pair> pairs;
    std::array<std::int16_t, 65536> indexOf{};  // first | second << 8 -> pair index + 1; 0: none
};

using Histogram = std::array<std::uint32_t, 256>;
constexpr std::size_t kSampleStep = 16;

// A pattern shorter than two bytes would need a one-byte pair; the table has none.
void Build(Pairs& p, base::ByteView block, std::span<const SignatureRow* const> table) {
    Histogram counts{};
    for (std::size_t i = 0; i < block.size(); i += kSampleStep) ++counts[block[i]];
    p.pairs.clear();
    p.indexOf.fill(0);
    for (std::size_t r = 0; r < table.size(); ++r) {
        const std::string_view pattern = table[r]->pattern;
        if (pattern.size() < 2) continue;
        const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(pattern[k]); };
        std::size_t place = 0;
        std::uint64_t best = ~std::uint64_t{0};
        for (std::size_t k = 0; k + 1 < pattern.size(); ++k) {
            const std::uint64_t score = std::uint64_t{counts[at(k)]} * counts[at(k + 1)];
            if (score < best) best = score, place = k;
        }
        const std::uint8_t a = at(place), b = at(place + 1);
        std::int16_t& slot = p.indexOf[a | (b << 8)];
        if (slot == 0) {
            p.pairs.push_back({a, b, {}});
            slot = static_cast<std::int16_t>(p.pairs.size());
        }
        p.pairs[static_cast<std::size_t>(slot - 1)].rows.push_back({r, place});
    }
}

// Appends the start of every row of pair `pairIndex` whose whole pattern lies around offset `at`.
inline void Verify(const Pairs& p, std::size_t pairIndex, base::ByteView block, std::size_t at,
                   std::span<const SignatureRow* const> table, std::vector<std::vector<std::uint32_t>>& lists) {
    for (const Pairs::Row& row : p.pairs[pairIndex].rows) {
        const std::string_view pattern = table[row.index]->pattern;
        if (at < row.place) continue;
        const std::size_t start = at - row.place;
        if (pattern.size() > block.size() - start) continue;
        const std::uint8_t* d = block.data() + start;
        std::size_t k = 0;
        while (k < pattern.size() && d[k] == static_cast<std::uint8_t>(pattern[k])) ++k;
        if (k == pattern.size()) lists[row.index].push_back(static_cast<std::uint32_t>(start));
    }
}

// Offsets [from, to) one by one; `to` at most block.size() - 1.
void FindScalar(const Pairs& p, base::ByteView block, std::size_t from, std::size_t to,
                std::span<const SignatureRow* const> table, std::vector<std::vector<std::uint32_t>>& lists) {
    const std::uint8_t* d = block.data();
    for (std::size_t i = from; i < to; ++i) {
        const std::int16_t slot = p.indexOf[d[i] | (d[i + 1] << 8)];
        if (slot != 0) Verify(p, static_cast<std::size_t>(slot - 1), block, i, table, lists);
    }
}

#ifdef KG_BLOCK_SEARCH_SSE2
constexpr std::size_t kLanes = 16;

// 16 offsets at a time: a lane is a candidate when its byte and the next one equal a pair.
// Returns the first offset left for the scalar search.
__attribute__((target("sse2"))) std::size_t FindSse2(const Pairs& p, base::ByteView block,
                                                      std::span<const SignatureRow* const> table,
                                                      std::vector<std::vector<std::uint32_t>>& lists) {
    if (block.size() < kLanes + 1 || p.pairs.empty()) return 0;
    // Each pair's two bytes, 16 times each, read unaligned (no vector of __m128i keeps 16-byte
    // alignment on 32-bit Windows).
    const std::size_t count = p.pairs.size();
    std::vector<std::uint8_t> lanes(count * 2 * kLanes);
    for (std::size_t k = 0; k < count; ++k) {
        std::memset(lanes.data() + 2 * k * kLanes, p.pairs[k].first, kLanes);
        std::memset(lanes.data() + (2 * k + 1) * kLanes, p.pairs[k].second, kLanes);
    }
    const auto* pattern = reinterpret_cast<const __m128i*>(lanes.data());
    const std::uint8_t* d = block.data();
    const std::size_t last = block.size() - kLanes - 1;  // the next byte of every lane is in the block
    std::size_t i = 0;
    for (; i <= last; i += kLanes) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 1));
        __m128i any = _mm_setzero_si128();
        for (std::size_t k = 0; k < count; ++k) {
            any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi8(v0, _mm_loadu_si128(pattern + 2 * k)),
                                                   _mm_cmpeq_epi8(v1, _mm_loadu_si128(pattern + 2 * k + 1))));
        }
        unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(any));
        while (bits != 0) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(bits));
            bits &= bits - 1;
            const std::int16_t slot = p.indexOf[d[at] | (d[at + 1] << 8)];
            Verify(p, static_cast<std::size_t>(slot - 1), block, at, table, lists);
        }
    }
    return i;
}
#endif

}  // namespace

void BlockMatches::Find(base::ByteView block, std::span<const SignatureRow* const> table) {
    lists_.resize(table.size());
    for (auto& list : lists_) list.clear();
    if (block.size() < 2 || table.empty()) return;
    static thread_local Pairs pairs;  // 128 KiB of index: built per block, kept off the stack
    Build(pairs, block, table);
    std::size_t from = 0;
#ifdef KG_BLOCK_SEARCH_SSE2
    from = FindSse2(pairs, block, table, lists_);
#endif
    FindScalar(pairs, block, from, block.size() - 1, table, lists_);
}

}  // namespace scan
