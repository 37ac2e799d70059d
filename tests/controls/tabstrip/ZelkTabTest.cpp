// The tab strip in a real window: stored values, tabs added and removed, and clicks, hover,
// close pictures and the all-tabs menu through real mouse messages.

#include <gtest/gtest.h>
#include <windows.h>

#include "controls/tabstrip/ZelkTab.h"
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>
#include <vector>

#include "controls/tabstrip/TabSkin.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/Gdi.h"

namespace controls {
namespace {

using Part = ZelkTab::Part;
using Log = std::vector<std::string>;

// A shown window with the strip as the settings window stores it.
class TabWindow {
   public:
    TabWindow() : form_("TabHost") {
        // The control class is registered before the form loads a description that names it.
        ZelkTab::Register();
        // The property names are stored in lower case, unlike the names the strip writes back, so
        // reading them must not depend on case. The 33023 is 0x0080FF, which as a COLORREF is red
        // 255, green 128, blue 0.
        form_.SetDescription("TabHost.form",
                             "Form TabHost\n    ClientWidth = 7000\n    ClientHeight = 2000\n"
                             "    Begin ZelkTab ZelkTab1\n        Left = 240\n        Top = 120\n"
                             "        Width = 6000\n        Height = 1500\n"
                             "        backcolor = 33023\n        closebutton = False\n"
                             "        blurforecolor = 0\n        activeforecolor = 0\n"
                             "        th = 250\n        alltabsforecolor = -2147483641\n"
                             "    End\nEnd\n");
        form_.Load();
        form_.Show();
        // Messages left over from showing the window are handled here, before the handlers are
        // attached, so they cannot leave entries in the log.
        forms::PumpPendingMessages();
        ZelkTab& t = Strip();
        t.onClick = [this](std::int16_t& i) { log.push_back("Click " + std::to_string(i)); };
        t.onDblClick = [this](std::int16_t& i) { log.push_back("DblClick " + std::to_string(i)); };
        t.onRightClick = [this](std::int16_t& i) {
            log.push_back("RightClick " + std::to_string(i));
        };
        t.onTabClose = [this](std::int16_t& i) { log.push_back("TabClose " + std::to_string(i)); };
    }
    ~TabWindow() { form_.Unload(); }

    ZelkTab& Strip() { return form_.Get<ZelkTab>("ZelkTab1"); }

    // A mouse message at the centre of a part of the strip.
    void Send(const forms::Graphic& part, UINT msg, WPARAM wp = 0) {
        // The bounds are taken anew for each message, because selecting a tab or showing the close
        // pictures moves the parts.
        const RECT r = part.PixelBounds();
        SendAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, msg, wp);
    }
    void SendAt(int x, int y, UINT msg, WPARAM wp = 0) {
        // SendMessage returns only after the window procedure has handled the message, so a test
        // can check the log and the strip at once without pumping. The coordinates are client
        // pixels.
        SendMessageA(Strip().Hwnd(), msg, wp, MAKELPARAM(x, y));
    }
    void Click(const forms::Graphic& part) {
        Send(part, WM_LBUTTONDOWN, MK_LBUTTON);
        // The button flag is absent on release, as in a real click, where wParam tells which
        // buttons are still down.
        Send(part, WM_LBUTTONUP);
    }

    // Declared before the form so that it is destroyed after it: the handlers write into this log
    // as long as the strip exists.
    Log log;

