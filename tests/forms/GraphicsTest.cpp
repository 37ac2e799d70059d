// Windowless controls drawn into a memory DC: shapes, lines, labels and images.

#include <gtest/gtest.h>

#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/Gdi.h"
#include "forms/Graphics.h"
#include "forms/ListControls.h"

namespace {

// A 40 x 40 white canvas to draw on.
class Paper {
public:
    // Sets up a bitmap in memory that controls can draw on and whose pixels can be read back
    // without a window. A new memory DC holds just a 1 x 1 monochrome bitmap, so a 32-bit one is
    // created and selected; its colours do not depend on the depth of the display.
    Paper() : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        // The negative height stores the rows from the top down.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        // The earlier bitmap is kept because GDI does not delete a bitmap that is still selected
        // into a DC.
        previous_ = SelectObject(dc_.get(), bitmap_.get());
        // FillRect leaves out the right and bottom edge, so this covers pixels 0 to 39 both ways.
        RECT all{0, 0, 40, 40};
        FillRect(dc_.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // Runs before the members are destroyed, so bitmap_ is free of the DC when it is deleted.
    ~Paper() { SelectObject(dc_.get(), previous_); }
    HDC Dc() const { return dc_.get(); }
    COLORREF At(int x, int y) const { return GetPixel(dc_.get(), x, y); }

private:
    forms::MemoryDc dc_;
    forms::GdiObject<HBITMAP> bitmap_;
    HGDIOBJ previous_ = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST(Graphics, ShapesFillAndBorderAsSet) {
    struct Case {
        int shape;
        int fillStyle;
        POINT inside;
        COLORREF insideColor;
        POINT corner;
        COLORREF cornerColor;
    };
    const Case cases[] = {
        {0, 0, {20, 20}, RGB(0, 0, 255), {10, 10}, RGB(255, 0, 0)},  // rectangle: border at the
                                                                     // corner
        {0, 1, {20, 20}, kWhite, {10, 10}, RGB(255, 0, 0)},          // transparent fill
        {2, 0, {20, 20}, RGB(0, 0, 255), {10, 10}, kWhite},          // oval: corners stay clear
    };
    for (const Case& c : cases) {
        Paper paper;
        forms::Shape shape;
        // The right and bottom edges are exclusive: the shape covers pixels 10 to 30, with (20,
        // 20) at its centre and (10, 10) as its corner pixel.
        shape.SetPixelBounds({10, 10, 31, 31});
        shape.SetShape(c.shape);
        shape.SetFillStyle(c.fillStyle);
        shape.SetFillColor(forms::Rgb(0, 0, 255));
        shape.SetBorderColor(forms::Rgb(255, 0, 0));
        shape.Draw(paper.Dc());
        EXPECT_EQ(paper.At(c.inside.x, c.inside.y), c.insideColor) << "shape " << c.shape;
        EXPECT_EQ(paper.At(c.corner.x, c.corner.y), c.cornerColor) << "shape " << c.shape;
        // Lies outside the bounds and must stay untouched.
        EXPECT_EQ(paper.At(5, 5), kWhite);
    }
}

TEST(Graphics, LineAndOpaqueLabelPaintTheirPixels) {
    Paper paper;
    forms::LineControl line;
    line.SetPoints(0, 15 * 5, 15 * 30, 15 * 5);  // twips: y = 5 px
    line.SetBorderColor(forms::Rgb(0, 128, 0));
    line.Draw(paper.Dc());
    EXPECT_EQ(paper.At(10, 5), RGB(0, 128, 0));
    // The line is one pixel thick, so the row below it stays white.
    EXPECT_EQ(paper.At(10, 6), kWhite);

    forms::Label label;
    label.SetPixelBounds({0, 20, 40, 40});
    label.SetBackColor(forms::Rgb(255, 255, 0));
    label.Draw(paper.Dc());
    // The last pixel inside the bounds, which shows that the back fills the label to its edge.
    EXPECT_EQ(paper.At(39, 39), RGB(255, 255, 0));
    label.SetBackStyle(0);
    // A fresh canvas, because the first one is already yellow at the pixel to be checked.
    Paper clear;
    label.Draw(clear.Dc());
    EXPECT_EQ(clear.At(39, 39), kWhite);  // transparent back
}

// A path wider than its label wraps onto lines below the first; with the path ellipsis it stays
// on the first line, shortened.
TEST(Graphics, ALabelWithThePathEllipsisKeepsALongPathOnOneLine) {
    // Counts the pixels that are not white from row 16 down, which takes the first line of text to
    // end above that row.
    const auto inkBelowFirstLine = [](bool pathEllipsis) {
        Paper paper;
        forms::Label label;
        label.SetPixelBounds({0, 0, 40, 40});
        // Without a back, only the text itself can count as ink.
        label.SetBackStyle(0);
        label.SetPathEllipsis(pathEllipsis);
        label.SetCaption("C:\\Some Folder\\Another Folder\\file.bin");
        label.Draw(paper.Dc());
        int ink = 0;
        for (int y = 16; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) ink += paper.At(x, y) != kWhite;
        }
        return ink;
    };
    // Shows that the text does wrap when there is no ellipsis; without this the zero below could
    // also come from a label that draws nothing.
    EXPECT_GT(inkBelowFirstLine(false), 0);
    EXPECT_EQ(inkBelowFirstLine(true), 0);
}

TEST(Graphics, ImageStretchesOrTakesThePicturesSize) {
    forms::Image image;
    image.SetPixelBounds({0, 0, 5, 5});
    const forms::Picture icon =
        forms::Picture::FromIcon(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION)));
    image.SetPicture(icon);
    // Without Stretch the 5 x 5 bounds give way to the icon's own size.
    EXPECT_EQ(image.PixelBounds().right, icon.WidthPixels());
    image.SetStretch(true);
    // Set again because the first SetPicture changed them; with Stretch on, the picture must leave
    // them alone.
    image.SetPixelBounds({0, 0, 5, 5});
    image.SetPicture(icon);
    EXPECT_EQ(image.PixelBounds().right, 5);
}

