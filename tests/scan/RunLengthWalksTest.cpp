#include "scan/RunLengthWalks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace scan {
namespace {

// The stream's rule read straight from the format: a byte with its top two bits set repeats the
// next byte (its low six bits) times, any other byte is itself.
RunLengthWalks::Result Model(const std::vector<std::uint8_t>& bytes, std::int64_t from, std::int64_t needed,
                             std::int64_t limit) {
    std::int64_t at = from, given = 0;
    while (given < needed && at < limit) {
        const std::uint8_t b = bytes[static_cast<std::size_t>(at)];
        if ((b & 0xC0) == 0xC0) {
            given += b & 0x3F;
            at += 2;
        } else {
            given += 1;
            at += 1;
        }
    }
    return {at, given};
}

// The file's bytes in pieces of at most `piece` bytes, as a reader of pages hands them over.
RunLengthWalks::BytesFrom InPieces(const std::vector<std::uint8_t>& bytes, std::size_t piece) {
    return [&bytes, piece](std::int64_t at) {
        const auto from = static_cast<std::size_t>(at);
        return base::ByteView(bytes).subspan(from, std::min(piece, bytes.size() - from));
    };
}

// Seeded files of runs, literals and stretches of runs only (where chains of odd and even
// positions never meet), walked from rising starts with the chains of every earlier walk; a
// start is often walked again, with the same count and limit or others. The bytes come in pieces
// of one length a file, down to one byte, so runs and marks fall on every piece edge.
TEST(RunLengthWalks, EveryWalkEndsWhereTheStreamsRuleSays) {
    const std::size_t pieces[] = {SIZE_MAX, 1, 2, 7, 256, 65536};
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        std::mt19937 random(seed);
        const std::size_t size = 2000 + random() % 60000;
        std::vector<std::uint8_t> bytes(size + 2);
        for (std::size_t i = 0; i < size;) {
            const std::size_t stretch = 1 + random() % 3000;
            const unsigned kind = random() % 3;  // literals, mixed, runs only
            for (std::size_t k = 0; k < stretch && i < size; ++k, ++i) {
                bytes[i] = kind == 0   ? static_cast<std::uint8_t>(random() % 0xC0)
                           : kind == 1 ? static_cast<std::uint8_t>(random())
                                       : static_cast<std::uint8_t>(0xC0 | (random() % 64));
            }
        }
        const RunLengthWalks::BytesFrom bytesFrom = InPieces(bytes, pieces[seed % std::size(pieces)]);
        RunLengthWalks walks;
        std::int64_t from = 1;
        for (int w = 0; w < 300 && from < static_cast<std::int64_t>(size); ++w) {
            const std::int64_t needed = random() % 4 == 0 ? 1 << 30 : random() % 40000;
            const std::int64_t limit = std::min<std::int64_t>(
                random() % 5 == 0 ? from + random() % 5000 : static_cast<std::int64_t>(size), static_cast<std::int64_t>(size));
            const RunLengthWalks::Result want = Model(bytes, from, needed, limit);
            const RunLengthWalks::Result got = walks.Walk(from, needed, limit, bytesFrom);
            ASSERT_EQ(got.end, want.end) << "seed " << seed << " walk " << w << " from " << from;
            ASSERT_EQ(got.given, want.given) << "seed " << seed << " walk " << w << " from " << from;
            const RunLengthWalks::Result plain = RunLengthWalks::WalkPlain(from, needed, limit, bytesFrom);
            ASSERT_EQ(plain.end, want.end);
            if (random() % 3 != 0) from += 1 + random() % 300;
        }
    }
}

// Many walks of one stretch step on each of its bytes about once, whichever parity they start on.
TEST(RunLengthWalks, WalksThatJoinOneChainStepOnItOnce) {
    std::vector<std::uint8_t> bytes(1 << 20, 0xC1);  // runs only: two chains that never meet
    for (std::size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = 0x05;
    const RunLengthWalks::BytesFrom bytesFrom = InPieces(bytes, SIZE_MAX);
    RunLengthWalks walks;
    const auto end = static_cast<std::int64_t>(bytes.size());
    for (std::int64_t from = 1; from < 200000; from += 129) walks.Walk(from, 1 << 30, end, bytesFrom);
    EXPECT_LT(walks.Steps(), 3 * end);

    // Walks that each reach a little further than the one before: the chain grows with them.
    RunLengthWalks further;
    for (std::int64_t from = 1; from < 200000; from += 129) further.Walk(from, 1 << 30, from + 300000, bytesFrom);
    EXPECT_LT(further.Steps(), 3 * end);

    // A start probed, then handed to its detector: the second walk takes no step.
    RunLengthWalks again;
    for (std::int64_t from = 1; from < 200000; from += 129) {
        const RunLengthWalks::Result first = again.Walk(from, 1 << 30, end, bytesFrom);
        const std::int64_t steps = again.Steps();
        const RunLengthWalks::Result second = again.Walk(from, 1 << 30, end, bytesFrom);
        ASSERT_EQ(again.Steps(), steps) << from;
        ASSERT_EQ(second.end, first.end);
        ASSERT_EQ(second.given, first.given);
    }
}

}  // namespace
}  // namespace scan
