// 8-bit run-length bitmap rows: decoded where every pixel is given once, refused otherwise.
#include "pictures/BitmapRle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The data is in pairs: a count and an index make a run, while a leading 0 starts an escape, with
// 0, 0 ending a row and 0, 1 ending the picture. A count of 3 or more after the 0 begins a literal
// stretch, and an odd one takes a pad byte: 0, 3, 1, 2, 3, 0.
TEST(BitmapRle, DecodesWholePictures) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        Bytes data;
        Bytes rows;  // bottom row first, each padded to 4 bytes
    };
    // Codes may fill a row up to its stride: at width 3, the run 4, 7 gives 7 7 7 7, while 3, 7
    // leaves the fourth byte 0.
    const Case cases[] = {
        {"runs and line ends", 3, 2, {3, 7, 0, 0, 1, 1, 2, 9, 0, 0, 0, 1}, {7, 7, 7, 0, 1, 9, 9, 0}},
        {"end mark after the last row's end", 2, 1, {2, 5, 0, 1}, {5, 5, 0, 0}},
        {"literal stretch, odd length padded", 5, 1, {0, 3, 1, 2, 3, 0, 2, 4, 0, 0, 0, 1}, {1, 2, 3, 4, 4, 0, 0, 0}},
        {"literal stretch, even length", 4, 1, {0, 4, 1, 2, 3, 4, 0, 1}, {1, 2, 3, 4}},
        {"row of a stride's width", 8, 1, {8, 6, 0, 1}, {6, 6, 6, 6, 6, 6, 6, 6}},
        {"rows coded with their padding", 3, 2, {4, 7, 0, 0, 2, 1, 2, 5, 0, 0, 0, 1}, {7, 7, 7, 7, 1, 1, 5, 5}},
        {"padding's literal stretch", 3, 1, {0, 4, 1, 2, 3, 4, 0, 1}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const std::optional<Bytes> got = DecodeWholeRle8(c.data, c.width, c.height);
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_EQ(*got, c.rows) << c.name;
    }
}

TEST(BitmapRle, RefusesWhatLeavesAPixelOpenOrRunsOver) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        Bytes data;
    };
    // The sizes matter as much as the data: 65536 x 65536 is 2^32, which is 0 in 32-bit
    // arithmetic, and the delta escape 0, 2 moves on without giving the pixels it skips.
    const Case cases[] = {
        {"row left short", 3, 1, {2, 7, 0, 0, 0, 1}},
        {"run past the row's padding", 3, 1, {5, 7, 0, 1}},
        {"literal past the row's padding", 2, 1, {0, 5, 1, 2, 3, 4, 5, 0, 0, 1}},
        {"literal past the data", 4, 1, {0, 4, 1, 2}},
        {"odd literal without its pad byte", 3, 1, {0, 3, 1, 2, 3}},
        {"delta", 2, 2, {2, 1, 0, 2, 0, 1, 2, 1, 0, 1}},
        {"rows left out", 2, 2, {2, 1, 0, 0, 0, 1}},
        {"a row too many", 1, 1, {1, 1, 0, 0, 1, 1, 0, 1}},
        {"line end past the last row", 1, 1, {1, 1, 0, 0, 0, 0, 0, 1}},
        {"no end mark", 2, 1, {2, 1, 0, 0}},
        {"cut in a pair", 2, 1, {2, 1, 0}},
        {"empty", 2, 1, {}},
        {"no width", 0, 1, {0, 1}},
        {"no height", 1, 0, {0, 1}},
        {"over the limit", 65536, 65536, {0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(DecodeWholeRle8(c.data, c.width, c.height).has_value()) << c.name;
    }
}

// Every prefix of a whole picture's coding, but the whole, is refused.
TEST(BitmapRle, EveryCutIsRefused) {
    const Bytes data{3, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 0, 0, 1};
    // The whole coding has to pass first, or the refusals below would prove nothing about the
    // cuts.
    ASSERT_TRUE(DecodeWholeRle8(data, 3, 2).has_value());
    // At n = 12 both rows are complete and ended, and just the end mark is lacking.
    for (std::size_t n = 0; n < data.size(); ++n) {
        EXPECT_FALSE(DecodeWholeRle8(base::ByteView(data.data(), n), 3, 2).has_value()) << n;
    }
}

}  // namespace
}  // namespace pictures