   private:
    forms::Form form_;
};

TEST(ZelkTabWindow, StoredValuesArriveAndAreWrittenBack) {
    TabWindow w;
    ZelkTab& t = w.Strip();
    EXPECT_EQ(t.BackColor(), 33023u);
    EXPECT_EQ(t.TH(), 250);
    // The stored -2147483641 is the same 32 bits read as a signed number. Saving has to turn it
    // back into the negative form, as checked below.
    EXPECT_EQ(t.AllTabsForeColor(), 0x80000007u);
    EXPECT_EQ(t.Font(), "MS Shell Dlg");
    t.SetFont("Arial");
    const forms::PropertyBag bag = t.SaveProperties();
    EXPECT_EQ(bag.ReadLong("BackColor", 0), 33023);
    EXPECT_EQ(bag.ReadLong("TH", 0), 250);
    EXPECT_EQ(bag.ReadString("FontName", ""), "Arial");
    // Colours and the close flag are stored even at their read defaults.
    EXPECT_TRUE(bag.Contains("BlurForeColor"));
    EXPECT_TRUE(bag.Contains("CloseButton"));
    EXPECT_EQ(bag.ReadLong("AllTabsForeColor", 0), -2147483641);
    t.SetTH(300);
    // 300 is the default row height, so it is left out of the bag, whereas 250 was written.
    EXPECT_FALSE(t.SaveProperties().Contains("TH"));
}

TEST(ZelkTabWindow, AddTabNumbersAndCaptionsTabs) {
    TabWindow w;
    ZelkTab& t = w.Strip();
    // An empty caption is replaced by "Tab" and the new number. Numbers start at 1, although the
    // lower bound checked below is 0.
    EXPECT_EQ(t.AddTab(""), 1);
    EXPECT_EQ(t.AddTab(""), 2);
    EXPECT_EQ(t.TabCaption(1), "Tab 1");
    EXPECT_EQ(t.TabCaption(2), "Tab 2");
    EXPECT_EQ(t.TabCaption(0), "");
    // Unknown numbers answer an empty caption instead of raising an error.
    EXPECT_EQ(t.TabCaption(9), "");
    t.SetTabTag(2, "general");
    EXPECT_EQ(t.TabTag(2), "general");
    EXPECT_EQ(t.TabLBound(), 0);
    // Tab 2 starts one pixel before tab 1 ends.
    EXPECT_EQ(t.TabPart(2, Part::LeftEdge)->Left(), t.TabPart(1, Part::RightEdge)->Left() + 15);
}

TEST(ZelkTabWindow, RemovedTabLeavesItsNumberUnused) {
    TabWindow w;
    ZelkTab& t = w.Strip();
    t.AddTabs({"One", "Two", "Three"});
    t.RemoveTab(2);
    // The upper bound remains the highest number given out, not the count of tabs. Loops over the
    // numbers must therefore expect holes, where parts are null.
    EXPECT_EQ(t.TabUBound(), 3);
    EXPECT_EQ(t.TabCaption(2), "");
    EXPECT_EQ(t.TabPart(2, Part::Middle), nullptr);
    // Tab 3 closes up to tab 1 with the usual overlap of one pixel; a hole takes no room in the
    // row.
    EXPECT_EQ(t.TabPart(3, Part::LeftEdge)->Left(), t.TabPart(1, Part::RightEdge)->Left() + 15);
    std::vector<std::string> shown;
    // The chooser stands in for the popup menu, which would otherwise wait for a user. Empty
    // captions are skipped so that the test accepts holes in the list, and -1 means that nothing
    // was chosen.
    t.SetMenuChooser([&](const std::vector<std::string>& captions, POINT) {
        for (const auto& c : captions) {
            if (!c.empty()) {
                shown.push_back(c);
            }
        }
        return -1;
    });
    w.Click(t.AllTabsButton());
    EXPECT_EQ(shown, (std::vector<std::string>{"One", "Three"}));
    // A new tab continues after the highest number and does not fill the hole at 2.
    EXPECT_EQ(t.AddTab("Four"), 4);
    t.RemoveAllTabs();
    EXPECT_EQ(t.TabUBound(), 0);
}

TEST(ZelkTabWindow, ClickOnATabSelectsItAndRaisesClick) {
    TabWindow w;
    ZelkTab& t = w.Strip();
    t.AddTabs({"Formats", "General"});
    t.SetActiveTab(1);
    EXPECT_TRUE(w.log.empty());  // setting the selection raises nothing
    EXPECT_EQ(t.TabPart(1, Part::Middle)->Top(), 0);
    EXPECT_EQ(t.TabPart(2, Part::Middle)->Top(), 15);
    w.Click(*t.TabLabel(2));
    // The tab is already selected by the click on its label, and a second click still raises the
    // event. Label and middle picture both count as the tab.
    w.Click(*t.TabPart(2, Part::Middle));
    EXPECT_EQ(w.log, (Log{"Click 2", "Click 2"}));
    EXPECT_EQ(t.ActiveTab(), 2);
    EXPECT_EQ(t.TabPart(2, Part::Middle)->Top(), 0);
    EXPECT_TRUE(t.TabLabel(2)->Font().Description().bold);
    EXPECT_FALSE(t.TabLabel(1)->Font().Description().bold);
    w.Send(*t.TabPart(1, Part::Middle), WM_LBUTTONDBLCLK, MK_LBUTTON);
    EXPECT_EQ(w.log.back(), "DblClick 1");
}

TEST(ZelkTabWindow, RightClickNamesTheTabOrZeroAndSelectsNothing) {
    TabWindow w;
    ZelkTab& t = w.Strip();
    t.AddTabs({"Formats", "General"});
    w.Send(*t.TabLabel(2), WM_RBUTTONDOWN, MK_RBUTTON);
    w.Send(*t.TabLabel(2), WM_RBUTTONUP);
    // The strip is 6000 by 1500 twips, 400 by 100 pixels, so both points lie inside it. The row is
    // 250 twips, about 16 pixels high: y = 5 falls in the row and y = 60 well below it.
    w.SendAt(350, 5, WM_RBUTTONDOWN, MK_RBUTTON);  // the row right of the tabs
    w.SendAt(350, 5, WM_RBUTTONUP);
    w.SendAt(200, 60, WM_RBUTTONDOWN, MK_RBUTTON);  // the page area
    w.SendAt(200, 60, WM_RBUTTONUP);
    EXPECT_EQ(w.log, (Log{"RightClick 2", "RightClick 0", "RightClick 0"}));
    // Still 0, the value for no selection: neither adding tabs nor right clicks select one.
    EXPECT_EQ(t.ActiveTab(), 0);
}

TEST(ZelkTabWindow, HoverLookFollowsThePointerButNotOnTheSelectedTab) {
    TabWindow w;
    ZelkTab& t = w.Strip();
    t.AddTabs({"A", "B", "C"});
    t.SetActiveTab(1);
    const auto& skin = tabstrip::Skin();
    w.Send(*t.TabLabel(2), WM_MOUSEMOVE);
    EXPECT_EQ(t.HoverTab(), 2);
    // Pictures are compared by identity with the shared skin, so the strip has to show the skin's
    // own objects and not copies of them.
    EXPECT_TRUE(t.TabPart(2, Part::Middle)->Picture().SameObject(skin.hoverMiddle));
    w.Send(*t.TabLabel(3), WM_MOUSEMOVE);
    // Moving straight from one tab to the next must restore the first, as no message announces
    // that the pointer left it.
    EXPECT_TRUE(t.TabPart(2, Part::Middle)->Picture().SameObject(skin.middle));
    EXPECT_TRUE(t.TabPart(3, Part::LeftEdge)->Picture().SameObject(skin.hoverLeftEdge));
    w.Send(*t.TabLabel(1), WM_MOUSEMOVE);
    // The selected tab keeps its normal picture, but entering it still has to clear the hover look
    // of tab 3.
    EXPECT_TRUE(t.TabPart(1, Part::Middle)->Picture().SameObject(skin.middle));
    EXPECT_TRUE(t.TabPart(3, Part::Middle)->Picture().SameObject(skin.middle));
}

TEST(ZelkTabWindow, ClosePictureRaisesTabCloseAndRemovesNothingItself) {
    TabWindow w;
    ZelkTab& t = w.Strip();
    t.AddTabs({"A", "B"});
    // The close part exists even while the flag is off; it is merely hidden, so it can be asked
    // for without a null check.
    EXPECT_FALSE(t.TabPart(1, Part::Close)->Visible());
    t.SetCloseButton(true);
    ASSERT_TRUE(t.TabPart(2, Part::Close)->Visible());
    EXPECT_EQ(t.TabPart(2, Part::Close)->Left(),
              t.TabPart(2, Part::RightEdge)->Left() - t.TabPart(2, Part::Close)->Width() - 15);
    w.Click(*t.TabPart(2, Part::Close));
    // Only TabClose is logged: a click on the close picture does not count as a click on the tab.
    EXPECT_EQ(w.log, (Log{"TabClose 2"}));
    EXPECT_TRUE(t.TabPart(2, Part::Close)->Visible());

    // This replaces the logging handler. The tab is now removed from within its own event, so the
    // strip must not use that tab's parts after the handler returns.
    t.onTabClose = [&t](std::int16_t& i) { t.RemoveTab(i); };
    w.Click(*t.TabPart(2, Part::Close));
    EXPECT_EQ(t.TabPart(2, Part::Close), nullptr);
    EXPECT_EQ(t.TabCaption(1), "A");
}

TEST(ZelkTabWindow, AllTabsMenuListsTheFirstHundredAndSelectsTheChoice) {
    TabWindow w;
    ZelkTab& t = w.Strip();
    // One tab more than the menu takes, to show that the list stops at 100.
    for (int i = 0; i < 101; ++i) {
        t.AddTab("");
    }
    std::vector<std::string> offered;
    t.SetMenuChooser([&](const std::vector<std::string>& captions, POINT) {
        offered = captions;
        // The answer is a position counted from 0, so 41 selects tab 42. Unlike SetActiveTab, a
        // choice from the menu raises Click.
        return 41;
    });
    w.Click(t.AllTabsButton());
    ASSERT_EQ(offered.size(), 100u);
    EXPECT_EQ(offered.front(), "Tab 1");
    EXPECT_EQ(offered.back(), "Tab 100");
    EXPECT_EQ(t.ActiveTab(), 42);
    EXPECT_EQ(w.log, (Log{"Click 42"}));
}

TEST(ZelkTabWindow, SelectedTabCoversThePageFrameAndOthersStayBehindIt) {
    TabWindow w;
    ZelkTab& t = w.Strip();
    t.AddTabs({"Formats", "General"});
    t.SetActiveTab(1);
    // Paints the pending area now; otherwise the pixels read below could date from before the
    // selection.
    UpdateWindow(t.Hwnd());
    forms::WindowDc dc(t.Hwnd());
    const int frameY = t.PageFrame().PixelBounds().top;
    const RECT middle1 = t.TabPart(1, Part::Middle)->PixelBounds();
    const RECT middle2 = t.TabPart(2, Part::Middle)->PixelBounds();
    // Captions begin 90 twips, 6 pixels, into the middle part, so 3 pixels in meets the background
    // and no letter.
    const int x1 = middle1.left + 3;
    const int x2 = middle2.left + 3;
    EXPECT_EQ(GetPixel(dc.get(), x1, 0), tabstrip::kSkinGrey);  // the selected tab's top line
    // The selected tab is drawn over the frame's top line, which joins it to the page. At the same
    // height the other tab shows the grey line.
    EXPECT_EQ(GetPixel(dc.get(), x1, frameY), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc.get(), x2, 0), RGB(255, 128, 0));  // the strip's back colour
    EXPECT_EQ(GetPixel(dc.get(), x2, 1), tabstrip::kSkinGrey);
    EXPECT_EQ(GetPixel(dc.get(), x2, frameY), RGB(0x80, 0x80, 0x80));
}