TEST(Graphics, LabelRefreshPaintsAtOnce) {
    forms::Form f("Refresh");
    f.SetDescription("Refresh.form", R"(Form Refresh
    ClientWidth = 3000
    ClientHeight = 1500
    Begin Label Label1
        Caption = "a"
        Width = 2000
    End
End
)");
    f.Show();
    // Finishes the first painting, so that the update area checked below comes from SetCaption
    // alone.
    forms::PumpPendingMessages();
    auto& label = f.Get<forms::Label>("Label1");
    label.SetCaption("Remaining 5");
    RECT dirty{};
    // Makes sure something is waiting to be painted; otherwise the check after Refresh would prove
    // nothing. The label has no window, so the form's update area is the one to ask.
    ASSERT_TRUE(GetUpdateRect(f.Hwnd(), &dirty, FALSE));
    label.Refresh();  // no message loop runs in between
    EXPECT_FALSE(GetUpdateRect(f.Hwnd(), &dirty, FALSE));
}

TEST(ComboBox, DropDownListSelectsAndRaisesClick) {
    forms::Form f("Combo");
    f.Load();
    auto combo = std::make_unique<forms::ComboBox>();
    std::string error;
    // Windows fixes the kind of a combo box and its sorting when the window is created, so both
    // are set before AddControl.
    ASSERT_TRUE(combo->SetProperty("Style", "2", error));
    ASSERT_TRUE(combo->SetProperty("Sorted", "True", error));
    auto& box = static_cast<forms::ComboBox&>(f.AddControl(std::move(combo), "Combo1"));
    int clicks = 0;
    box.onClick = [&] { ++clicks; };
    box.AddItem("Greek");
    box.AddItem("English");
    // "English" was added second but sorts first, which puts "Greek" at index 1.
    EXPECT_EQ(box.List(0), "English");
    box.SetListIndex(1);
    EXPECT_EQ(box.Text(), "Greek");
    // Selecting from code raises onClick just as a user's choice does, while adding the items
    // raised none.
    EXPECT_EQ(clicks, 1);
    // A bad value is refused by returning false and filling in error, not by throwing.
    EXPECT_FALSE(box.SetProperty("Style", "5", error));
    EXPECT_EQ(error, "expected 0, 1 or 2 for 'Style', found '5'");
}

}  // namespace
