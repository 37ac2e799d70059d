// The first start read from a block's list of matches, with the bytes searched past what the list
// tells of, against a plain search of the file's bytes: over seeded files of few byte values (so
// that patterns overlap and repeat), blocks anywhere in them, ranges before, across and after the
// block, asked in rising order (as the find bound asks) and at random, with the hint kept between
// questions and lists of blocks cut short.

#include "scan/ListedStarts.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace scan {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The first 1-based position in [at, stop) where `pattern` lies whole within the first `length`
// bytes of `file`; 0 when none.
std::int64_t PlainFirst(const Bytes& file, std::int64_t length, const Bytes& pattern, std::int64_t at,
                        std::int64_t stop) {
    const auto size = static_cast<std::int64_t>(pattern.size());
    for (std::int64_t q = std::max<std::int64_t>(at, 1); q < stop && q + size - 1 <= length; ++q) {
        bool same = true;
        for (std::int64_t k = 0; k < size && same; ++k) same = file[q - 1 + k] == pattern[k];
        if (same) return q;
    }
    return 0;
}

// As the find bound asks: the list first, then the bytes from where it stops telling.
std::int64_t ListThenSearch(const std::vector<std::uint32_t>& matches, std::int64_t blockStart, std::int64_t held,
                            const Bytes& file, std::int64_t length, const Bytes& pattern, std::int64_t at,
                            std::int64_t stop, std::size_t& hint) {
    const ListedStart listed = FirstListedStart(matches, blockStart, held, pattern.size(), at, stop, hint);
    if (listed.found != 0) return listed.found;
    return listed.searchFrom < stop ? PlainFirst(file, length, pattern, listed.searchFrom, stop) : 0;
}

TEST(ListedStartsTest, AnswersAsAPlainSearchOfTheFile) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        const auto pick = [&](std::int64_t low, std::int64_t high) {
            return std::uniform_int_distribution<std::int64_t>(low, high)(rng);
        };
        const int values = static_cast<int>(pick(2, 4));
        Bytes file(static_cast<std::size_t>(pick(20, 600)));
        for (auto& b : file) b = static_cast<std::uint8_t>(pick(0, values - 1));
        const auto length = static_cast<std::int64_t>(file.size());
        Bytes pattern(static_cast<std::size_t>(pick(2, 5)));
        for (auto& b : pattern) b = static_cast<std::uint8_t>(pick(0, values - 1));
        // Copies of the pattern placed at random, some overlapping.
        for (int n = static_cast<int>(pick(0, 30)); n > 0; --n) {
            const std::int64_t at = pick(0, length - static_cast<std::int64_t>(pattern.size()));
            std::copy(pattern.begin(), pattern.end(), file.begin() + at);
        }
        const std::int64_t blockStart = pick(1, length);
        const std::int64_t blockSize = pick(1, length - blockStart + 1);
        // A file cut short after its block was read: the list holds matches past its new end.
        const std::int64_t held = seed % 5 == 0 ? pick(0, blockSize) : blockSize;
        std::vector<std::uint32_t> matches;  // as the scanner's list: every whole match in the block
        for (std::int64_t q = blockStart; q + static_cast<std::int64_t>(pattern.size()) - 1 < blockStart + blockSize;
             ++q) {
            if (PlainFirst(file, length, pattern, q, q + 1) == q) {
                matches.push_back(static_cast<std::uint32_t>(q - blockStart));
            }
        }
        const std::int64_t fileLength = held < blockSize ? blockStart + held - 1 : length;
        std::size_t hint = 0;
        std::int64_t at = pick(1, 10);
        for (int question = 0; question < 400; ++question) {
            const bool rising = question % 4 != 3;
            if (!rising) at = pick(1, length + 3);
            const std::int64_t stop = at + pick(1, question % 2 == 0 ? 12 : length);
            if (question % 50 == 49) hint = static_cast<std::size_t>(pick(0, 1000));  // a hint of another list
            const std::int64_t want = PlainFirst(file, fileLength, pattern, at, stop);
            EXPECT_EQ(ListThenSearch(matches, blockStart, held, file, fileLength, pattern, at, stop, hint), want)
                << "seed " << seed << " at " << at << " stop " << stop << " block " << blockStart << "+" << blockSize;
            at = want != 0 ? want + 1 : at + pick(1, 6);
            if (at > length + 2) at = pick(1, 10);
        }
    }
}

}  // namespace
}  // namespace scan
