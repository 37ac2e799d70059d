// The side bar's looks: detail panes, drawing with the visual style, the design-time face, and
// the width and alignment rules.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/sidebar/KelvoraBar.h"
#include "controls/sidebar/SideBarLayout.h"
#include "forms/ControlTypes.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"

namespace controls {
namespace {

using namespace sidebar;

// Loads a side bar into a shown form from a text description and checks what it draws and where
// its boxes land. Host builds the form, so each test passes just its extra property lines and, for
// the design-time face, another control type. RecordingTheme both logs the parts asked for and,
// through its available flag, decides whether the bar uses the visual style or falls back to
// classic drawing. Box positions are checked as sums of margin, header, items and gap.
class RecordingTheme : public SideBarTheme {
   public:
    // The request is logged even when it is refused, so the list shows what was asked for, not
    // what was drawn.
    bool DrawPart(HWND, HDC, int part, int state, const RECT&) override {
        drawn.push_back({part, state});
        return available;
    }
    bool available = true;
    std::vector<std::pair<int, int>> drawn;
};

// A shown form holding one side bar of type `type` with extra description lines.
class Host {
   public:
    // The extra lines go into the control's block before Load, so they act as stored properties
    // and not as later changes. Sizes are in twips, 15 to a pixel: Width 3240 gives 216 px.
    explicit Host(const std::string& lines, const char* type = "KelvoraBar") : form_("LookHost") {
        KelvoraBar::Register();
        form_.SetDescription("LookHost.form", std::string("Form LookHost\n    ClientWidth = 6000\n"
                                                          "    ClientHeight = 10500\n    Begin ") +
                                                  type + " KelvoraBar1\n" + lines +
                                                  "    End\nEnd\n");
        form_.Load();
        form_.Show();
        forms::PumpPendingMessages();
    }
    ~Host() { form_.Unload(); }
    KelvoraBar& Bar() { return form_.Get<KelvoraBar>("KelvoraBar1"); }

