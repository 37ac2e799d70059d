// The icon model on drawing surfaces: an image filled from a surface, drawn, made a system icon,
// saved and read back by the platform, and icon groups read from program files.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "TempDir.h"
#include "base/RuntimeError.h"
#include "forms/Gdi.h"
#include "pictures/IconErrors.h"
#include "pictures/IconFile.h"
#include "pictures/Palette.h"
#include "pictures/win/IconFileWin.h"

namespace pictures {
namespace {

constexpr COLORREF kGrey = RGB(150, 150, 150);

// A 16 x 16 screen-format bitmap in a memory DC: a grey border of 3 pixels around red.
class Drawing {
   public:
    // The members' order matters: dc_ is declared first, so it exists before the bitmap is
    // selected and is destroyed after the bitmap.
    Drawing() : dc_(CreateCompatibleDC(nullptr)) {
        HDC screen = GetDC(nullptr);
        // Uses the screen's DC because a new memory DC holds a monochrome bitmap, and a bitmap
        // compatible with it would have no colours.
        bitmap_.Reset(CreateCompatibleBitmap(screen, 16, 16));
        ReleaseDC(nullptr, screen);
        select_ = SelectObject(dc_.get(), bitmap_.get());
        Fill(RECT{0, 0, 16, 16}, kGrey);
        // FillRect leaves out the right and bottom edges, so red covers 3 to 12 in both
        // directions.
        Fill(RECT{3, 3, 13, 13}, RGB(255, 0, 0));
    }
    // Puts the first bitmap back, since GDI can't delete a bitmap that is still selected into a
    // DC.
    ~Drawing() { SelectObject(dc_.get(), select_); }
    HDC Dc() const { return dc_.get(); }
    void Fill(RECT r, COLORREF c) {
        forms::GdiObject<HBRUSH> b(CreateSolidBrush(c));
        FillRect(dc_.get(), &r, b.get());
    }

