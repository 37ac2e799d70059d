// The button's picture: placement, grey when disabled, the style 4 shadow, the masked drawing,
// and the caption's colour.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "DibSurface.h"
#include "controls/button/ButtonPaint.h"
#include "forms/Gdi.h"

namespace controls::button {
namespace {

using testing_support::Rgb;
using testing_support::DibSurface;

// The test surfaces start in this colour and the palette's face uses it too, so a pixel that
// differs from it was drawn by the code under test.
constexpr COLORREF kFace = RGB(212, 208, 200);
// Pure red does not occur in Palette(), so a red pixel in these tests can come only from the icon.
constexpr COLORREF kRed = RGB(255, 0, 0);

// A 16 by 16 opaque icon in one colour.
class SolidIcon {
   public:
    // Builds the colour bitmap and the mask, then joins them into an icon. Each bitmap is selected
    // into the memory DC only while it is filled and put back out at once, because GDI lets a
    // bitmap be in one DC at a time and CreateIconIndirect needs both free.
    explicit SolidIcon(COLORREF colour) {
        DibSurface colourBits(16, 16, colour);
        HDC screen = GetDC(nullptr);
        // Made from the screen DC: a fresh memory DC holds a monochrome bitmap, and a bitmap
        // compatible with that would lose the colour.
        colour_ = CreateCompatibleBitmap(screen, 16, 16);
        ReleaseDC(nullptr, screen);
        forms::MemoryDc dc(CreateCompatibleDC(nullptr));
        {
            HGDIOBJ old = SelectObject(dc.get(), colour_);
            BitBlt(dc.get(), 0, 0, 16, 16, colourBits.Dc(), 0, 0, SRCCOPY);
            SelectObject(dc.get(), old);
        }
        mask_ = CreateBitmap(16, 16, 1, 1, nullptr);
        {
            HGDIOBJ old = SelectObject(dc.get(), mask_);
            PatBlt(dc.get(), 0, 0, 16, 16, BLACKNESS);  // 0 = opaque
            SelectObject(dc.get(), old);
        }
        // TRUE asks for an icon rather than a cursor, so the two hotspot values are ignored.
        ICONINFO info{TRUE, 0, 0, mask_, colour_};
        icon_ = CreateIconIndirect(&info);
    }
    // CreateIconIndirect copies both bitmaps, so they still belong to this object and are freed
    // separately from the icon.
    ~SolidIcon() {
        DestroyIcon(icon_);
        DeleteObject(colour_);
        DeleteObject(mask_);
    }
    // Only lends the handle, so the SolidIcon must live until painting is over. The false says
    // that the handle is an icon and not a bitmap.
    PictureRef Ref() const { return {icon_, false, 16, 16}; }
    HICON Handle() const { return icon_; }

