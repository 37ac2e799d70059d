// An animated cursor's picture is what the platform's cursor loader draws first, whether its
// first image is made alone or the loader reads the whole cursor.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "DibSurface.h"
#include "LoaderHost.h"
#include "TempDir.h"
#include "forms/Color.h"
#include "pictures/AniPlatformCheck.h"
#include "pictures/CraftedCursors.h"
#include "pictures/PictureHeaderCheck.h"
#include "pictures/win/PictureLoader.h"
#include "pictures/win/ThumbnailLoader.h"

namespace pictures {
namespace {

namespace cur = testing_support::cursors;
// One side serves for loading the cursor, for the bitmap it is drawn on and for reading the pixels
// back, so the two drawings can be compared pixel by pixel.
constexpr int kSide = 32;

// The pixels of an HBITMAP, row by row, as 0xRRGGBB.
std::vector<COLORREF> Pixels(HBITMAP bitmap) {
    std::vector<COLORREF> out;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) out.push_back(GetPixel(dc, x, y));
    }
    // A bitmap can be selected into only one device context at a time, so it is released here for
    // its owner to use or delete; this function does not delete it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return out;
}

// The loader's whole cursor drawn at the thumbnail's size on the box's background.
std::vector<COLORREF> DrawnByPlatform(const std::string& path, COLORREF back) {
    HICON icon = static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, kSide, kSide, LR_LOADFROMFILE));
    // A cursor the platform refuses gives an empty list, which cannot equal the 1024 pixels of a
    // drawn picture, so the comparison fails instead of passing unnoticed.
    if (!icon) return {};
    HBITMAP bitmap = testing_support::SolidBitmap(kSide, kSide, back);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawIcon(dc, 0, 0, icon);
    // The bitmap must leave this context before Pixels selects it into another.
    SelectObject(dc, old);
    DeleteDC(dc);
    DestroyIcon(icon);
    std::vector<COLORREF> out = Pixels(bitmap);
    DeleteObject(bitmap);
    return out;
}

// The first frame's icon file with the second frame's image listed after its own.
cur::Bytes TwoImageFirstFrame() {
    // Each icon here is a whole chunk: 8 bytes of chunk header, then an icon file of a 6-byte
    // header, one entry of 16 bytes and the image. That is why the images are taken from 8 + 22.
    const cur::Bytes& a = cur::Icons()[0];
    const cur::Bytes& b = cur::Icons()[1];
    const cur::Bytes imageA(a.begin() + 8 + 22, a.end());
    const cur::Bytes imageB(b.begin() + 8 + 22, b.end());
    cur::Bytes file(a.begin() + 8, a.begin() + 8 + 6);
    // Bytes 4 and 5 of an icon file's header hold its image count.
    file[4] = 2;
    // The second entry is a copy of the first, so it states the first image's dimensions and byte
    // count too. It suits the second image only while both icons are made alike.
    cur::Bytes entryA(a.begin() + 8 + 6, a.begin() + 8 + 22), entryB = entryA;
    // With two entries the first image starts at 6 + 2 * 16 = 38, and the second follows straight
    // after it.
    const std::uint32_t atA = 6 + 32, atB = atA + static_cast<std::uint32_t>(imageA.size());
    // The last four bytes of an entry, 12 to 15, are its image's offset, low byte first.
    for (int i = 0; i < 4; ++i) {
        entryA[12 + i] = static_cast<std::uint8_t>(atA >> (8 * i));
        entryB[12 + i] = static_cast<std::uint8_t>(atB >> (8 * i));
    }
    cur::Append(file, entryA);
    cur::Append(file, entryB);
    cur::Append(file, imageA);
    cur::Append(file, imageB);
    return cur::Chunk("icon", file);
}

