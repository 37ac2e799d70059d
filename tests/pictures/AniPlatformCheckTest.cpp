// Animated cursors checked as the platform's cursor loader reads them: the first "fram" list
// among the form's own chunks, the header's number of frames read one after another from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/AniPlatformCheck.h"
#include "pictures/AniReader.h"
#include "pictures/CraftedCursors.h"

namespace pictures {
namespace {

using namespace testing_support::cursors;

TEST(AniPlatformCheck, TakesTheFirstFrameListAmongTheFormsOwnChunks) {
    ASSERT_EQ(Icons().size(), 3u);
    Bytes badImage = Icons()[0];
    badImage[8 + 18] = 0xF0;  // the first image's offset, far past its chunk
    const auto last = [](const Bytes& icon) {
        return Acon({Anih(3, 3), List("fram", {Icons()[0], Icons()[1], icon})});
    };
    const Bytes four = ShortIcon(4), thirtyEight = ShortIcon(38);
    Bytes pngTail(four.begin() + 8, four.end() - 4);
    Append(pngTail, Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    pngTail[6 + 8] = 8;
    Bytes longImage(thirtyEight.begin() + 8, thirtyEight.end());
    longImage[6 + 8] = 40;
    for (const Crafted& c : FrameListPlacements()) {
        EXPECT_EQ(AniReadableByPlatform(c.file), c.platformReads) << c.what;
        EXPECT_EQ(ParseAni(c.file).result, kAniReadOk) << c.what << ": our reader takes them all";
    }
    const Crafted cases[] = {
        {"fewer frames than the header says", Acon({Anih(4, 4), Frames()}), false},
        {"no header", Acon({Info(), Frames()}), false},
        {"frames not stored as icons", Acon({Anih(3, 3, 0), Frames()}), false},
        {"an image outside its frame",
         Acon({Anih(3, 3), List("fram", {badImage, Icons()[1], Icons()[2]})}), false},
        {"sequence within the frames",
         Acon({Anih(3, 4, 3), Chunk("seq ", U32s({0, 1, 2, 1})), Frames()}), true},
        {"sequence past the frames",
         Acon({Anih(3, 3, 3), Chunk("seq ", U32s({0, 1, 3})), Frames()}), false},
        {"sequence flagged but missing", Acon({Anih(3, 3, 3), Frames()}), false},
        {"rates for fewer steps", Acon({Anih(3, 3), Chunk("rate", U32s({5, 5})), Frames()}),
         false},
        {"more steps than frames without a sequence", Acon({Anih(3, 5), Frames()}), false},
        {"last image 4 bytes at the file's end", last(four), false},
        {"last image 38 bytes at the file's end", last(thirtyEight), false},
        {"last image a PNG signature at the file's end", last(Chunk("icon", pngTail)), false},
        {"last image stated larger than the bytes left", last(Chunk("icon", longImage)), false},
        {"a 4-byte last image with 40 bytes of the file after it",
         Acon({Anih(3, 3), List("fram", {Icons()[0], Icons()[1], four}), Info(), Info()}), true},
    };
    for (const Crafted& c : cases) {
        EXPECT_EQ(AniReadableByPlatform(c.file), c.platformReads) << c.what;
    }
}

TEST(AniPlatformCheck, RefusesAFormWhoseStatedSizeLeavesTheFile) {
    const Bytes whole = Acon({Anih(3, 3), Frames()});
    ASSERT_TRUE(AniReadableByPlatform(whole));
    struct Sized {
        const char* what;
        std::uint32_t riffSize;
        std::size_t keep;  // bytes of the file kept
    };
    const std::uint32_t size = static_cast<std::uint32_t>(whole.size() - 8);
    const Sized cases[] = {
        {"cut inside the last frame", size, whole.size() - 10},
        {"stated larger than the file", size + 64, whole.size()},
        {"stated 0xFFFFFFFF", 0xFFFFFFFFu, whole.size()},
        {"stated smaller than a header", 6, whole.size()},
        {"only the form's header", 4, 12},
    };
    for (const Sized& c : cases) {
        Bytes file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.keep));
        for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<std::uint8_t>(c.riffSize >> (8 * i));
        EXPECT_FALSE(AniReadableByPlatform(file)) << c.what;
    }
    EXPECT_TRUE(AniReadableByPlatform(FixtureCursor()));
}

}  // namespace
}  // namespace pictures
