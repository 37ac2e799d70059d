#include <gtest/gtest.h>

#include "browser/rules/ViewerRules.h"

namespace browser {
namespace {

struct FitCase {
    int w, h, bw, bh;
    PixelRect still;
    PixelRect corner;
};

TEST(ViewerFit, StillPicturesAndCursorFrames) {
    const FitCase cases[] = {
        // fits: centred at 1:1 by both rules
        {100, 50, 600, 400, {250, 175, 100, 50}, {250, 175, 100, 50}},
        // exactly the box: centred at 1:1
        {600, 400, 600, 400, {0, 0, 600, 400}, {0, 0, 600, 400}},
        // wider and taller: stretched over the box / cut to the box at the corner
        {900, 700, 600, 400, {0, 0, 600, 400}, {0, 0, 600, 400}},
        // wider only: full width, centred height / corner, not centred
        {900, 100, 600, 400, {0, 150, 600, 100}, {0, 0, 600, 100}},
        // taller only
        {100, 700, 600, 400, {250, 0, 100, 400}, {0, 0, 100, 400}},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(FitStill(c.w, c.h, c.bw, c.bh), c.still) << c.w << "x" << c.h;
        EXPECT_EQ(FitCorner(c.w, c.h, c.bw, c.bh), c.corner) << c.w << "x" << c.h;
    }
}

TEST(ViewerFit, GifPlacementNeverOverflowsTheBox) {
    // Fits: centred, halves to even.
    EXPECT_EQ(PlaceGifFrame(100, 51, 201, 400), (GifPlacement{50, 174, 1.0f}));
    EXPECT_EQ(PlaceGifFrame(100, 100, 303, 303), (GifPlacement{102, 102, 1.0f}));
    // Wider: the width ratio.
    EXPECT_EQ(PlaceGifFrame(1200, 100, 600, 400), (GifPlacement{0, 0, 0.5f}));
    // Taller but not wider: the height ratio, so the frame stays inside.
    const GifPlacement tall = PlaceGifFrame(100, 800, 600, 400);
    EXPECT_FLOAT_EQ(tall.scale, 0.5f);
    EXPECT_LE(800 * tall.scale, 400.0f);
    EXPECT_LE(100 * tall.scale, 600.0f);
    // Both too large: the smaller ratio.
    EXPECT_FLOAT_EQ(PlaceGifFrame(1200, 1600, 600, 400).scale, 0.25f);
}

TEST(ViewerTiming, GifFrameInterval) {
    EXPECT_EQ(GifFrameInterval(0, 50), 1);
    EXPECT_EQ(GifFrameInterval(-3, 50), 1);
    EXPECT_EQ(GifFrameInterval(20, 7), 70);
    // A second frame without a delay keeps the first frame's pace.
    EXPECT_EQ(GifFrameInterval(20, 0), 200);
    // Past the 16-bit limit of the old timer: the full value.
    EXPECT_EQ(GifFrameInterval(10, 7000), 70000);
}

TEST(ViewerTexts, FileSizes) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 bytes."},     {5, "5 bytes."},
        {318, "318 bytes."}, {1023, "1,023 bytes."},
        {1024, "1 Kbytes."}, {1535, "1 Kbytes."},
        {1536, "2 Kbytes."}, {1537, "2 Kbytes."},
        {2560, "2 Kbytes."}, {1048576, "1,024 Kbytes."},
    };
    for (const auto& [length, text] : cases) {
        EXPECT_EQ(FileSizeText(length), text) << length;
    }
}

TEST(ViewerTexts, Panels) {
    EXPECT_EQ(ViewerSizePanel(640, 480, 1023), "640x480  (1,023 bytes.)");
    EXPECT_EQ(ViewerSizePanel(32, 32, 4096, 3), "32x32  (4 Kbytes.)  (3 frames)");
    EXPECT_EQ(ViewerPositionPanel(0, 12), "1/12");
}

}  // namespace
}  // namespace browser
