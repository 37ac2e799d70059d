/*
 * Draws GIF frames on 32-bit surfaces and compares the pixels with what the frame, its
 * transparency, scale and crop should give. Frames come from fixture files or are built in memory,
 * and FrameDraw combines a frame's colour bitmap with its one-bit mask. Each surface starts in one
 * background colour, so pixels a frame must not touch are checked as well.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/RuntimeError.h"
#include "pictures/win/GifWin.h"

namespace pictures {
namespace {

// Differs from the red, green and black the frames draw, so an untouched pixel can be told apart.
constexpr COLORREF kBackground = RGB(0, 0, 200);

std::vector<std::uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::string(KG_FIXTURE_DIR) + "/gif/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

COLORREF Pixel32(cDIB& dib, int x, int y) {
    GdiFlush();
    const std::uint8_t* p = dib.lpBits() + y * dib.BytesPerScanline() + x * 4;
    return RGB(p[2], p[1], p[0]);
}

// A surface to draw on, filled with the background colour.
struct Surface {
    Surface(int w, int h) {
        // An ASSERT macro returns from its function with a value and so can't be used in a
        // constructor.
        EXPECT_TRUE(dib.Create(w, h, 32));
        dib.Cls(kBackground);
    }
    cDIB dib;
};

TEST(GifWin, FramesAreDibSections) {
    cGIFWin gif;
    ASSERT_TRUE(gif.LoadFromStream(Fixture("anim3.gif")));
    ASSERT_EQ(gif.FramesCount(), 3);
    ASSERT_TRUE(gif.FrameDibXor(2));
    EXPECT_EQ(gif.FrameDibXor(2)->bpp(), 8);
    EXPECT_EQ(gif.FrameDibAnd(2)->bpp(), 1);
    Surface s(8, 6);
    gif.FrameDraw(s.dib.hDC(), 2, 0, 0);
    EXPECT_EQ(Pixel32(s.dib, 7, 5), RGB(0, 255, 0));
    // Frames count from 1, so 4 is the first number past the end of three.
    EXPECT_THROW(gif.FrameDraw(s.dib.hDC(), 4, 0, 0), base::RuntimeError);
}

TEST(GifWin, TransparentPixelsKeepTheBackground) {
    cGIFWin gif;
    ASSERT_TRUE(gif.LoadFromStream(Fixture("transparent.gif")));
    // Without transparency the same pixels are drawn in black instead of leaving the background.
    for (const bool transparent : {true, false}) {
        gif.SetFrameUseTransparentColor(1, transparent);
        Surface s(10, 8);
        EXPECT_TRUE(gif.FrameDraw(s.dib.hDC(), 1, 1, 1));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 10; ++x) {
                // Drawn at (1, 1), the 8 x 6 frame covers x 1 to 8 and y 1 to 6.
                const bool onFrame = x >= 1 && x < 9 && y >= 1 && y < 7;
                const bool inRect = x >= 3 && x <= 6 && y >= 3 && y <= 4;
                const COLORREF want = inRect                    ? RGB(255, 0, 0)
                                      : !onFrame || transparent ? kBackground
                                                                : RGB(0, 0, 0);
                ASSERT_EQ(Pixel32(s.dib, x, y), want) << x << "," << y << " " << transparent;
            }
        }
    }
}

// One 5 x 3 frame at (1, 1) on a 4 x 4 screen, drawn at several scales.
TEST(GifWin, ScaleAndCropPlaceTheFrame) {
    cGIFWin gif;
    gif.Destroy();
    // The new frame's pixels are all index 0, so setting palette entry 0 to green below colours
    // the whole frame.
    gif.FrameInsert(1, 5, 3);
    gif.SetScreenWidth(4);
    gif.SetScreenHeight(4);
    gif.SetFrameLeft(1, 1);
    gif.SetFrameTop(1, 1);
    gif.FrameDibXor(1)->SetPalette(std::vector<std::uint8_t>{0, 255, 0, 0});
    struct Case {
        float scale;
        bool crop;
        RECT drawn;
    };
    // At scale 2 the left edge is 1 * 2 = 2 and the right edge 2 + 5 * 2 = 12. With crop, the
    // right edge of 6 is cut to the screen's 4.
    const Case cases[] = {
        {1.0f, false, {1, 1, 6, 4}},
        {2.0f, false, {2, 2, 12, 8}},
        {0.5f, false, {0, 0, 2, 2}},  // 0.5, 2.5 and 1.5 round to even: 0, 2, 2
        {1.0f, true, {1, 1, 4, 4}},
    };
    for (const Case& c : cases) {
        // Larger than the widest case, 12 x 8, so drawing past the frame would show.
        Surface s(14, 10);
        EXPECT_TRUE(gif.FrameDraw(s.dib.hDC(), 1, 0, 0, c.scale, c.crop));
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 14; ++x) {
                const bool in = x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top &&
                                y < c.drawn.bottom;
                ASSERT_EQ(Pixel32(s.dib, x, y), in ? RGB(0, 255, 0) : kBackground)
                    << x << "," << y << " scale " << c.scale << " crop " << c.crop;
            }
        }
    }
}

}  // namespace
}  // namespace pictures
