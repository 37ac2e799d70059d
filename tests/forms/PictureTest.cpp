// Picture objects: sizes, saving and loading bitmaps and icons, errors, the clipboard.

#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "base/RuntimeError.h"
#include "forms/Gdi.h"
#include "forms/Picture.h"

namespace {

// The bitmap is made compatible with the screen because a new memory DC holds a monochrome bitmap,
// and one compatible with that would have no red.
forms::Picture RedSquare(int side) {
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, side, side);
    ReleaseDC(nullptr, screen);
    forms::MemoryDc dc(CreateCompatibleDC(nullptr));
    // Declared after dc, so it goes out of scope first, while the DC still exists.
    forms::SelectGuard keep(dc.get(), bmp);
    forms::GdiObject<HBRUSH> red(CreateSolidBrush(RGB(255, 0, 0)));
    RECT all{0, 0, side, side};
    FillRect(dc.get(), &all, red.get());
    return forms::Picture::FromBitmap(bmp);
}

// Reads one pixel by selecting the picture's bitmap into a temporary memory DC, so it works for
// bitmap pictures, not icons.
COLORREF PixelOf(const forms::Picture& p, int x, int y) {
    forms::MemoryDc dc(CreateCompatibleDC(nullptr));
    forms::SelectGuard keep(dc.get(), p.Bitmap());
    return GetPixel(dc.get(), x, y);
}

TEST(Picture, SizesInPixelsAndHiMetric) {
    const forms::Picture p = RedSquare(96);
    EXPECT_EQ(p.Type(), forms::PictureType::Bitmap);
    EXPECT_EQ(p.WidthPixels(), 96);
    // HiMetric units are hundredths of a millimetre, and an inch is 25.4 mm.
    EXPECT_EQ(p.Width(), 2540);  // one inch at 96 dpi
    const forms::Picture empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Width(), 0);
}

TEST(Picture, SavedBitmapsAndIconsLoadBack) {
    testing_support::TempDir dir;
    const forms::Picture square = RedSquare(8);
    ASSERT_TRUE(square.Save(dir.File("red.bmp")));
    const forms::Picture bmp = forms::Picture::Load(dir.File("red.bmp"));
    EXPECT_EQ(bmp.Type(), forms::PictureType::Bitmap);
    EXPECT_EQ(bmp.HeightPixels(), 8);
    // The last pixel of the 8 by 8 square, which would be lost if a row or column were dropped on
    // the way.
    EXPECT_EQ(PixelOf(bmp, 7, 7), RGB(255, 0, 0));

    // The stock icon is shared and belongs to the system, so the picture gets a copy of its own.
    const forms::Picture icon =
        forms::Picture::FromIcon(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION)));
    ASSERT_TRUE(icon.Save(dir.File("app.ico")));
    const forms::Picture back = forms::Picture::Load(dir.File("app.ico"));
    EXPECT_EQ(back.Type(), forms::PictureType::Icon);
    EXPECT_EQ(back.WidthPixels(), icon.WidthPixels());
}

TEST(Picture, LoadErrorsCarryTheirNumbers) {
    testing_support::TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it. It opens with the bitmap signature, and only what follows is wrong.
    std::ofstream(dir.File("junk.bmp"), std::ios::binary) << "BM not really a bitmap";
    struct Case {
        std::string path;
        long number;
    };
    const Case cases[] = {{dir.File("missing.bmp"), 53}, {dir.File("junk.bmp"), 481}};
    for (const Case& c : cases) {
        try {
            forms::Picture::Load(c.path);
            // Reached only when Load returns without throwing.
            ADD_FAILURE() << c.path;
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.Number(), c.number) << c.path;
        }
    }
    EXPECT_TRUE(forms::Picture::Load("").IsEmpty());
}

TEST(Picture, CopiesToTheClipboard) {
    ASSERT_TRUE(RedSquare(4).CopyToClipboard(nullptr));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    CloseClipboard();
    // An empty picture has nothing to offer and answers false.
    EXPECT_FALSE(forms::Picture().CopyToClipboard(nullptr));
}

}  // namespace
