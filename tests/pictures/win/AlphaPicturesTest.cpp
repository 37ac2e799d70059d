// Pictures with an alpha channel are shown as they were made, in the viewer and as thumbnails:
// a red disc, and where it is transparent white (the icon the platform draws itself: the box's
// own background), never the black its writers leave in the transparent pixels.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "LoaderHost.h"
#include "pictures/win/PictureLoader.h"
#include "pictures/win/ThumbnailLoader.h"

namespace pictures {
namespace {

constexpr long kWhite = 0xFFFFFF;
constexpr long kRed = 0x0000FF;
constexpr long kBoxGreen = 0x00FF00;  // LoaderHost's background

std::string Alpha(const char* name) { return std::string(KG_ALPHA_PICTURES) + "/" + name; }

// Close to `want` in every channel (the blend rounds, the disc's rim is anti-aliased).
bool Near(long got, long want) {
    for (int shift : {0, 8, 16}) {
        const int a = (got >> shift) & 0xFF, b = (want >> shift) & 0xFF;
        if (a - b > 8 || b - a > 8) return false;
    }
    return true;
}

TEST(AlphaPictures, TransparentPixelsAreNotBlack) {
    const struct {
        const char* name;
        int side;
        long corner;
    } cases[] = {
        {"icon-two.ico", 48, kWhite},  {"bitmap-v5.bmp", 32, kWhite}, {"bitmap-v4.bmp", 32, kWhite},
        {"disc.tga", 32, kWhite},      {"icon-one.ico", 32, kBoxGreen},
    };
    testing::LoaderHost host("AlphaHost");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool thumbnail : {false, true}) {
            SCOPED_TRACE(thumbnail ? "thumbnail" : "viewer");
            forms::PictureBox& box = host.Box();
            ThumbnailLoader thumbnails;
            ThumbnailPicture got{};
            if (thumbnail) {
                ASSERT_NO_THROW(got = thumbnails.Load(Alpha(c.name), box));
            } else {
                ASSERT_NO_THROW(LoadPictureFile(Alpha(c.name), box));
            }
            if (got.held) {
                // A held picture is drawn by the loader: draw it into the box at its own size.
                const RECT to{0, 0, got.width, got.height};
                thumbnails.DrawHeld(box.Surface().hDC(), to);
            }
            const int side = got.held ? got.width : box.Picture().WidthPixels();
            EXPECT_EQ(side, c.side);
            EXPECT_PRED2(Near, box.Surface().Point(1, 1), c.corner);
            EXPECT_PRED2(Near, box.Surface().Point(c.side / 2, c.side / 2), kRed);
        }
    }
}

}  // namespace
}  // namespace pictures
