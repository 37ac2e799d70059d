// The bar in a real window: stored properties through a window description, drawing on
// Value sets, the off-screen buffer following the size, and the cut corners of its shape.

#include <gtest/gtest.h>

#include <string>

#include "controls/progressbar/ZelkBar.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/Screen.h"

namespace controls {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A shown window holding one 100 x 20 pixel bar.
class BarWindow {
   public:
    // The properties are pasted in just before the control's End, so they must be whole lines,
    // each ending in a line break. Register comes before Load because the description names
    // ZelkBar as a control type.
    explicit BarWindow(const std::string& properties) : form_("BarHost") {
        ZelkBar::Register();
        // Sizes in a description are in twips, not pixels. At 15 twips per pixel, the 100 by 20
        // bar is written as 1500 by 300.
        const int w = static_cast<int>(100 * forms::Screen::TwipsPerPixelX());
        const int h = static_cast<int>(20 * forms::Screen::TwipsPerPixelY());
        form_.SetDescription("BarHost.form",
                             "Form BarHost\n    ClientWidth = 3000\n    ClientHeight = 1500\n"
                             "    Begin ZelkBar ZelkBar1\n        Left = 150\n        Top = 150\n"
                             "        Width = " +
                                 std::to_string(w) + "\n        Height = " + std::to_string(h) +
                                 "\n" + properties + "    End\nEnd\n");
        form_.Load();
        form_.Show();
        // Handles the messages that showing the window left waiting, so the tests start from a
        // settled window.
        forms::PumpPendingMessages();
    }
    ~BarWindow() { form_.Unload(); }

    ZelkBar& Bar() { return form_.Get<ZelkBar>("ZelkBar1"); }
    COLORREF At(int x, int y) { return static_cast<COLORREF>(Bar().Surface().Point(x, y)); }