TEST(AniThumbnail, DrawsWhatThePlatformsCursorLoaderDrawsFirst) {
    struct Case {
        const char* what;
        cur::Bytes file;
        bool alone;  // the first image is made alone
    };
    const cur::Bytes frames = cur::Frames();
    // The nine numbers are the whole 36-byte header: its size, 3 frames, 3 steps, 40 by 24 pixels,
    // depth and planes left 0, a rate of 10 and the flag that the frames are icons.
    const cur::Bytes sized = cur::Chunk("anih", cur::U32s({36, 3, 3, 40, 24, 0, 0, 10, 1}));
    const cur::Bytes twoImages = cur::List("fram", {TwoImageFirstFrame(), cur::Icons()[1], cur::Icons()[2]});
    // `alone` is false where the first icon's only image will not do: a sequence that starts at
    // another frame, or a first frame that lists two images. The drawing must match the platform's
    // in both kinds of case.
    const Case cases[] = {
        {"the fixture", cur::FixtureCursor(), true},
        {"a sequence from the first frame",
         cur::Acon({cur::Anih(3, 3, 3), cur::Chunk("seq ", cur::U32s({0, 2, 1})), frames}), true},
        {"a sequence from the last frame",
         cur::Acon({cur::Anih(3, 3, 3), cur::Chunk("seq ", cur::U32s({2, 0, 1})), frames}), false},
        {"frames of the header's size", cur::Acon({sized, frames}), true},
        {"a first frame of two images", cur::Acon({cur::Anih(3, 3), twoImages}), false},
        {"a first frame blended",
         cur::Acon(
             {cur::Anih(2, 2),
              cur::List("fram", {cur::Chunk("icon", cur::AlphaIcon(64, 48, 2)), cur::Icons()[1]})}),
         true},
        {"a blended frame of 256",
         cur::Acon({cur::Anih(1, 1),
                    cur::List("fram", {cur::Chunk("icon", cur::AlphaIcon(256, 256, 2, true))})}),
         true},
        {"a blended frame made at the header's size",
         cur::Acon({cur::Chunk("anih", cur::U32s({36, 1, 1, 40, 24, 0, 0, 10, 1})),
                    cur::List("fram", {cur::Chunk("icon", cur::AlphaIcon(64, 48, 2))})}),
         true},
    };
    testing::LoaderHost host("AniHost");
    testing_support::TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(AniFirstShownImage(c.file).has_value(), c.alone) << c.what;
        const std::string path = dir.File("c" + std::to_string(++n) + ".ani");
        testing_support::WriteFile(path, std::string(c.file.begin(), c.file.end()));
        ASSERT_TRUE(DrawAniFirstFrame(path, host.Box())) << c.what;
        // Transparent and blended pixels let the background through, so the platform's drawing has
        // to start from the very colour the box has.
        const COLORREF back = forms::TranslateColor(host.Box().Surface().BackColor());
        const std::vector<COLORREF> drawn = Pixels(host.Box().Picture().Bitmap());
        ASSERT_EQ(drawn.size(), std::size_t{kSide * kSide});
        EXPECT_EQ(drawn, DrawnByPlatform(path, back)) << c.what;
        // Two drawings that both left the background untouched would be equal, so the corner pixel
        // must show that something was drawn.
        EXPECT_NE(drawn.front(), back) << c.what << ": a frame is drawn";
        // The thumbnail loader reads the file once and gives the same picture.
        ThumbnailLoader loader;
        ASSERT_NO_THROW(loader.Load(path, host.Box())) << c.what;
        // `drawn` was copied out of the box earlier, so it still holds the first drawing after the
        // load into the same box.
        EXPECT_EQ(Pixels(host.Box().Picture().Bitmap()), drawn) << c.what;
    }
}

// Through the picture loader, as the browser's thumbnails and the viewer load them.
TEST(AniThumbnail, OddCursorsThePlatformReadsAreDrawnAsItDrawsThem) {
    testing::LoaderHost host("AniHost");
    testing_support::TempDir dir;
    int n = 0;
    for (const cur::Probed& c : cur::ProbedCursors()) {
        // Not drawn: refused by the check, or a frame cut short, which the budget refuses.
        if (!c.taken || CheckPictureBudget(c.file, PictureFormat::Ani) != BudgetRefusal::None) continue;
        const std::string path = dir.File("c" + std::to_string(++n) + ".ani");
        testing_support::WriteFile(path, std::string(c.file.begin(), c.file.end()));
        ASSERT_NO_THROW(LoadPictureFile(path, host.Box())) << c.what;
        const COLORREF back = forms::TranslateColor(host.Box().Surface().BackColor());
        const std::vector<COLORREF> drawn = Pixels(host.Box().Picture().Bitmap());
        EXPECT_EQ(drawn, DrawnByPlatform(path, back)) << c.what;
        // The comparison above would also pass if both sides showed a later frame; the colour of
        // the corner pins it to the first.
        EXPECT_EQ(drawn.front(), RGB(255, 0, 0)) << c.what << ": the first frame, red";
    }
}

}  // namespace
}  // namespace pictures