   private:
    HBITMAP colour_ = nullptr;
    HBITMAP mask_ = nullptr;
    HICON icon_ = nullptr;
};

// Fixed values in place of the system's, so the expected pixels do not depend on the machine's
// colour scheme.
SystemPalette Palette() {
    return {kFace,        RGB(10, 36, 106),  RGB(128, 128, 128), RGB(255, 255, 255),
            RGB(0, 0, 0), RGB(128, 128, 128)};
}

// Paints a 60 by 24 button with a 16 by 16 icon on a face-coloured surface and hands back the
// surface for reading. The enabled flag is derived from the state, so the two cannot contradict
// each other.
std::unique_ptr<DibSurface> PaintWithIcon(int style, int state, const PictureRef& icon,
                                           bool useMask = false) {
    auto s = std::make_unique<DibSurface>(60, 24, kFace);
    ButtonPaintInput in;
    in.style = style;
    in.look = {.state = state, .width = 60, .height = 24, .sys = Palette()};
    in.enabled = state != kDisabled;
    in.icon = icon;
    in.iconAlign = 1;
    in.iconSize = 16;
    in.useMaskColor = useMask;
    in.maskColor = RGB(192, 192, 192);
    PaintButton(s->Dc(), kFace, in);
    return s;
}

TEST(ButtonIcon, PlacedByAlignmentMarginAndState) {
    SolidIcon icon(kRed);
    struct Case {
        int style, state;
        POINT at;
    } cases[] = {
        {1, kNormal, {3, 4}},   // margin 3, centred vertically: (24 - 16) / 2
        {1, kPressed, {4, 5}},  // pressed: one down and right
        {8, kNormal, {4, 4}},   // style 8: margin 4
        {9, kNormal, {6, 4}},  {10, kNormal, {7, 4}},
    };
    for (const Case& c : cases) {
        const auto s = PaintWithIcon(c.style, c.state, icon.Ref());
        EXPECT_EQ(Rgb{s->At(c.at.x, c.at.y)}, Rgb{kRed}) << "style " << c.style;
        // The icon is 16 pixels wide, so its last pixel is 15 after the first. Together with the
        // pixels just left and right of it this fixes both place and width: at {3, 4} columns 3 to
        // 18 are red, 2 and 19 are not.
        EXPECT_EQ(Rgb{s->At(c.at.x + 15, c.at.y + 15)}, Rgb{kRed}) << "style " << c.style;
        EXPECT_NE(Rgb{s->At(c.at.x - 1, c.at.y)}, Rgb{kRed}) << "style " << c.style;
        EXPECT_NE(Rgb{s->At(c.at.x + 16, c.at.y)}, Rgb{kRed}) << "style " << c.style;
    }
}

TEST(ButtonIcon, DisabledIconIsGrey) {
    SolidIcon icon(kRed);
    const auto s = PaintWithIcon(1, kDisabled, icon.Ref());
    // 84 is the weighed grey of pure red. The second pixel is the icon's opposite corner, (3 + 15,
    // 4 + 15), so the grey icon also keeps its place and size.
    EXPECT_EQ(Rgb{s->At(3, 4)}, Rgb{RGB(84, 84, 84)});
    EXPECT_EQ(Rgb{s->At(18, 19)}, Rgb{RGB(84, 84, 84)});
}

TEST(ButtonIcon, GreyIconKeepsItsAlpha) {
    // A 32-bit icon whose left half is opaque red and right half fully transparent.
    BITMAPINFO bi{};
    // The negative height makes the rows run from the top down, so px[i] is row i / 16 and column
    // i % 16.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* raw = nullptr;
    forms::GdiObject<HBITMAP> colour(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &raw, nullptr, 0));
    auto* px = static_cast<std::uint32_t*>(raw);
    for (int i = 0; i < 256; ++i) {
        // The top byte is the alpha: 0xFF with full red on the left, all zero on the right.
        px[i] = (i % 16) < 8 ? 0xFFFF0000u : 0x00000000u;
    }
    forms::GdiObject<HBITMAP> mask(CreateBitmap(16, 16, 1, 1, nullptr));
    ICONINFO info{TRUE, 0, 0, mask.get(), colour.get()};
    forms::IconHandle icon(CreateIconIndirect(&info));
    ASSERT_NE(icon.get(), nullptr);
    DibSurface s(16, 16, RGB(0, 128, 0));
    ASSERT_TRUE(PaintIconGrayscale(s.Dc(), icon.get(), 0, 0, 16, 16));
    EXPECT_EQ(Rgb{s.At(2, 5)}, Rgb{RGB(84, 84, 84)});
    // Column 12 is in the transparent half, so the green background must show through. A
    // conversion that dropped the alpha would leave a grey or black block here.
    EXPECT_EQ(Rgb{s.At(12, 5)}, Rgb{RGB(0, 128, 0)});
}

TEST(ButtonIcon, GrayscaleRefusesNullHandles) {
    DibSurface s(4, 4);
    SolidIcon icon(kRed);
    // Either handle being null makes the function return false, so a caller can tell that no grey
    // icon was drawn.
    EXPECT_FALSE(PaintIconGrayscale(nullptr, icon.Handle(), 0, 0, 4, 4));
    EXPECT_FALSE(PaintIconGrayscale(s.Dc(), nullptr, 0, 0, 4, 4));
}

TEST(ButtonIcon, StyleFourHotCastsAGreyShadow) {
    SolidIcon icon(kRed);
    const auto s = PaintWithIcon(4, kHot, icon.Ref());
    // The shadow takes the icon's usual place, columns 3 to 18 and rows 4 to 19, and the icon
    // moves to columns 1 to 16 and rows 2 to 17. The shadow therefore shows only in a strip at the
    // right and the bottom, where the last two pixels are read.
    EXPECT_EQ(Rgb{s->At(1, 2)}, Rgb{kRed});  // the icon, 2 up and left
    EXPECT_EQ(Rgb{s->At(16, 17)}, Rgb{kRed});
    EXPECT_EQ(Rgb{s->At(18, 19)}, Rgb{RGB(128, 128, 128)});  // the shadow at the icon's place
    EXPECT_EQ(Rgb{s->At(3, 19)}, Rgb{RGB(128, 128, 128)});
}

TEST(ButtonIcon, MaskedDrawingKeepsTheKeyColourTransparentOnOddWidths) {
    // A 5 by 3 bitmap: columns 0 and 1 in the key colour, the rest blue.
    DibSurface bits(5, 3, RGB(0, 0, 255));
    for (int y = 0; y < 3; ++y) {
        SetPixelV(bits.Dc(), 0, y, RGB(192, 192, 192));
        SetPixelV(bits.Dc(), 1, y, RGB(192, 192, 192));
    }
    HDC screen = GetDC(nullptr);
    forms::GdiObject<HBITMAP> picture(CreateCompatibleBitmap(screen, 5, 3));
    ReleaseDC(nullptr, screen);
    {
        forms::MemoryDc dc(CreateCompatibleDC(nullptr));
        // The block ends before the picture is drawn, so that the bitmap is no longer held by this
        // DC when the drawing code needs it.
        forms::SelectGuard keep(dc.get(), picture.get());
        BitBlt(dc.get(), 0, 0, 5, 3, bits.Dc(), 0, 0, SRCCOPY);
    }
    DibSurface target(10, 6, RGB(0, 128, 0));
    // The true marks the handle as a bitmap, in contrast to SolidIcon::Ref.
    const PictureRef ref{picture.get(), true, 5, 3};
    DrawPictureMasked(
        target.Dc(), ref,
        {.x = 2, .y = 1, .width = 5, .height = 3, .keyColour = RGB(192, 192, 192), .useKey = true});
    // The picture starts at x = 2, so source columns 0 and 1 land on 2 and 3 and let the green
    // through. Columns 2 to 4 land on 4 to 6 in blue, and x = 7 is already outside.
    for (int y = 1; y <= 3; ++y) {
        EXPECT_EQ(Rgb{target.At(2, y)}, Rgb{RGB(0, 128, 0)}) << y;
        EXPECT_EQ(Rgb{target.At(3, y)}, Rgb{RGB(0, 128, 0)}) << y;
        EXPECT_EQ(Rgb{target.At(4, y)}, Rgb{RGB(0, 0, 255)}) << y;
        EXPECT_EQ(Rgb{target.At(6, y)}, Rgb{RGB(0, 0, 255)}) << y;
        EXPECT_EQ(Rgb{target.At(7, y)}, Rgb{RGB(0, 128, 0)}) << y;
    }
    // Grey: g = round(0.59 * 0 + round(0.3 * 0) + 0.11 * 255) = 28.
    DrawPictureMasked(target.Dc(), ref,
                      {.x = 2,
                       .y = 1,
                       .width = 5,
                       .height = 3,
                       .keyColour = RGB(192, 192, 192),
                       .useKey = true,
                       .grey = true});
    // The second drawing goes over the first on the same target, so the blue at (5, 2) has to be
    // replaced, while the key columns still show the green.
    EXPECT_EQ(Rgb{target.At(5, 2)}, Rgb{RGB(28, 28, 28)});
    EXPECT_EQ(Rgb{target.At(2, 2)}, Rgb{RGB(0, 128, 0)});
}

// Asks for an exact match, so the blended edge pixels of smoothed text do not count; at least one
// pixel must have the full colour.
bool AnyPixel(const DibSurface& s, COLORREF c) {
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            if (s.At(x, y) == c) {
                return true;
            }
        }
    }
    return false;
}