   private:
    forms::Form form_;
};

TEST(ZelkBarWindow, StoredValuesArriveAndOnlyChangesAreWritten) {
    // The key is written as "value" here and is read all the same, while saving uses "Value".
    BarWindow w("        Color = 192\n        Scrolling = 1\n        value = 30\n");
    ZelkBar& bar = w.Bar();
    // A COLORREF holds red in its lowest byte, so the stored 192 is RGB(192, 0, 0).
    EXPECT_EQ(bar.Color(), 192u);
    EXPECT_EQ(bar.Scrolling(), 1);
    EXPECT_EQ(bar.Value(), 30);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(w.At(15, 10), RGB(192, 0, 0));  // the read Value drew the bar

    const forms::PropertyBag bag = bar.SaveProperties();
    // The fallback 0 differs from the expected number, so a key that was not saved fails here.
    EXPECT_EQ(bag.ReadLong("Color", 0), 192);
    EXPECT_EQ(bag.ReadLong("Value", 0), 30);
    // These four still have their defaults, and a value equal to its default is not written.
    for (const char* key : {"Max", "Min", "Orientation", "ShowText"}) {
        EXPECT_FALSE(bag.Contains(key)) << key;
    }
}

TEST(ZelkBarWindow, SystemColoursAreStoredAsTheirRgb) {
    // The high bit marks a system colour and the low part, 0x0F, is COLOR_BTNFACE.
    BarWindow w("        Color = 0x8000000F\n");
    EXPECT_EQ(w.Bar().Color(), GetSysColor(COLOR_BTNFACE));
    w.Bar().SetColor(forms::SystemColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(w.Bar().Color(), GetSysColor(COLOR_WINDOWTEXT));
    // The fallback is -1 because window text is often black, stored as 0, and a fallback of 0
    // would then hide a missing key.
    EXPECT_EQ(w.Bar().SaveProperties().ReadLong("Color", -1),
              static_cast<std::int32_t>(GetSysColor(COLOR_WINDOWTEXT)));
}

TEST(ZelkBarWindow, MaxShowsOnlyAtTheNextValue) {
    BarWindow w("        Color = 192\n        Scrolling = 1\n");
    ZelkBar& bar = w.Bar();
    bar.SetValue(50);
    EXPECT_EQ(w.At(40, 10), RGB(192, 0, 0));
    // SetMax keeps the new range but leaves the picture alone. Pixel 40 stays filled, although 50
    // of 200 would fill only 20 pixels after the cut to a step.
    bar.SetMax(200);
    EXPECT_EQ(w.At(40, 10), RGB(192, 0, 0));
    // The value is the same as before, yet it must draw again. Skipping equal values in SetValue
    // would leave the old range on screen.
    bar.SetValue(50);
    EXPECT_EQ(w.At(15, 10), RGB(192, 0, 0));
    EXPECT_EQ(w.At(40, 10), kWhite);
}

TEST(ZelkBarWindow, BufferGrowsWithTheControlButNeverShrinks) {
    BarWindow w("");
    ZelkBar& bar = w.Bar();
    EXPECT_EQ(bar.BufferWidth(), 100);
    EXPECT_EQ(bar.BufferHeight(), 20);
    ASSERT_TRUE(bar.hDC());
    // SetWindowPos delivers the size messages before it returns, so the buffer can be checked
    // without pumping messages.
    SetWindowPos(bar.Hwnd(), nullptr, 0, 0, 150, 30, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(bar.BufferWidth(), 150);
    SetWindowPos(bar.Hwnd(), nullptr, 0, 0, 60, 30, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(bar.BufferWidth(), 150);
    // The shape follows the new size.
    forms::GdiObject<HRGN> shape{CreateRectRgn(0, 0, 0, 0)};
    // GetWindowRgn copies into a region that must already exist, hence the empty one made above.
    // It returns ERROR when the window has no region.
    ASSERT_NE(GetWindowRgn(bar.Hwnd(), shape.get()), ERROR);
    // At 60 by 30 the last pixel is (59, 29), which is cut, while (57, 29) lies just past the cut.
    // With the shape of the 150 pixel width, both would be inside.
    EXPECT_FALSE(PtInRegion(shape.get(), 59, 29));
    EXPECT_TRUE(PtInRegion(shape.get(), 57, 29));
}

TEST(ZelkBarWindow, CornersAreCutFromTheWindowShape) {
    BarWindow w("");
    forms::GdiObject<HRGN> shape{CreateRectRgn(0, 0, 0, 0)};
    ASSERT_NE(GetWindowRgn(w.Bar().Hwnd(), shape.get()), ERROR);
    EXPECT_FALSE(PtInRegion(shape.get(), 0, 0));
    // The last pixel of the 100 by 20 bar, at the bottom right.
    EXPECT_FALSE(PtInRegion(shape.get(), 99, 19));
    EXPECT_TRUE(PtInRegion(shape.get(), 2, 0));
    EXPECT_TRUE(PtInRegion(shape.get(), 50, 10));
}

TEST(ZelkBarWindow, NewInstanceTakesTheHighlightColourAndDraws) {
    forms::Form form("BarHost");
    ZelkBar::Register();
    form.SetDescription("BarHost.form",
                        "Form BarHost\n    ClientWidth = 3000\n    ClientHeight = 1500\nEnd\n");
    form.Load();
    // The form takes ownership of the new control, so the reference must not be used after Unload.
    // No description supplies values here, so the checks below see what a new instance sets for
    // itself.
    auto& bar = static_cast<ZelkBar&>(form.AddControl(std::make_unique<ZelkBar>(), "ZelkBar9"));
    EXPECT_EQ(bar.Color(), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Font().Description().name, "Tahoma");
    form.Unload();
}

TEST(ZelkBarWindow, PDrawCopiesTheBufferWithZeroMeaningWhole) {
    BarWindow w("        Color = 192\n        Scrolling = 1\n        Value = 100\n");
    ZelkBar& bar = w.Bar();
    forms::MemoryDc dc{CreateCompatibleDC(nullptr)};
    BITMAPINFO info{};
    // The negative height makes a top-down bitmap, whose first row is the top one.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 100, -20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    forms::GdiObject<HBITMAP> dib{
        CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
    // Declared last so that it is undone first: a bitmap cannot be deleted while it is selected
    // into a device context.
    forms::SelectGuard keep(dc.get(), dib.get());
    // With all positions and sizes 0, the whole buffer is copied to the origin. The frame colour
    // at x = 0 below shows that the copy includes the left edge.
    bar.pDraw(dc.get(), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(GetPixel(dc.get(), 50, 10), RGB(192, 0, 0));
    EXPECT_EQ(GetPixel(dc.get(), 0, 10), RGB(0x68, 0x68, 0x68));
}

}  // namespace
}  // namespace controls
