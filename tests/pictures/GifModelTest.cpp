/*
 * Exercises cGIF as an editable list of frames: inserting, removing, moving, setting fields and
 * rebuilding masks, mostly without a file. Frames are numbered from 1, and the record list can be
 * longer than the frame count, since a cleared object keeps one blank record and a late control
 * block leaves one more. Errors are caught and compared by number. The last tests load built files
 * to see which frames get pixels under the limits on pixels and bitmaps.
 */
#include <gtest/gtest.h>

#include "GifTestSupport.h"
#include "base/RuntimeError.h"
#include "pictures/Gif.h"

namespace pictures {
namespace {

// Gives the number of the RuntimeError the action throws, or 0 if it throws nothing, so a missing
// error fails the comparison. An exception of another type passes through and fails the test.
long ErrorNumber(const std::function<void()>& action) {
    try {
        action();
    } catch (const base::RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

// Marks a frame by its delay so reordering can be followed.
std::vector<int> Delays(const cGIF& gif) {
    std::vector<int> delays;
    for (int n = 1; n <= gif.FramesCount(); ++n) {
        delays.push_back(gif.FrameDelay(n));
    }
    return delays;
}

// A new object has no record at all, so even number 1 is an index error. Destroy leaves one blank
// record that can be read though FramesCount is 0.
TEST(GifModel, NewClearedAndEmptiedObjects) {
    cGIF gif;
    EXPECT_EQ(gif.FramesCount(), 0);
    EXPECT_EQ(ErrorNumber([&] { (void)gif.FrameDelay(1); }), kGifIndexError);
    gif.Destroy();
    EXPECT_EQ(gif.FrameDelay(1), 0);  // the cleared list holds one blank record
    EXPECT_EQ(gif.FrameDIBXOR(1), nullptr);
    EXPECT_EQ(gif.GlobalPaletteRGBEntry(0), 0u);
    EXPECT_EQ(ErrorNumber([&] { (void)gif.FrameDelay(2); }), kGifIndexError);
    EXPECT_EQ(ErrorNumber([&] { (void)gif.FrameDelay(0); }), kGifIndexError);
}

TEST(GifModel, InsertRemoveAndMoveFrames) {
    cGIF gif;
    gif.Destroy();
    // The blank record left by Destroy becomes frame 1 instead of being pushed behind it, so the
    // count is 1.
    gif.FrameInsert(1, 10, 10);
    EXPECT_EQ(gif.FramesCount(), 1);
    EXPECT_EQ(gif.ScreenWidth(), 10);
    EXPECT_EQ(gif.ScreenHeight(), 10);
    EXPECT_EQ(gif.FrameDIBXOR(1)->bpp(), 8);
    EXPECT_EQ(gif.FrameDIBAND(1)->bpp(), 1);
    EXPECT_EQ(gif.FrameDIBAND(1)->GetPalette()[4], 255);  // mask entry 1 white
    gif.SetFrameDelay(1, 1);
    gif.FrameInsert(2, 4, 4);  // appends
    gif.SetFrameDelay(2, 2);
    gif.FrameInsert(1, 4, 4);  // goes first
    gif.SetFrameDelay(1, 3);
    // The second frame was appended, then the third put in front: 1, then 1 2, then 3 1 2.
    EXPECT_EQ(Delays(gif), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(gif.ScreenWidth(), 10);  // only the first insert sets the screen
    // A move swaps two neighbours: 3 1 2 becomes 3 2 1, and moving the first one down then gives 2
    // 3 1. The first cannot go up nor the last down.
    gif.FrameMoveUp(3);
    EXPECT_EQ(Delays(gif), (std::vector<int>{3, 2, 1}));
    gif.FrameMoveDown(1);
    EXPECT_EQ(Delays(gif), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(ErrorNumber([&] { gif.FrameMoveUp(1); }), kGifIndexError);
    EXPECT_EQ(ErrorNumber([&] { gif.FrameMoveDown(3); }), kGifIndexError);
    EXPECT_EQ(ErrorNumber([&] { gif.FrameInsert(0, 2, 2); }), kGifIndexError);
    EXPECT_EQ(gif.FramesCount(), 3);
    gif.FrameRemove(2);
    EXPECT_EQ(Delays(gif), (std::vector<int>{2, 1}));
    EXPECT_EQ(ErrorNumber([&] { gif.FrameRemove(3); }), kGifIndexError);
    gif.FrameRemove(1);
    // The same number again, because the frame that was second is now first. Removing the last
    // frame brings back the single blank record, as after Destroy.
    gif.FrameRemove(1);
    EXPECT_EQ(gif.FramesCount(), 0);
    EXPECT_EQ(gif.FramesListLength(), 1);
    EXPECT_EQ(gif.FrameDelay(1), 0);
}

// The control block after the image leaves a second record with delay 70 but no picture. Inserting
// at 2 gives that record its bitmaps and keeps the delay.
TEST(GifModel, InsertKeepsWhatAControlBlockAfterTheLastImageSet) {
    const auto file =
        testing::GifBuilder()
            .Screen(2, 2, 1)
            .Image(0, 0, 2, 2, 2,
                   testing::SubBlocks(testing::CodeWriter(2).Codes({4, 1, 5}).Finish()))
            .Control(70)
            .Build();
    cGIF gif;
    ASSERT_TRUE(gif.LoadFromStream(file));
    gif.FrameInsert(2, 3, 3);
    EXPECT_EQ(gif.FrameDelay(2), 70);
    EXPECT_EQ(gif.FrameDIBXOR(2)->Width(), 3);
}

// The ratio is (stored + 15) / 64: a stored 0 reads as 15 / 64 = 0.234375 and 49 as 1. A ratio of
// 5 would need 5 * 64 - 15 = 305, which does not fit a byte, and the refused call leaves the old
// value.
TEST(GifModel, ByteSizedLetsRejectValuesThatDoNotFit) {
    cGIF gif;
    gif.Destroy();
    EXPECT_FLOAT_EQ(gif.ScreenPixelAspectRatio(), 0.234375f);
    gif.SetScreenPixelAspectRatio(1.0f);
    EXPECT_FLOAT_EQ(gif.ScreenPixelAspectRatio(), 1.0f);  // stored 49
    EXPECT_EQ(ErrorNumber([&] { gif.SetScreenPixelAspectRatio(5.0f); }), kGifOverflowError);
    EXPECT_FLOAT_EQ(gif.ScreenPixelAspectRatio(), 1.0f);
    EXPECT_EQ(ErrorNumber([&] { gif.SetFrameDisposalMethod(1, 256); }), kGifOverflowError);
    EXPECT_EQ(ErrorNumber([&] { gif.SetFrameDisposalMethod(1, -1); }), kGifOverflowError);
    gif.SetFrameDisposalMethod(1, 255);
    EXPECT_EQ(gif.FrameDisposalMethod(1), 255);
}

TEST(GifModel, FrameMaskFollowsTheIndexGivenAndTheFramesFlag) {
    cGIF gif;
    gif.Destroy();
    gif.FrameInsert(1, 3, 1);
    // The view writes into the frame's own bitmap, so FrameMask sees the pixels 1 2 1 set here.
    const PixelView view = BuildScanlineArrayHeader(gif.FrameDIBXOR(1).get());
    view.Row(0)[0] = 1;
    view.Row(0)[1] = 2;
    view.Row(0)[2] = 1;
    gif.LocalPalette(1).fill(50);
    gif.SetFrameUseTransparentColor(1, true);
    gif.FrameMask(1, 1);
    // The leftmost pixel is the highest bit, so matches at 0 and 2 give 1010 0000. For index 2
    // only the middle pixel matches, which gives 0100 0000.
    EXPECT_EQ(gif.FrameDIBAND(1)->lpBits()[0], 0xA0);  // pixels 0 and 2
    // Table entries take four bytes each: byte 4 belongs to entry 1, now black as the transparent
    // one, and byte 8 to entry 2, which keeps its 50.
    auto table = gif.FrameDIBXOR(1)->GetPalette();
    EXPECT_EQ(table[4], 0);
    EXPECT_EQ(table[8], 50);
    gif.FrameMask(1, 2);
    EXPECT_EQ(gif.FrameDIBAND(1)->lpBits()[0], 0x40);
    gif.SetFrameUseTransparentColor(1, false);
    gif.FrameMask(1, 2);
    EXPECT_EQ(gif.FrameDIBAND(1)->lpBits()[0], 0x00);
    EXPECT_EQ(gif.FrameDIBXOR(1)->GetPalette()[8], 50);  // plain frame palette
}

TEST(GifModel, FramesPastThePixelLimitsHaveNoPixels) {
    const auto data = testing::SubBlocks(testing::CodeWriter(2).Codes({4, 1, 5}).Finish());
    const auto file = testing::GifBuilder()
                          .Screen(1, 1, 1)
                          .Image(0, 0, 30, 20, 2, data)  // 600 of 1000
                          .Image(0, 0, 31, 20, 2, data)  // one frame may have 620 at most
                          .Image(0, 0, 20, 20, 2, data)  // 1000
                          .Image(0, 0, 1, 1, 2, data)    // 1001: over the total
                          .Build();
    // Both limits are inclusive, and a refused frame uses none of the total: 600 passes, 620 is
    // refused, and 400 more makes exactly 1000. Refused frames still count as frames, but their
    // bitmap has 0 bits per pixel.
    cGIF gif(MakeMemoryBitmap, {.maxFramePixels = 600, .maxTotalPixels = 1000});
    ASSERT_TRUE(gif.LoadFromStream(file));
    ASSERT_EQ(gif.FramesCount(), 4);
    EXPECT_EQ((std::array{gif.FrameDIBXOR(1)->bpp(), gif.FrameDIBXOR(2)->bpp(),
                          gif.FrameDIBXOR(3)->bpp(), gif.FrameDIBXOR(4)->bpp()}),
              (std::array{8, 0, 8, 0}));
}

TEST(GifModel, FramesPastTheBitmapLimitHaveNoPixels) {
    testing::GifBuilder builder;
    builder.Screen(1, 1, 1);
    const auto data = testing::SubBlocks(testing::CodeWriter(2).Codes({4, 1, 5}).Finish());
    for (int i = 0; i < kGifMaxFramesWithPixels + 2; ++i) {
        builder.Image(0, 0, 1, 1, 2, data);
    }
    cGIF gif;
    ASSERT_TRUE(gif.LoadFromStream(builder.Build()));
    // The count covers frames beyond the limit too, so code that goes through the frames has to
    // check bpp before it reads pixels.
    ASSERT_EQ(gif.FramesCount(), kGifMaxFramesWithPixels + 2);
    EXPECT_EQ(gif.FrameDIBXOR(kGifMaxFramesWithPixels)->bpp(), 8);
    EXPECT_EQ(gif.FrameDIBXOR(kGifMaxFramesWithPixels + 1)->bpp(), 0);
}

}  // namespace
}  // namespace pictures
