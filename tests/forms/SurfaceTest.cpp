// Drawing on a picture box's surface, read back pixel by pixel from its persistent layer.

#include <gtest/gtest.h>

#include "DibSurface.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/PictureBox.h"

namespace {

using forms::LineKind;
using forms::Rgb;

constexpr forms::Color kWhiteBack = Rgb(255, 255, 255);
constexpr forms::Color kRed = Rgb(255, 0, 0);
constexpr forms::Color kBlue = Rgb(0, 0, 255);

// Each test draws on a 40 by 30 pixel box with a white back colour. AutoRedraw is on, so drawing
// goes to the persistent layer, and Point reads it back even though the form is loaded but not
// shown.
class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.Load();
        // The form takes ownership of the control; box only points to it and is valid as long as
        // form holds it.
        box = &static_cast<forms::PictureBox&>(
            form.AddControl(std::make_unique<forms::PictureBox>(), "Picture1"));
        box->SetPixelBounds({0, 0, 40, 30});
        s().SetScaleMode(forms::ScaleMode::Pixels);
        s().SetAutoRedraw(true);
        s().SetBackColor(kWhiteBack);
    }
    forms::Surface& s() { return box->Surface(); }

    forms::Form form{"SurfaceHost"};
    forms::PictureBox* box = nullptr;
};

// Boxes include their far corner, but a plain line stops one pixel short of its end, as GDI lines
// do: the one from 20 to 30 colours 20 to 29.
TEST_F(SurfaceTest, LineKindsSetTheirPixels) {
    s().Line(2, 2, 8, 6, kRed, LineKind::Box);
    s().Line(12, 2, 16, 6, kBlue, LineKind::FilledBox);
    s().Line(20, 10, 30, 10, kRed);
    struct Case {
        int x, y;
        long color;
        const char* what;
    };
    const Case cases[] = {
        {2, 2, kRed, "box corner"},
        {8, 6, kRed, "box far corner included"},
        {5, 4, kWhiteBack, "box inside empty"},
        {14, 4, kBlue, "filled box inside"},
        {16, 6, kBlue, "filled far corner"},
        {17, 6, kWhiteBack, "outside filled box"},
        {20, 10, kRed, "segment start"},
        {29, 10, kRed, "segment"},
        {30, 10, kWhiteBack, "segment end point excluded"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s().Point(c.x, c.y), c.color) << c.what;
    }
    // The current position still moves to the end point given, 30, though that pixel isn't drawn.
    EXPECT_EQ(s().CurrentX(), 30);
}

TEST_F(SurfaceTest, BoxWithSolidFillStyleUsesFillColor) {
    s().SetFillStyle(forms::kFillSolid);
    s().SetFillColor(kBlue);
    // The line colour goes to the outline only; with a solid fill style the inside takes the fill
    // colour.
    s().Line(2, 2, 10, 10, kRed, LineKind::Box);
    EXPECT_EQ(s().Point(2, 2), long(kRed));
    EXPECT_EQ(s().Point(6, 6), long(kBlue));
}

TEST_F(SurfaceTest, ClsClearsToBackColorAndKeptPicture) {
    s().PSet(3, 3, kRed);
    EXPECT_EQ(s().Point(3, 3), long(kRed));
    s().Cls();
    EXPECT_EQ(s().Point(3, 3), long(kWhiteBack));
    EXPECT_EQ(s().CurrentX(), 0);

    // A kept picture comes back after Cls.
    s().Line(0, 0, 3, 3, kBlue, LineKind::FilledBox);
    // Makes the layer's present content the kept picture, so the next Cls draws the blue square
    // again and doesn't wipe it.
    s().SetPicture(s().Image());
    s().Cls();
    EXPECT_EQ(s().Point(1, 1), long(kBlue));
    EXPECT_EQ(s().Point(10, 10), long(kWhiteBack));
}

TEST_F(SurfaceTest, DrawingSurvivesHideZeroHeightAndRepaint) {
    s().Line(5, 5, 9, 9, kRed, LineKind::FilledBox);
    box->SetVisible(false);
    // At zero height there is no area for a layer. The drawing must outlast this and be there when
    // the box regains its height.
    box->SetPixelBounds({0, 0, 40, 0});
    forms::PumpPendingMessages();
    box->SetPixelBounds({0, 0, 40, 30});
    box->SetVisible(true);
    box->Refresh();
    forms::PumpPendingMessages();
    EXPECT_EQ(s().Point(7, 7), long(kRed));
    // The layer must also match the box's inner height again, not stay at a size from before the
    // change.
    EXPECT_EQ(s().Image().HeightPixels(), box->ClientRect().bottom);
}

