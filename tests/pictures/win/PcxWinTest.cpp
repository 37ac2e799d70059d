// PCX files drawn into picture boxes and picture boxes saved as PCX files.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "forms/Form.h"
#include "forms/PictureBox.h"
#include "forms/Screen.h"
#include "pictures/PcxReader.h"
#include "pictures/PcxWriter.h"
#include "pictures/win/PcxWin.h"

namespace pictures {
namespace {

std::string Fixture(const std::string& name) {
    return std::string(KG_FIXTURE_DIR) + "/pcx/" + name;
}

// Goes through a string because ReadFile gives one, while the decoder takes unsigned bytes.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    const std::string s = testing_support::ReadFile(path);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Sizes are in twips. At 15 twips a pixel, Box is 10 x 6 pixels, the size the save test expects,
// and its white background shows where nothing was drawn.
constexpr const char* kHost = R"(Form PcxHost
    ClientWidth = 3000
    ClientHeight = 3000
    Begin PictureBox Framed
        Left = 1500
        Width = 600
        Height = 600
        BorderStyle = 1
        AutoRedraw = True
        ScaleMode = 3
    End
    Begin PictureBox Box
        Width = 150
        Height = 90
        BorderStyle = 0
        AutoRedraw = True
        ScaleMode = 3
        BackColor = 0x00FFFFFF
    End
End
)";

class PcxWinTest : public ::testing::Test {
   protected:
    PcxWinTest() : form_("PcxHost") {
        form_.SetDescription("PcxHost.form", kHost);
        // The form must be loaded before a test asks for its boxes or draws on them.
        form_.Load();
    }
    forms::PictureBox& Box() { return form_.Get<forms::PictureBox>("Box"); }

       forms::Form form_;
};

TEST_F(PcxWinTest, DrawnSavedAndReadBack) {
    testing_support::TempDir dir;
    forms::Surface& s = Box().Surface();
    s.Line(0, 0, 4, 5, 0x0000FF, forms::LineKind::FilledBox);  // red block, top left
    s.Line(6, 2, 9, 5, 0x00FF00, forms::LineKind::FilledBox);
    // Both ways of saving must decode to the same pixels; only the file's length may differ.
    for (bool compress : {true, false}) {
        const std::string path = dir.File(compress ? "c.pcx" : "u.pcx");
        ASSERT_TRUE(SavePCX{}.SavePCXinFile(path, Box(), compress));
        const std::vector<std::uint8_t> file = ReadBytes(path);
        if (!compress) {
            // The header of 128 bytes is followed by 3 colour planes of 10 bytes for each of 6
            // rows, 308 bytes in all.
            EXPECT_EQ(file.size(), 128u + 3 * 10 * 6);
        }
        const PcxDecoded back = DecodePcx(file);
        ASSERT_EQ(back.error, PcxError::None);
        ASSERT_EQ(back.picture.width, 10);
        ASSERT_EQ(back.picture.height, 6);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 10; ++x) {
                const long colour = s.Point(x, y);
                // Point gives red in the low byte and the decoder gives it in the high one, so the
                // outer bytes change places: 0x0000FF becomes 0xFF0000.
                const std::uint32_t rgb =
                    ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
                EXPECT_EQ(back.picture.At(x, y), rgb) << x << "," << y;
            }
        }
    }
}

TEST_F(PcxWinTest, LoadedFileDrawsAtItsOwnSize) {
    LoadPCX pcx;
    pcx.Load(Fixture("im-rgb24-7x5.pcx"));
    ASSERT_TRUE(pcx.IsPCX());
    ASSERT_TRUE(pcx.HasBitmap());
    // The depth is per colour plane: 24-bit colour is three planes of 8 bits.
    EXPECT_EQ(pcx.bpp(), 8);
    EXPECT_TRUE(pcx.Compressed());
    // Sizes come in twips until SetScaleMode(0) turns them into pixels, so 7 pixels are 105 at 15
    // twips each.
    EXPECT_EQ(pcx.PCXWidth(), 7 * forms::Screen::TwipsPerPixelX());
    pcx.SetScaleMode(0);
    EXPECT_EQ(pcx.PCXHeight(), 5);
    pcx.DrawPCX(Box());
    const RECT r = Box().PixelBounds();
    EXPECT_EQ(r.right - r.left, 7);
    EXPECT_EQ(r.bottom - r.top, 5);
    EXPECT_EQ(Box().Surface().Point(3, 0), 0x0000FF) << "red at the top";
    EXPECT_EQ(Box().Surface().Point(3, 4), 0xFF0000) << "blue at the bottom";
    EXPECT_FALSE(Box().Picture().IsEmpty());
}