TEST(ZelkTabWindow, TooltipShowsOverItsCaptionOnly) {
    TabWindow w;
    ZelkTab& t = w.Strip();
    t.AddTabs({"Formats", "General"});
    // The tip window is created only when a tooltip is first set.
    EXPECT_EQ(t.TipWindow(), nullptr);
    t.SetTabTooltip(2, "General settings");
    EXPECT_EQ(t.TabTooltip(2), "General settings");
    ASSERT_NE(t.TipWindow(), nullptr);
    EXPECT_EQ(SendMessageA(t.TipWindow(), TTM_GETTOOLCOUNT, 0, 0), 1);
    char text[80] = {};
    TTTOOLINFOA ti{};
    // This size ends before the reserved last field, which older versions of the common controls
    // do not accept.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    // The control copies the tool's text into this buffer, so it must be supplied before the call.
    ti.lpszText = text;
    ASSERT_TRUE(SendMessageA(t.TipWindow(), TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_STREQ(text, "General settings");
    const RECT caption = t.TabLabel(2)->PixelBounds();
    EXPECT_TRUE(EqualRect(&ti.rect, &caption));
    // The tip control holds its own copy of the rectangle, so the strip has to pass on the new one
    // when the bold font changes the label's size.
    t.SetActiveTab(2);  // the caption grows bold; the tool follows
    SendMessageA(t.TipWindow(), TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&ti));
    const RECT bold = t.TabLabel(2)->PixelBounds();
    EXPECT_TRUE(EqualRect(&ti.rect, &bold));
}

}  // namespace
}  // namespace controls