TEST(ButtonCaption, DrawnInTheStateColourInsideItsRectangle) {
    struct Case {
        int state;
        COLORREF want;
    } cases[] = {
        {kNormal, RGB(0, 0, 250)}, {kHot, RGB(250, 0, 0)}, {kDisabled, RGB(128, 128, 128)}};
    for (const Case& c : cases) {
        DibSurface s(80, 24, kFace);
        ButtonPaintInput in;
        in.style = 11;  // no frame: only the caption
        in.look = {
            .state = c.state, .width = 80, .height = 24, .useCustomColors = true, .sys = Palette()};
        in.enabled = c.state != kDisabled;
        // The ampersand marks the access key and is not drawn as a character.
        in.caption = "&WWW";
        in.captionRect = {4, 4, 76, 20};
        in.captionFlags = DT_CENTER | DT_WORDBREAK;
        // Normal and hot take these two colours. The disabled caption uses neither and is expected
        // in the palette's grey.
        in.fontColor = RGB(0, 0, 250);
        in.fontHighlightColor = RGB(250, 0, 0);
        PaintButton(s.Dc(), kFace, in);
        EXPECT_TRUE(AnyPixel(s, c.want)) << "state " << c.state;
        // (2, 2) lies outside the caption's rectangle, which starts at (4, 4), so no text may
        // reach it.
        EXPECT_EQ(Rgb{s.At(2, 2)}, Rgb{c.state == kDisabled ? Palette().face : kFace});
    }
}

}  // namespace
}  // namespace controls::button