   private:
    forms::Form form_;
};

// Where glyphs fall across a row depends on the font, so one pixel of exactly this colour is
// enough; blended edge pixels do not count.
bool RowHasColour(const SideBarBox& box, int y, COLORREF c) {
    for (int x = 0; x < box.Width(); ++x) {
        if (box.Pixel(x, y) == c) {
            return true;
        }
    }
    return false;
}

TEST(KelvoraBarLook, DetailPaneTitleCaptionAndPicture) {
    // 255 is 0x0000FF with red in the low byte, the same as RGB(255, 0, 0) in the checks below.
    Host h("        Align = 3\n        Width = 3240\n        DetailsForeColor = 255\n");
    KelvoraBar& b = h.Bar();
    RecordingTheme classic;
    classic.available = false;
    b.SetTheme(&classic);
    b.AddDetailGroup("Details", "About", "first line\r\n\r\nthird line");
    const SideBarBox& pane = b.ItemsBox(0);
    const int lineHeight = TextHeight(b.Font().Handle(), "x");
    // The empty middle line counts as a full line, and the other 34 px do not depend on the font.
    EXPECT_EQ(pane.Height(), 3 * lineHeight + 34);
    EXPECT_TRUE(RowHasColour(pane, 8 + lineHeight / 2, RGB(255, 0, 0)));   // title
    EXPECT_TRUE(RowHasColour(pane, 28 + lineHeight / 2, RGB(255, 0, 0)));  // caption
    // This is the middle of the empty second line, where no text colour may appear.
    EXPECT_FALSE(RowHasColour(pane, 28 + lineHeight + lineHeight / 2, RGB(255, 0, 0)));
    EXPECT_EQ(b.GetDetailCaption(0), "first line\r\n\r\nthird line");
    // A detail group has no items, so setting an item's caption fails.
    EXPECT_FALSE(b.SetItemCaption(0, 0, "x"));
    HBITMAP bits = CreateBitmap(8, 8, 1, 32, nullptr);
    EXPECT_TRUE(b.SetDetailPicture(0, forms::Picture::FromBitmap(bits)));
    // The picture adds 110 px although it is only 8 px high, and the title moves down by the same
    // amount, from 8 to 118.
    EXPECT_EQ(b.ItemsBox(0).Height(), 3 * lineHeight + 34 + 110);
    EXPECT_TRUE(RowHasColour(b.ItemsBox(0), 118 + lineHeight / 2, RGB(255, 0, 0)));
}

TEST(KelvoraBarLook, VisualStylePartsAndNarrowerGaps) {
    Host h("        Align = 3\n        Width = 3240\n");
    KelvoraBar& b = h.Bar();
    RecordingTheme theme;
    b.SetTheme(&theme);
    b.SetLocked(true);
    b.AddNormalGroup("One");
    for (int i = 0; i < 14; ++i) {
        b.AddItem(0, "item");
    }
    b.AddSpecialGroup("Two", "", 1);
    // Cleared while the bar is still locked, so the list holds just the one repaint that unlocking
    // causes.
    theme.drawn.clear();
    b.SetLocked(false);
    // Background, normal header and its collapse button, items; special header, expand button.
    const std::vector<std::pair<int, int>> parts{{1, 1}, {8, 1}, {6, 1}, {5, 1}, {12, 1}, {11, 1}};
    EXPECT_EQ(theme.drawn, parts);
    // Top margin 9, header 32, then 14 items of 24 px plus 6, which is 342. The last 9 is the gap
    // between groups with the visual style; classic drawing uses 11.
    EXPECT_EQ(b.HeaderBox(1).Top(), 9 + 32 + 342 + 9);
    b.SetUseWindowTheme(false);
    EXPECT_EQ(b.HeaderBox(1).Top(), 9 + 32 + 342 + 11);
}

TEST(KelvoraBarLook, EmptiedGroupKeepsASmallBoxAndAddsNothing) {
    Host h("        Align = 3\n        Width = 3240\n        UseWindowTheme = False\n");
    KelvoraBar& b = h.Bar();
    b.AddNormalGroup("One");
    b.AddItem(0, "a");
    b.AddNormalGroup("Two");
    b.ClearAllGroupItems(0);
    EXPECT_EQ(b.ItemsBox(0).Height(), 6);
    EXPECT_TRUE(b.ItemsBox(0).Visible());
    // The 6 px box is visible but left out of the sum: counting it would put the second header at
    // 58 instead of 52.
    EXPECT_EQ(b.HeaderBox(1).Top(), 9 + 32 + 11);
}

TEST(KelvoraBarLook, DesignModeShowsOnlyTheCaption) {
    // A type name of its own lets the factory leave user mode before the form loads the control,
    // and KelvoraBar itself stays as registered.
    forms::RegisterControlType("DesignedKelvoraBar", [] {
        auto bar = std::make_unique<KelvoraBar>();
        bar->SetUserMode(false);
        return bar;
    });
    Host h("        Align = 3\n        Width = 3240\n        UseWindowTheme = False\n",
           "DesignedKelvoraBar");
    KelvoraBar& b = h.Bar();
    b.AddNormalGroup("One");
    b.AddItem(0, "a");
    EXPECT_FALSE(b.HeaderBox(0).Visible());
    int white = 0;
    for (int x = 0; x < b.ScaleWidth(); ++x) {
        // Each comparison adds 0 or 1. Any white pixel on the middle row will do, since the
        // caption's exact place depends on the font.
        white += b.Surface().Point(x, b.ScaleHeight() / 2) == 0xFFFFFF;
    }
    EXPECT_GT(white, 0);
}

TEST(KelvoraBarLook, WidthAndAlignmentRules) {
    {
        Host h("        Width = 6000\n        Height = 3000\n");  // aligned to none
        EXPECT_EQ(h.Bar().Align(), forms::Align::Left);
        // 3252 / 15 = 216.8, rounded up to 217; the 6000 twips asked for are not kept.
        EXPECT_EQ(h.Bar().ScaleWidth(), 217);  // 3252 twips in whole pixels
    }
    {
        // 1500 twips are 100 px, which is raised to the minimum width.
        Host h("        Align = 4\n        Width = 1500\n");  // too narrow, right stays
        EXPECT_EQ(h.Bar().Align(), forms::Align::Right);
        EXPECT_EQ(h.Bar().ScaleWidth(), kMinWidthPixels);
    }
}

}  // namespace
}  // namespace controls