TEST_F(PcxWinTest, ABorderedBoxGrowsSoItsInsideHoldsThePicture) {
    auto& framed = form_.Get<forms::PictureBox>("Framed");
    LoadPCX pcx;
    pcx.Load(Fixture("im-rgb24-7x5.pcx"));
    pcx.DrawPCX(framed);
    RECT inner{};
    // The client area leaves out the border, so a box whose outer size was set to 7 x 5 would fail
    // here.
    GetClientRect(framed.Hwnd(), &inner);
    EXPECT_EQ(inner.right, 7);
    EXPECT_EQ(inner.bottom, 5);
    EXPECT_EQ(framed.Surface().Point(3, 0), 0x0000FF);
    EXPECT_EQ(framed.Surface().Point(3, 4), 0xFF0000);
}

TEST_F(PcxWinTest, AFileThatGivesNoBitmapDrawsNothing) {
    testing_support::TempDir dir;
    LoadPCX pcx;
    // Loads a good picture first, so that the object has a bitmap the next load must drop.
    pcx.Load(Fixture("im-rgb24-7x5.pcx"));
    std::vector<std::uint8_t> twoBit = ReadBytes(Fixture("im-rgb24-7x5.pcx"));
    // Byte 3 of the header is the bits per pixel of a plane. The signature stays intact, so the
    // file still counts as PCX though no bitmap comes of it.
    twoBit[3] = 2;  // two bits per pixel: no layout
    testing_support::WriteFile(dir.File("two.pcx"), std::string(twoBit.begin(), twoBit.end()));
    pcx.Load(dir.File("two.pcx"));
    EXPECT_TRUE(pcx.IsPCX());
    EXPECT_FALSE(pcx.HasBitmap());
    pcx.DrawPCX(Box());
    EXPECT_EQ(Box().Surface().Point(3, 0), 0xFFFFFF) << "no earlier picture comes back";

    LoadPCX fresh;
    fresh.Load(dir.File("missing.pcx"));
    EXPECT_FALSE(fresh.IsPCX());
    EXPECT_EQ(fresh.PCXWidth(), 0);
}

TEST_F(PcxWinTest, DrawAndSaveGivesThePureReencodedLength) {
    testing_support::TempDir dir;
    for (const char* name : {"im-rgb24-7x5.pcx", "im-pal8-13x2.pcx", "writer-golden-3x2.pcx"}) {
        LoadPCX pcx;
        pcx.Load(Fixture(name));
        // Drawing also resizes the box to the picture, so the save that follows contains that
        // picture alone, whatever size the last pass left.
        pcx.DrawPCX(Box());
        const std::string out = dir.File("again.pcx");
        ASSERT_TRUE(SavePCX{}.SavePCXinFile(out, Box(), true)) << name;
        const auto expected = PcxReencodedLength(ReadBytes(Fixture(name)));
        // The length is optional and must be checked before it is read below.
        ASSERT_TRUE(expected) << name;
        EXPECT_EQ(ReadBytes(out).size(), *expected) << name;
    }
}

TEST(PcxWinScale, ScaleModeValues) {
    LoadPCX pcx;
    // An unknown mode such as 7 falls back to 1, while -3 is kept as it is.
    pcx.SetScaleMode(7);
    EXPECT_EQ(pcx.ScaleMode(), 1);
    pcx.SetScaleMode(-3);
    EXPECT_EQ(pcx.ScaleMode(), -3);
    EXPECT_EQ(pcx.PCXWidth(), 0);
}

TEST_F(PcxWinTest, SavingReplacesALongerFileAndRefusesAnEmptyBox) {
    testing_support::TempDir dir;
    const std::string path = dir.File("x.pcx");
    // If saving wrote over the start without cutting the file, its length would stay 10000. The
    // white 10 x 6 box packs each plane row into 2 bytes, giving 128 + 2 * 3 * 6 = 164.
    testing_support::WriteFile(path, std::string(10000, 'z'));
    ASSERT_TRUE(SavePCX{}.SavePCXinFile(path, Box(), true));
    EXPECT_LT(ReadBytes(path).size(), 200u);
    // A box without area has no pixels to save, and the call reports this by returning false.
    Box().Move(0, 0, 0, 0);
    EXPECT_FALSE(SavePCX{}.SavePCXinFile(dir.File("empty.pcx"), Box(), true));
}

}  // namespace
}  // namespace pictures