// Drawing between BeginDrawing and EndDrawing asks for the window's repaint once the outermost
// EndDrawing comes, not before.
TEST_F(SurfaceTest, DrawingInABatchAsksForTheRepaintAtItsEnd) {
    form.Show();
    forms::PumpPendingMessages();
    // GetUpdateRect only reports whether a repaint is pending; it doesn't validate the window, so
    // asking leaves the answer unchanged.
    const auto waiting = [this] { return GetUpdateRect(box->Hwnd(), nullptr, FALSE) != FALSE; };
    ASSERT_FALSE(waiting());
    // Batches nest: with two begins, the first EndDrawing leaves the batch open and the second
    // closes it.
    s().BeginDrawing();
    s().BeginDrawing();
    s().Line(5, 5, 9, 9, kRed, LineKind::FilledBox);
    EXPECT_FALSE(waiting());
    s().EndDrawing();
    EXPECT_FALSE(waiting()) << "an inner end";
    s().EndDrawing();
    EXPECT_TRUE(waiting());
    // Handles the pending paint, so the check below starts again from a window with nothing
    // waiting.
    forms::PumpPendingMessages();
    EXPECT_EQ(s().Point(7, 7), long(kRed));
    // Outside a batch each drawing asks for it at once.
    ASSERT_FALSE(waiting());
    s().Line(1, 1, 3, 3, kBlue, LineKind::FilledBox);
    EXPECT_TRUE(waiting());
}

// A window must never show an unfilled layer: a layer holds the back colour from the moment it
// is made and in every part a growing window adds; without a layer the back colour is painted.
TEST_F(SurfaceTest, EveryPartOfALayerHoldsTheBackColourFromItsStart) {
    s().SetPicture(forms::Picture());
    box->SetPixelBounds({0, 0, 90, 70});
    forms::PumpPendingMessages();
    const RECT grown = box->ClientRect();
    // Makes sure that the last pixel lies beyond the old width of 40, in the part that was added.
    ASSERT_GT(grown.right, 60);
    EXPECT_EQ(s().Point(grown.right - 1, grown.bottom - 1), long(kWhiteBack)) << "grown";

    // This second box never had AutoRedraw on, so it has no layer yet and PaintLayer has to supply
    // the back colour by itself.
    auto& fresh = static_cast<forms::PictureBox&>(
        form.AddControl(std::make_unique<forms::PictureBox>(), "Picture2"));
    fresh.SetPixelBounds({0, 40, 30, 60});
    fresh.Surface().SetScaleMode(forms::ScaleMode::Pixels);
    fresh.Surface().SetBackColor(kBlue);
    const RECT inside = fresh.ClientRect();
    const POINT corners[] = {{0, 0}, {inside.right - 1, inside.bottom - 1}};
    // Painting into a bitmap in memory lets the test read exact pixels without showing a window.
    testing_support::DibSurface painted(inside.right, inside.bottom);
    fresh.Surface().PaintLayer(painted.Dc(), inside);
    for (const POINT p : corners) {
        EXPECT_EQ(painted.At(p.x, p.y), COLORREF(kBlue)) << "no layer yet";
    }
    // Turning AutoRedraw on makes the layer. Nothing has been drawn since, so its pixels show what
    // it was filled with at the start.
    fresh.Surface().SetAutoRedraw(true);
    for (const POINT p : corners) {
        EXPECT_EQ(fresh.Surface().Point(p.x, p.y), long(kBlue)) << "new layer";
    }
}

// No colour value is negative, so -1 can't be mistaken for a pixel.
TEST_F(SurfaceTest, PointOutsideIsMinusOne) {
    EXPECT_EQ(s().Point(-1, 0), -1);
    EXPECT_EQ(s().Point(1000, 0), -1);
}

TEST_F(SurfaceTest, TwipsScaleConvertsTo15PerPixel) {
    s().SetScaleMode(forms::ScaleMode::Twips);
    s().PSet(150, 75, kRed);  // pixel (10, 5)
    s().SetScaleMode(forms::ScaleMode::Pixels);
    EXPECT_EQ(s().Point(10, 5), long(kRed));
    // The box's own width stays in twips, 600, although its surface now measures in pixels.
    EXPECT_EQ(box->Width(), 40 * 15);
}