   private:
    forms::MemoryDc dc_;
    forms::GdiObject<HBITMAP> bitmap_;
    HGDIOBJ select_ = nullptr;
};

// Bit of the stored mask for pixel (x, y) counted from the top.
bool MaskBit(const cFileIcon& icon, int x, int y) {
    const auto image = icon.ImageBytesView(1);
    // Rows are stored bottom first, and 16 bits are padded to 4 bytes. Pixel (8, 8) is in row 7,
    // at byte 28 + 1, in the top bit.
    const std::size_t row = static_cast<std::size_t>(15 - y) * 4;
    return (image[icon.MaskOffset(1) + row + x / 8] >> (7 - x % 8)) & 1;
}

std::uint8_t Index8(const cFileIcon& icon, int x, int y) {
    const auto image = icon.ImageBytesView(1);
    // Sixteen one-byte pixels need no padding, so pixel (3, 12) is at 3 * 16 + 3 = 51.
    return image[icon.GetBitsOffset(1) + static_cast<std::size_t>(15 - y) * 16 + x];
}

TEST(IconFileWin, GreyBorderBecomesTransparentAndBlack) {
    Drawing drawing;
    cFileIcon icon;
    icon.AddImage(16, 16, 256);
    cPalette web;
    web.CreateWebSafePalette();
    // The colour table has to be in the icon before the bitmap is, because pixels are stored as
    // indexes into it.
    web.WriteToIcon(icon, 1);
    SetIconFromBitmap(icon, drawing.Dc(), 1, 0, 0, true, static_cast<long>(kGrey));
    EXPECT_TRUE(MaskBit(icon, 0, 0));
    EXPECT_TRUE(MaskBit(icon, 15, 15));
    EXPECT_FALSE(MaskBit(icon, 8, 8));
    // A transparent pixel must be black as well as masked: the colours are XORed onto the screen,
    // and any other value would change what lies behind.
    EXPECT_EQ(Index8(icon, 0, 0), 0) << "black";
    EXPECT_EQ(Index8(icon, 8, 8), 248) << "entry 249, red";
    EXPECT_EQ(Index8(icon, 3, 12), 248) << "rows are stored bottom first";
}

TEST(IconFileWin, CornerColourAndTwoColourImages) {
    Drawing drawing;
    drawing.Fill(RECT{0, 0, 1, 1}, RGB(255, 0, 0));  // the corner is red: red is transparent
    cFileIcon icon;
    icon.AddImage(16, 16, 2);
    // The key colour is read from the bitmap's corner, now red, so the red middle becomes
    // transparent and the grey border solid.
    SetIconFromBitmap(icon, drawing.Dc(), 1, 0, 0, false, kTransparentFromCorner);
    EXPECT_TRUE(MaskBit(icon, 8, 8));
    EXPECT_FALSE(MaskBit(icon, 1, 1));
    // Grey is nearer white than black in a black-and-white table: all 16 rows are filled.
    const auto image = icon.ImageBytesView(1);
    for (int row = 0; row < 16; ++row) {
        const std::size_t at = icon.GetBitsOffset(1) + static_cast<std::size_t>(row) * 4;
        // Only the first two bytes of a row hold pixels, the other two being padding.
        EXPECT_NE(image[at] | image[at + 1], 0) << "row " << row;
    }
}

TEST(IconFileWin, SavedIconLoadsAndDrawsThroughThePlatform) {
    testing_support::TempDir dir;
    Drawing drawing;
    cFileIcon icon;
    icon.AddImage(16, 16, 24);
    SetIconFromBitmap(icon, drawing.Dc(), 1, 0, 0, true, static_cast<long>(kGrey));
    ASSERT_TRUE(icon.SaveIcon(dir.File("made.ico")));

    // Windows reads the file here, so the saved format is tested by a reader other than the class
    // that wrote it.
    forms::IconHandle loaded(static_cast<HICON>(
        LoadImageA(nullptr, dir.File("made.ico").c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE)));
    ASSERT_NE(loaded.get(), nullptr);
    Drawing target;
    // Green is in neither part of the icon, so it can only show where the icon is transparent.
    target.Fill(RECT{0, 0, 16, 16}, RGB(0, 255, 0));
    DrawIconEx(target.Dc(), 0, 0, loaded.get(), 16, 16, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(target.Dc(), 1, 1), RGB(0, 255, 0)) << "the border is transparent";
    EXPECT_EQ(GetPixel(target.Dc(), 8, 8), RGB(255, 0, 0));

    // The inner IconHandle is the function that builds a system icon from the image in memory, and
    // the outer one is the type that holds the result.
    forms::IconHandle made(IconHandle(icon, drawing.Dc(), 1));
    ASSERT_NE(made.get(), nullptr);
    target.Fill(RECT{0, 0, 16, 16}, RGB(0, 255, 0));
    DrawIconEx(target.Dc(), 0, 0, made.get(), 16, 16, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(target.Dc(), 1, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(target.Dc(), 8, 8), RGB(255, 0, 0));
    EXPECT_EQ(IconPicture(icon, drawing.Dc(), 1).WidthPixels(), 16);
}

TEST(IconFileWin, DrawIconImageDrawsColourOrMask) {
    Drawing drawing;
    cFileIcon icon;
    icon.AddImage(16, 16, 24);
    SetIconFromBitmap(icon, drawing.Dc(), 1, 0, 0, true, static_cast<long>(kGrey));
    Drawing target;
    // The 0 after the image number picks the colour part, and the 1 in the later call picks the
    // mask. Zero width and height draw the image at its own size.
    DrawIconImage(icon, target.Dc(), 1, 0, 0, 0, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(target.Dc(), 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(target.Dc(), 8, 8), RGB(255, 0, 0));
    DrawIconImage(icon, target.Dc(), 1, 1, 0, 0, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(target.Dc(), 0, 0), RGB(255, 255, 255)) << "transparent is 1 in the mask";
    EXPECT_EQ(GetPixel(target.Dc(), 8, 8), RGB(0, 0, 0));
}

TEST(IconFileWin, IconGroupsOfProgramFiles) {
    cFileIcon icon;
    ASSERT_TRUE(LoadIconFromEXE(icon, "user32.dll", 32512, ""));
    EXPECT_GE(icon.ImageCount(), 1);
    EXPECT_EQ(std::get<long>(icon.ResourceID()), 32512);
    // Image data follows a 6-byte header and one 16-byte entry per image, so with 3 images it
    // starts at 54. A group in a program file has resource numbers in place of offsets, so the
    // offsets have to be worked out on loading.
    EXPECT_EQ(icon.Entry(1).imageOffset, 6u + 16u * icon.ImageCount());
    const std::vector<std::uint8_t> bytes = icon.FileBytes();
    cFileIcon again;
    EXPECT_EQ(again.LoadFromBytes(bytes), IconParse::Loaded);

    struct Case {
        const char* file;
        long id;
        int number;
        const char* text;
    };
    const Case cases[] = {
        {"no-such-library.dll", 1, 1054, "Can't load library."},
        {"user32.dll", 4321, 1055, "Can't find resource."},
    };
    // The icon still holds the images from user32.dll when the first case runs, so a count of 0
    // afterwards shows that a failed load empties it.
    for (const Case& c : cases) {
        try {
            LoadIconFromEXE(icon, c.file, c.id, "");
            // Reached only if the call raised nothing.
            ADD_FAILURE() << c.text;
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.Number(), ObjectError(c.number));
            EXPECT_EQ(e.Description(), c.text);
            EXPECT_EQ(e.Source(), "Kelglean.cFileIcon");
        }
        EXPECT_EQ(icon.ImageCount(), 0);
    }
}

TEST(IconFileWin, DamagedImagesAreLeftAlone) {
    cFileIcon icon;
    icon.AddImage(16, 16, 24);
    auto bytes = icon.FileBytes();
    // The bitmap header starts at 6 + 16 = 22 and its height at byte 8 of that. The two bytes
    // change 32 into 0x7FFF = 32767; the height is doubled because it counts colour and mask rows
    // together.
    bytes[22 + 8] = 0xFF;  // a doubled height far beyond the data
    bytes[22 + 9] = 0x7F;
    cFileIcon damaged;
    // Parsing accepts the image, so the functions that use its pixels must check the size
    // themselves: one must change nothing and the other give a null handle.
    ASSERT_EQ(damaged.LoadFromBytes(bytes), IconParse::Loaded);
    Drawing drawing;
    SetIconFromBitmap(damaged, drawing.Dc(), 1, 0, 0, true, 0);
    EXPECT_EQ(IconHandle(damaged, drawing.Dc(), 1), nullptr);
    EXPECT_EQ(damaged.FileBytes(), bytes);
}

}  // namespace
}  // namespace pictures
