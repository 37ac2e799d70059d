#include "scan/BlockSearch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "scan/SignatureTable.h"

namespace scan {
namespace {

// Each pattern by two adjacent bytes of it, the pair least frequent in a sample of the block: a
// candidate is an offset where some row's pair lies; each row of that pair is then compared in
// full at the offset less the pair's place in its pattern.
//
// Pair k has class bit k % 32. An offset is a candidate when a class has its first byte there and
// its second byte next: two 1 KiB tables by byte, one AND per offset. With more than 32 pairs, the
// bytes of two pairs of one class can meet; the index tells such an offset apart.
struct Pairs {
    struct Row {
        std::size_t index;  // in the table
        std::size_t place;  // of the pair in the pattern
        std::string_view pattern;
        std::uint64_t head = 0;  // the pattern's first 8 bytes (fewer: zeros after), as loaded
        std::uint64_t mask = 0;  // its bytes' places in `head`
    };
    struct Pair {
        std::uint16_t key = 0;  // first | second << 8
        std::vector<Row> rows;  // in table order
    };
    std::vector<Pair> pairs;  // the first `used`; the rest keep their memory for the next block
    std::size_t used = 0;
    std::array<std::uint32_t, 256> firsts{};   // byte -> classes of the pairs it begins
    std::array<std::uint32_t, 256> seconds{};  // byte -> classes of the pairs it ends
    std::array<std::uint16_t, 65536> indexOf{};  // key -> pair index + 1; 0: none. Read for candidates only
};

using Histogram = std::array<std::uint32_t, 256>;
constexpr std::size_t kSampleStep = 64;  // at least: a few hundred bytes tell a small block
constexpr std::size_t kSamples = 16384;  // at most: enough to tell rare bytes from common ones
// Samples are taken in runs of adjacent bytes: a sample of single bytes a fixed step apart sees
// one byte only of a block that repeats every few bytes, when the step is a multiple of that.
constexpr std::size_t kSampleRun = 64;

// A pattern shorter than two bytes would need a one-byte pair; the table has none.
void Build(Pairs& p, base::ByteView block, std::span<const SignatureRow* const> table) {
    Histogram counts{};
    const std::size_t step = std::max(kSampleStep, block.size() / kSamples) * kSampleRun;
    for (std::size_t run = 0; run < block.size(); run += step) {
        const std::size_t end = std::min(block.size(), run + kSampleRun);
        for (std::size_t i = run; i < end; ++i) ++counts[block[i]];
    }
    for (std::size_t k = 0; k < p.used; ++k) {
        p.indexOf[p.pairs[k].key] = 0;  // only the keys set last time
        p.pairs[k].rows.clear();
    }
    p.used = 0;
    p.firsts.fill(0);
    p.seconds.fill(0);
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
        const auto key = static_cast<std::uint16_t>(at(place) | (at(place + 1) << 8));
        if (p.indexOf[key] == 0) {
            if (p.used == p.pairs.size()) p.pairs.emplace_back();
            p.pairs[p.used++].key = key;
            p.indexOf[key] = static_cast<std::uint16_t>(p.used);
            const std::uint32_t bit = 1u << ((p.used - 1) % 32);
            p.firsts[key & 0xFF] |= bit;
            p.seconds[key >> 8] |= bit;
        }
        Pairs::Row row{r, place, pattern};
        std::array<std::uint8_t, 8> head{}, mask{};
        for (std::size_t k = 0; k < std::min(pattern.size(), head.size()); ++k) head[k] = at(k), mask[k] = 0xFF;
        std::memcpy(&row.head, head.data(), head.size());
        std::memcpy(&row.mask, mask.data(), mask.size());
        p.pairs[p.indexOf[key] - 1u].rows.push_back(row);
    }
}

// Appends the start of every row of the pair `key` whose whole pattern lies around offset `at`.
inline void Verify(const Pairs& p, unsigned key, base::ByteView block, std::size_t at,
                   std::vector<std::vector<std::uint32_t>>& lists) {
    const std::size_t slot = p.indexOf[key];
    if (slot == 0) return;  // bytes of two pairs of one class
    for (const Pairs::Row& row : p.pairs[slot - 1].rows) {
        const std::string_view pattern = row.pattern;
        if (at < row.place) continue;
        const std::size_t start = at - row.place;
        if (pattern.size() > block.size() - start) continue;
        const std::uint8_t* d = block.data() + start;
        std::size_t k = 0;
        if (block.size() - start >= sizeof row.head) {  // the first 8 bytes at once
            std::uint64_t w;
            std::memcpy(&w, d, sizeof w);
            if ((w & row.mask) != row.head) continue;
            k = std::min(pattern.size(), sizeof row.head);
        }
        while (k < pattern.size() && d[k] == static_cast<std::uint8_t>(pattern[k])) ++k;
        if (k == pattern.size()) lists[row.index].push_back(static_cast<std::uint32_t>(start));
    }
}

// Candidates gathered by the pass over the block, verified a batch at a time: the pass then
// makes no call at a candidate, which in a block of matches a few bytes apart costs more than
// the compare.
struct Candidates {
    static constexpr std::size_t kBatch = 256;
    std::array<std::uint32_t, kBatch> at;
    std::size_t count = 0;
};

void VerifyAll(const Pairs& p, base::ByteView block, Candidates& c, std::vector<std::vector<std::uint32_t>>& lists) {
    for (std::size_t k = 0; k < c.count; ++k) {
        const std::size_t i = c.at[k];
        Verify(p, block[i] | (block[i + 1] << 8), block, i, lists);
    }
    c.count = 0;
}

// Every offset but the last, by its byte and the next one. Plain code beats SSE2 here: a compare
// of every pair in 16 lanes costs more per byte than two table reads.
void FindAll(const Pairs& p, base::ByteView block, std::vector<std::vector<std::uint32_t>>& lists) {
    const std::uint8_t* d = block.data();
    const std::size_t end = block.size() - 1;
    const std::uint32_t* firsts = p.firsts.data();
    const std::uint32_t* seconds = p.seconds.data();
    Candidates candidates;
    const auto test = [&](std::size_t i, std::uint32_t before, std::uint8_t next) {
        if ((before & seconds[next]) != 0) [[unlikely]] {
            candidates.at[candidates.count++] = static_cast<std::uint32_t>(i);
            if (candidates.count == Candidates::kBatch) VerifyAll(p, block, candidates, lists);
        }
        return firsts[next];
    };
    std::uint32_t before = firsts[d[0]];
    std::size_t i = 0;
    for (; end - i >= 4; i += 4) {
        before = test(i, before, d[i + 1]);
        before = test(i + 1, before, d[i + 2]);
        before = test(i + 2, before, d[i + 3]);
        before = test(i + 3, before, d[i + 4]);
    }
    for (; i < end; ++i) before = test(i, before, d[i + 1]);
    VerifyAll(p, block, candidates, lists);
}

}  // namespace

void BlockMatches::Find(base::ByteView block, std::span<const SignatureRow* const> table) {
    lists_.resize(table.size());
    for (auto& list : lists_) list.clear();
    if (block.size() < 2 || table.empty()) return;
    static thread_local Pairs pairs;  // 130 KiB, mostly the index: kept off the stack
    Build(pairs, block, table);
    FindAll(pairs, block, lists_);
}

}  // namespace scan