TEST_F(SurfaceTest, PaintPictureStretchesAndPrintAdvances) {
    s().Line(0, 0, 1, 1, kRed, LineKind::FilledBox);  // a 2x2 red square
    const forms::Picture pic = s().Image();
    s().Cls();
    // The target covers x from 10 to 17 and y from 10 to 15, so (17, 15) is its last pixel and
    // (18, 16) lies just outside.
    s().PaintPicture(pic,
                     {.x = 10, .y = 10, .width = 8, .height = 6, .srcWidth = 2, .srcHeight = 2});
    EXPECT_EQ(s().Point(17, 15), long(kRed));
    EXPECT_EQ(s().Point(18, 16), long(kWhiteBack));

    // Printing starts at the top left, where Cls put the position, and moves to the start of the
    // next line.
    s().Print("Ab");
    EXPECT_EQ(s().CurrentX(), 0);
    EXPECT_EQ(s().CurrentY(), s().TextHeight("Ab"));
    s().Print("one\r\ntwo", true);  // a line break inside, and stay on the last line
    // The first Print left the position one line down, and the break inside this text adds
    // another. The last argument suppresses the final line feed, so CurrentX stays after "two".
    EXPECT_EQ(s().CurrentY(), 2 * s().TextHeight("Ab"));
    EXPECT_EQ(s().CurrentX(), s().TextWidth("two"));
    EXPECT_EQ(s().TextHeight("a\nb"), 2 * s().TextHeight("a"));
    // The width of a text with several lines is that of its widest line.
    EXPECT_EQ(s().TextWidth("wide line\nx"), s().TextWidth("wide line"));
    EXPECT_GT(s().TextWidth("Abc"), s().TextWidth("A"));
}

// With AutoRedraw off, drawing and Cls act on the window alone. The layer keeps its red pixel, and
// the blue one never reaches it.
TEST_F(SurfaceTest, DrawingWithoutAutoRedrawLeavesTheLayer) {
    s().PSet(1, 1, kRed);
    s().SetAutoRedraw(false);
    s().PSet(2, 2, kBlue);
    s().Cls();
    s().SetAutoRedraw(true);
    EXPECT_EQ(s().Point(1, 1), long(kRed));
    EXPECT_EQ(s().Point(2, 2), long(kWhiteBack));
}

}  // namespace

namespace {

TEST_F(SurfaceTest, DrawModeMixesWithWhatIsThere) {
    struct Case {
        int mode;
        forms::Color pen;
        long expected;
    };
    const Case cases[] = {
        {R2_NOT, kRed, 0x000000},          // inverts the white background
        {R2_XORPEN, kRed, 0xFFFF00},       // white xor red = cyan (0x00BBGGRR)
        {R2_MASKPEN, kBlue, long(kBlue)},  // white and blue = blue
        {R2_NOP, kRed, long(kWhiteBack)},
    };
    for (const Case& c : cases) {
        // Each mode mixes with what is already there, so each case needs a white background again.
        // Cls runs while the previous case's mode is still set and must clear regardless of it.
        s().Cls();
        s().SetDrawMode(c.mode);
        s().Line(0, 5, 20, 5, c.pen);
        EXPECT_EQ(s().Point(3, 5), c.expected) << "mode " << c.mode;
    }
    s().SetDrawMode(R2_COPYPEN);
}

TEST_F(SurfaceTest, AutoSizeBoxTakesThePicturesSize) {
    box->SetAutoSize(true);
    box->SetPicture(forms::Picture::FromIcon(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION))));
    EXPECT_EQ(box->ClientRect().right, 32);
    EXPECT_EQ(box->ClientRect().bottom, 32);
}

// A bitmap of one colour.
forms::Picture Filled(int w, int h, COLORREF color) {
    return forms::Picture::FromBitmap(testing_support::SolidBitmap(w, h, color));
}

// The first picture shrinks the box to 10 by 10. The second must enlarge both box and layer before
// it is drawn, or only its top left part would remain.
TEST_F(SurfaceTest, AutoSizeBoxHoldsTheWholePictureAfterASmallerOne) {
    box->SetAutoSize(true);
    box->SetPicture(Filled(10, 10, kRed));
    box->SetPicture(Filled(60, 50, kBlue));
    const forms::Picture image = s().Image();
    ASSERT_EQ(image.WidthPixels(), 60);
    ASSERT_EQ(image.HeightPixels(), 50);
    int notBlue = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 60; ++x) {
            // Adds 1 for each wrong pixel, so a failure reports one total and not up to 3000
            // separate messages.
            notBlue += s().Point(x, y) != kBlue;
        }
    }
    EXPECT_EQ(notBlue, 0);
}

}  // namespace
