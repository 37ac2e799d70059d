/*
 * Checks DecodeGifImage on streams written code by code and on pictures compressed by the encoder.
 * Encoder output arrives as length-prefixed sub-blocks and is joined before decoding, whereas a
 * CodeWriter's finished bytes go straight in. Each test looks at the LzwEnd returned, the pixels
 * left in a TestImage, or both. Images start out as index 0, so a 0 where no code wrote shows that
 * the decoder left the pixel alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GifTestSupport.h"
#include "pictures/GifLzwDecoder.h"
#include "pictures/GifLzwEncoder.h"

namespace pictures {
namespace {

using testing::Bytes;
using testing::CodeWriter;
using testing::TestImage;

std::vector<int> Row(const TestImage& image, int y) {
    std::vector<int> row;
    for (int x = 0; x < image.View().width; ++x) {
        row.push_back(image.At(x, y));
    }
    return row;
}

// Joined sub-block data, as the reader hands it to the decoder.
Bytes Joined(const Bytes& subBlocks) {
    Bytes data;
    // Each step passes a length byte and the data it counts, until a zero length or the end of the
    // vector: 2, 9, 8, 0 gives 9, 8.
    for (std::size_t i = 0; i < subBlocks.size() && subBlocks[i] != 0; i += subBlocks[i] + 1u) {
        data.insert(data.end(), subBlocks.begin() + i + 1,
                    subBlocks.begin() + i + 1 + subBlocks[i]);
    }
    return data;
}

// One stream of codes for an image a single row high. The pixels cover the full width, including
// the 0s that stay where decoding stopped early.
struct CodeCase {
    const char* name;
    int minCodeSize;
    int width;
    std::vector<int> codes;
    std::vector<int> pixels;
    LzwEnd end;
};

class HandMadeStreams : public ::testing::TestWithParam<CodeCase> {};

// With code size 2, the codes 4, 1, 6, 5 clear the table, write 1, then use entry 6 before it is
// complete: it is the last string plus that string's own first index, so 1 1 follows and the
// fourth pixel stays 0. With code size 3, code 15 comes when the next free entry is 11, and the
// last string, 2, is written once more.
TEST_P(HandMadeStreams, DecodeToTheirPixels) {
    const CodeCase& c = GetParam();
    CodeWriter codes(c.minCodeSize);
    for (int code : c.codes) {
        codes.Code(code);
    }
    TestImage image(c.width, 1);
    // The name given for the end matters as well as the pixels: a full image reports PixelsDone
    // even when an end code is still waiting in the data.
    EXPECT_EQ(DecodeGifImage(image.View(), false, c.minCodeSize, codes.Finish()), c.end);
    EXPECT_EQ(Row(image, 0), c.pixels);
}

// Code size 2: clear 4, end 5, first free code 6; code size 3: clear 8, end 9.
INSTANTIATE_TEST_SUITE_P(
    Lzw, HandMadeStreams,
    ::testing::Values(
        CodeCase{"OnePixel", 2, 1, {4, 3, 5}, {3}, LzwEnd::PixelsDone},
        CodeCase{"StringOfItsOwnFirstChar", 2, 4, {4, 1, 6, 5}, {1, 1, 1, 0}, LzwEnd::EndCode},
        CodeCase{"ClearResetsTheTable",
                 2,
                 6,
                 {4, 1, 2, 4, 3, 0, 6, 5},
                 {1, 2, 3, 0, 3, 0},
                 LzwEnd::PixelsDone},
        CodeCase{"ClearAfterClearIsAPixel", 2, 3, {4, 1, 4, 4, 5}, {1, 4, 0}, LzwEnd::EndCode},
        CodeCase{
            "ClearAfterClearAtSize8Ends", 8, 2, {256, 7, 256, 256, 9}, {7, 0}, LzwEnd::BadRoot},
        CodeCase{"FirstCodeIsDropped", 2, 2, {1, 2, 5}, {2, 0}, LzwEnd::EndCode},
        // The last byte's padding reads as one more code 0.
        CodeCase{"NoEndCode", 2, 5, {4, 3, 2}, {3, 2, 0, 0, 0}, LzwEnd::DataExhausted},
        CodeCase{"ExtraPixelsAreNotWritten", 2, 2, {4, 1, 2, 3, 3, 5}, {1, 2}, LzwEnd::PixelsDone},
        CodeCase{"CodePastNextFreeRepeatsLastString",
                 3,
                 4,
                 {8, 1, 2, 15, 9},
                 {1, 2, 2, 0},
                 LzwEnd::EndCode}),
    [](const auto& info) { return std::string(info.param.name); });

// The modulus by 1 << codeSize keeps each index a valid root for the size under test. Heights 4
// and 5 lie on either side of the limit above which interlacing reorders rows, and 160 x 130 gives
// 20800 pixels, enough for long strings.
TEST(GifLzwDecoder, EncodedPicturesRoundTripAtEveryCodeSize) {
    for (int codeSize = 2; codeSize <= 8; ++codeSize) {
        for (const bool interlaced : {false, true}) {
            for (const auto& [w, h] : {std::pair{1, 1}, {3, 4}, {5, 5}, {17, 9}, {160, 130}}) {
                TestImage source(w, h);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        // Noisy but repetitive, so strings grow and the table fills and clears.
                        source.Set(x, y, ((x * 7 + y * 13 + (x * y) % 5) % (1 << codeSize)));
                    }
                }
                TestImage decoded(w, h);
                // The same interlaced flag goes to both sides. An order that was wrong in both
                // alike would still round trip, which is why the row order has its own test below.
                const Bytes data = Joined(testing::Compressed(source, codeSize, interlaced));
                EXPECT_EQ(DecodeGifImage(decoded.View(), interlaced, codeSize, data),
                          LzwEnd::PixelsDone);
                for (int y = 0; y < h; ++y) {
                    ASSERT_EQ(Row(decoded, y), Row(source, y))
                        << "code size " << codeSize << " size " << w << "x" << h << " interlaced "
                        << interlaced << " row " << y;
                }
            }
        }
    }
}

// Rows as the decoder fills them: stream pixel i lands in the row given at position i.
TEST(GifLzwDecoder, InterlacedRowsFollowThePassesOnlyAbove4Rows) {
    // The passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd from
    // 1. For height 5 that is 0, then 4, then 2, then 1 and 3. For height 4 the passes would give
    // 0, 2, 1, 3, but the rows stay in plain order.
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {16, {0, 8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15}},
        {5, {0, 4, 2, 1, 3}},
        {4, {0, 1, 2, 3}},
        {2, {0, 1}},
    };
    for (const auto& [height, order] : cases) {
        TestImage stream(1, height);
        for (int i = 0; i < height; ++i) {
            // Each pixel holds its own place in the stream, and the largest, 15, still fits code
            // size 4.
            stream.Set(0, i, static_cast<std::uint8_t>(i));
        }
        TestImage decoded(1, height);
        // The stream is compressed without interlacing and decoded with it, so the decoder alone
        // decides where a row lands.
        DecodeGifImage(decoded.View(), true, 4, Joined(testing::Compressed(stream, 4)));
        for (int i = 0; i < height; ++i) {
            EXPECT_EQ(decoded.At(0, order[i]), i) << "height " << height << " stream pixel " << i;
        }
    }
}

TEST(GifLzwDecoder, FullTableDecodesTwoMoreCodesThenEnds) {
    CodeWriter codes(8);
    codes.Code(codes.Clear());
    int sent = 0;
    // Each code 1 is a single pixel, so sent counts pixels as well as codes while the table fills
    // up to 4096 entries.
    while (codes.NextFree() < 4096) {
        codes.Code(1);
        ++sent;
    }
    EXPECT_EQ(codes.Width(), 12);
    codes.Codes({1, 1, 1, 1});  // entry 4096, then the code that would need entry 4097
    // Eight spare pixels keep the image from filling up, which would end the decoding with
    // PixelsDone before the table's limit is met.
    TestImage image(sent + 8, 1);
    EXPECT_EQ(DecodeGifImage(image.View(), false, 8, codes.Finish()), LzwEnd::TableFull);
    std::vector<int> row = Row(image, 0);
    EXPECT_EQ(std::count(row.begin(), row.end(), 1), sent + 2);
}

TEST(GifLzwDecoder, TruncatedDataKeepsThePixelsDecodedSoFar) {
    TestImage source(40, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The 1 added keeps 0 out of the source, so a 0 in the decoded image can only be a
            // pixel that was not written.
            source.Set(x, y, static_cast<std::uint8_t>(1 + (x ^ y) % 200));
        }
    }
    const Bytes data = Joined(testing::Compressed(source, 8));
    for (std::size_t cut = 0; cut < data.size(); cut += 37) {
        TestImage decoded(40, 30);
        const Bytes part(data.begin(), data.begin() + cut);
        EXPECT_EQ(DecodeGifImage(decoded.View(), false, 8, part), LzwEnd::DataExhausted);
        bool ended = false;  // decoded pixels equal the source until the first untouched one
        // Walking in stream order, a written pixel after an untouched one would mean a gap, so the
        // decoded part has to be one unbroken run from the start.
        for (int i = 0; i < 40 * 30; ++i) {
            const int got = decoded.At(i % 40, i / 40);
            if (got == 0) {
                ended = true;
            } else {
                ASSERT_FALSE(ended) << "cut " << cut << " pixel " << i;
                ASSERT_EQ(got, source.At(i % 40, i / 40)) << "cut " << cut << " pixel " << i;
            }
        }
    }
}

TEST(GifLzwDecoder, HostileStreamsEndWithoutWriting) {
    TestImage image(4, 4);
    const Bytes data = CodeWriter(2).Codes({4, 1, 5}).Finish();
    EXPECT_EQ(DecodeGifImage(image.View(), false, 31, data), LzwEnd::BadCodeSize);
    EXPECT_EQ(DecodeGifImage(image.View(), false, -1, data), LzwEnd::BadCodeSize);
    EXPECT_EQ(DecodeGifImage(PixelView{}, false, 2, data), LzwEnd::NoPixels);
    // The three refusals above must leave the image untouched; the calls below may write, so the
    // check stands before them.
    EXPECT_EQ(Row(image, 0), (std::vector<int>{0, 0, 0, 0}));
    // Large code sizes are accepted, but any root above 255 ends the decoding.
    CodeWriter wide(20);
    EXPECT_EQ(DecodeGifImage(image.View(), false, 20, wide.Codes({1 << 20, 300}).Finish()),
              LzwEnd::BadRoot);
    CodeWriter wide2(20);
    // Here 9 is accepted as the first root. 40000 lies below the clear code 1 << 20, so it is a
    // root too, and too large for an 8-bit index.
    EXPECT_EQ(DecodeGifImage(image.View(), false, 20, wide2.Codes({1 << 20, 9, 40000}).Finish()),
              LzwEnd::BadRoot);
}

}  // namespace
}  // namespace pictures
