// The side bar in a real window: layout of the groups, the scroll bar, clicks and their events,
// hover, the expand/collapse animation driven by WM_TIMER, sounds, locking and persistence.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/sidebar/KelvoraBar.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"

namespace controls {
namespace {

using namespace sidebar;
using Log = std::vector<std::string>;

class NoTheme : public SideBarTheme {
   public:
    bool DrawPart(HWND, HDC, int, int, const RECT&) override { return false; }
    void Forget(HWND hwnd) override { forgotten.push_back(hwnd); }
    std::vector<HWND> forgotten;
};

class RecordingSounds : public ClickSoundPlayer {
   public:
    void Play(int id) override { played.push_back(id); }
    std::vector<int> played;
};

// A shown window with the side bar docked at its left, 216 px wide, drawn the classic way,
// with the two groups the main window builds (14 and 10 hyperlink items).
class BarWindow {
   public:
    explicit BarWindow(int heightPixels = 700, const std::string& extra = "",
                       bool buildGroups = true)
        : form_("SideBarHost") {
        KelvoraBar::Register();
        form_.SetDescription("SideBarHost.form",
                             "Form SideBarHost\n    ClientWidth = 6000\n    ClientHeight = " +
                                 std::to_string(heightPixels * 15) +
                                 "\n    Begin KelvoraBar KelvoraBar1\n        Align = 3\n"
                                 "        Width = 3240\n        Animation = 3\n" +
                                 extra + "    End\nEnd\n");
        form_.Load();
        Bar().SetTheme(&theme_);
        Bar().SetSoundPlayer(&sounds);
        Bar().UseWindowTimers(false);
        form_.Show();
        forms::PumpPendingMessages();
        if (buildGroups) {
            Build();
        }
        Wire();
    }
    ~BarWindow() { form_.Unload(); }

    void Build() {
        KelvoraBar& b = Bar();
        b.SetLocked(true);
        for (const auto& [title, count] :
             {std::pair{"Images / Icons", 14}, {"Music / Video", 10}}) {
            const std::int16_t g = b.AddNormalGroup(title, "Formats\tfound");
            for (int i = 0; i < count; ++i) {
                const std::string code = "F" + std::to_string(i);
                b.AddItem(g, code + "\t" + std::to_string(i * 100), code, code + "\tfiles");
            }
        }
        b.SetLocked(false);
    }

    void Wire() {
        KelvoraBar& b = Bar();
        b.onCollapse = [this](std::int16_t i) { log.push_back("Collapse " + std::to_string(i)); };
        b.onExpand = [this](std::int16_t i) { log.push_back("Expand " + std::to_string(i)); };
        b.onGroupClick = [this](std::int16_t i, std::int32_t s) {
            log.push_back("GroupClick " + std::to_string(i) + " " + std::to_string(s));
        };
        b.onItemClick = [this](std::int16_t i, std::int16_t j) {
            log.push_back("ItemClick " + std::to_string(i) + " " + std::to_string(j));
        };
        b.onMouseDown = [this](std::int16_t, std::int16_t, float, float) {
            log.push_back("MouseDown");
        };
        b.onMouseUp = [this](std::int16_t, std::int16_t, float, float) {
            log.push_back("MouseUp");
        };
    }

    KelvoraBar& Bar() { return form_.Get<KelvoraBar>("KelvoraBar1"); }
    void Send(UINT msg, WPARAM wp, int x, int y) {
        SendMessageA(Bar().Hwnd(), msg, wp, MAKELPARAM(x, y));
    }
    void Click(int x, int y, bool right = false) {
        Send(right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, x, y);
        Send(right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, x, y);
    }
    // Animation ticks until it stops; their number.
    int TickUntilIdle() {
        int ticks = 0;
        while (Bar().AnimationRunning() && ticks < 1000) {
            SendMessageA(Bar().Hwnd(), WM_TIMER, KelvoraBar::kAnimationTimer, 0);
            ++ticks;
        }
        return ticks;
    }

    NoTheme& Theme() { return theme_; }

    Log log;
    RecordingSounds sounds;

   private:
    forms::Form form_;
    NoTheme theme_;
};

TEST(KelvoraBarLayout, TwoGroupsStackUnderEachOther) {
    BarWindow w;
    KelvoraBar& b = w.Bar();
    ASSERT_EQ(b.ScaleWidth(), 216);
    EXPECT_FALSE(b.ScrollBar().Visible());  // content 689 fits in 700
    EXPECT_EQ(b.HeaderBox(0).Top(), 9);
    EXPECT_EQ(b.HeaderBox(0).Width(), 197);
    EXPECT_EQ(b.ItemsBox(0).Top(), 41);
    EXPECT_EQ(b.ItemsBox(0).Height(), 342);
    EXPECT_EQ(b.HeaderBox(1).Top(), 394);
    EXPECT_EQ(b.ItemsBox(1).Height(), 246);
    // Items with a TAB: the count right-aligned, the hit area across the row.
    const RECT hit = b.Model().Item(0, 2)->HitRect;
    EXPECT_EQ(hit.left, 10);
    EXPECT_EQ(hit.top, 8 + 48);
    EXPECT_EQ(hit.right, 197 - 10);
    EXPECT_TRUE(b.FullTextShowed(0, 2));
    EXPECT_TRUE(b.FullTextShowed(0));
}

TEST(KelvoraBarLayout, TallContentShowsTheScrollBarAndScrollingMovesBoxes) {
    BarWindow w(600);
    KelvoraBar& b = w.Bar();
    ThemedScrollBar& bar = b.ScrollBar();
    ASSERT_TRUE(bar.Visible());
    EXPECT_EQ(bar.Max(), (689 - 600) / 10);
    const int barWidth = bar.PixelBounds().right - bar.PixelBounds().left;
    EXPECT_EQ(bar.PixelBounds().left, 216 - barWidth);
    EXPECT_EQ(b.HeaderBox(0).Width(), 216 - barWidth - 19);
    bar.SetValue(3);
    EXPECT_EQ(b.HeaderBox(0).Top(), -21);
    EXPECT_EQ(b.ItemsBox(0).Top(), 11);
    bar.SetValue(0);
    EXPECT_EQ(b.HeaderBox(0).Top(), 9);
    // A click on the bar's lower arrow scrolls the groups by 10 px.
    const int barHeight = bar.PixelBounds().bottom - bar.PixelBounds().top;
    SendMessageA(bar.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, barHeight - 3));
    SendMessageA(bar.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(3, barHeight - 3));
    EXPECT_EQ(b.HeaderBox(0).Top(), -1);
    bar.SetValue(0);
    // Collapsing the first group makes it fit: the bar goes and the boxes widen again.
    b.SetAnimation(0);
    EXPECT_TRUE(b.SetWindowState(0, 1));
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(b.HeaderBox(0).Width(), 197);
    EXPECT_EQ(b.HeaderBox(1).Top(), 9 + 32 + 11);
}

TEST(KelvoraBarInput, HeaderClicksRaiseEventsInOrder) {
    struct Case {
        const char* name;
        int group;
        int state;  // window state before the click
        bool right;
        Log events;
    } cases[] = {
        {"expanded", 0, 0, false, {"MouseDown", "Expand 0", "MouseUp", "GroupClick 0 1"}},
        {"collapsed",
         0,
         1,
         false,
         {"MouseDown", "Collapse 0", "MouseUp", "GroupClick 0 0", "Expand 0"}},
        {"fixed", 0, 2, false, {"MouseDown", "MouseUp", "GroupClick 0 2"}},
        {"right button", 0, 0, true, {"MouseDown", "MouseUp"}},
    };
    for (const Case& c : cases) {
        BarWindow w;
        KelvoraBar& b = w.Bar();
        b.SetAnimation(0);
        b.SetWindowState(0, c.state);
        b.SetSoundGroupClicked(true);
        w.log.clear();
        w.Click(60, 30, c.right);
        EXPECT_EQ(w.log, c.events) << c.name;
        const bool sound = !c.right && c.state != 2;
        EXPECT_EQ(w.sounds.played, sound ? std::vector<int>{1} : std::vector<int>{}) << c.name;
    }
}

TEST(KelvoraBarInput, ReleaseAboveTheClickablePartResetsTheHeader) {
    BarWindow w;
    w.Send(WM_LBUTTONDOWN, MK_LBUTTON, 60, 30);
    w.log.clear();
    w.Send(WM_LBUTTONUP, 0, 60, 9 + 3);  // row 3 of the header box
    EXPECT_EQ(w.log, (Log{"Expand 0"}));
    EXPECT_EQ(w.Bar().Model().Group(0)->HeaderState, kHeaderNormal);
    EXPECT_EQ(w.Bar().GetWindowState(0), 0);
}

TEST(KelvoraBarAnimation, CollapseShrinksAndFadesThenHides) {
    BarWindow w;
    KelvoraBar& b = w.Bar();
    w.Click(60, 30);
    ASSERT_TRUE(b.AnimationRunning());
    EXPECT_EQ(b.GetWindowState(0), 1);
    SendMessageA(b.Hwnd(), WM_TIMER, KelvoraBar::kAnimationTimer, 0);
    EXPECT_EQ(b.ItemsBox(0).Height(), 333);
    EXPECT_EQ(b.FadeAlpha(), 10);
    EXPECT_EQ(b.HeaderBox(1).Top(), 41 + 333 + 11);  // later groups follow
    EXPECT_EQ(w.TickUntilIdle(), 37);
    EXPECT_FALSE(b.ItemsBox(0).Visible());
    EXPECT_EQ(b.AnimatedGroup(), -1);
    EXPECT_EQ(b.HeaderBox(1).Top(), 9 + 32 + 11);
}

TEST(KelvoraBarAnimation, ExpandSlidesOpenFromTheSnapshot) {
    BarWindow w;
    KelvoraBar& b = w.Bar();
    w.Click(60, 30);
    w.TickUntilIdle();
    w.log.clear();
    w.Click(60, 30);
    EXPECT_EQ(w.log, (Log{"MouseDown", "Collapse 0", "MouseUp", "GroupClick 0 0", "Expand 0"}));
    ASSERT_TRUE(b.AnimationRunning());
    EXPECT_EQ(b.ItemsBox(0).Height(), 0);
    EXPECT_TRUE(b.ItemsBox(0).Visible());
    SendMessageA(b.Hwnd(), WM_TIMER, KelvoraBar::kAnimationTimer, 0);
    EXPECT_EQ(b.ItemsBox(0).Height(), 9);
    EXPECT_EQ(b.FadeAlpha(), 251);
    EXPECT_EQ(w.TickUntilIdle(), 37);
    EXPECT_EQ(b.ItemsBox(0).Height(), 342);
    EXPECT_EQ(b.HeaderBox(1).Top(), 394);
    // While an animation runs, a repaint does nothing; afterwards the box shows its rows.
    EXPECT_EQ(b.ItemsBox(0).Pixel(0, 0), RGB(255, 255, 255));  // the items border
}

TEST(KelvoraBarAnimation, OneOpenGroupCollapsesTheOthersAtOnce) {
    BarWindow w;
    KelvoraBar& b = w.Bar();
    b.SetAnimation(0);
    b.SetOpenOneGroupOnly(true);
    b.SetWindowState(1, 1);
    b.SetWindowState(1, 0);
    EXPECT_EQ(b.GetWindowState(0), 1);
    EXPECT_FALSE(b.ItemsBox(0).Visible());
    EXPECT_TRUE(b.ItemsBox(1).Visible());
    EXPECT_FALSE(b.SetWindowState(1, 3));
    EXPECT_FALSE(b.SetWindowState(5, 0));
}

TEST(KelvoraBarInput, HyperlinkItemsHoverAndClick) {
    BarWindow w;
    KelvoraBar& b = w.Bar();
    b.SetSoundItemClicked(true);
    b.SetItemHyperlink(0, 1, false);
    const int rowY = 41 + 8 + 4;  // item 0 of group 0
    w.Send(WM_MOUSEMOVE, 0, 40, rowY);
    EXPECT_EQ(b.Model().Item(0, 0)->State, 2);
    EXPECT_EQ(b.ItemsBox(0).pointer, kHandPointer);
    EXPECT_EQ(b.ItemsBox(0).toolTip, "F0 files");
    EXPECT_EQ(b.ShownToolTip(), "F0 files");
    w.log.clear();
    w.Click(40, rowY);
    w.Click(40, rowY, true);
    w.Click(40, rowY + 24);  // not a hyperlink
    EXPECT_EQ(w.log, (Log{"MouseDown", "MouseUp", "ItemClick 0 0", "MouseDown", "MouseUp",
                          "MouseDown", "MouseUp"}));
    EXPECT_EQ(w.sounds.played, std::vector<int>{2});
    w.Send(WM_MOUSEMOVE, 0, 40, rowY + 24);
    EXPECT_EQ(b.Model().Item(0, 0)->State, 1);
    EXPECT_EQ(b.ItemsBox(0).pointer, 0);
}

// Whatever the font's height, a click on any row of an item's icon or of its text opens it.
TEST(KelvoraBarInput, AClickOnAnyRowOfAnItemsIconOrTextRaisesItsClick) {
    const char* fonts[] = {"\"MS Sans Serif\" 8.25", "\"Tahoma\" 8", "\"Arial\" 9", "\"Courier New\" 10"};
    for (const char* font : fonts) {
        SCOPED_TRACE(font);
        BarWindow w(700, std::string("        Font = ") + font + "\n");
        KelvoraBar& b = w.Bar();
        HICON icon = static_cast<HICON>(CopyImage(LoadIconA(nullptr, IDI_APPLICATION), IMAGE_ICON, 16, 16, 0));
        ASSERT_TRUE(b.SetItemSmallIcon(0, 0, forms::Picture::FromIcon(icon)));
        // The text's height in the bar's font, as the rows are drawn with it.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, b.Font().Handle());
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        DeleteDC(dc);
        const int t = static_cast<int>(tm.tmHeight);
        const int box = b.ItemsBox(0).Top();
        const int x = b.ItemsBox(0).Left() + 40;
        struct Row {
            int item;
            int y;  // in the items box
        };
        const Row rows[] = {
            {0, 8},                              // the icon's first row
            {0, 8 + 15},                         // the icon's last row
            {1, 8 + 24 + (16 - t) / 2},          // the text's first row, no icon
            {1, 8 + 24 + (16 - t) / 2 + t - 1},  // the text's last row
        };
        for (const Row& row : rows) {
            w.log.clear();
            w.Click(x, box + row.y);
            EXPECT_EQ(w.log, (Log{"MouseDown", "MouseUp", "ItemClick 0 " + std::to_string(row.item)}))
                << "row " << row.y << " of the items box, text height " << t;
        }
    }
}

TEST(KelvoraBarInput, HeaderHoverAndLeavingTheComponent) {
    BarWindow w;
    KelvoraBar& b = w.Bar();
    w.Send(WM_MOUSEMOVE, 0, 60, 30);
    EXPECT_EQ(b.Model().Group(0)->HeaderState, kHeaderHot);
    EXPECT_EQ(b.HeaderBox(0).toolTip, "Formats found");
    EXPECT_EQ(b.HeaderBox(0).pointer, kHandPointer);
    EXPECT_EQ(b.ShownToolTip(), "Formats found");
    w.Send(WM_MOUSEMOVE, 0, 3, 300);  // the component's own surface
    EXPECT_EQ(b.Model().Group(0)->HeaderState, kHeaderNormal);
    EXPECT_EQ(b.ShownToolTip(), "");
    w.log.clear();
    w.Send(WM_MOUSEMOVE, 0, 60, 400);  // onto a box: leaves the surface
    EXPECT_EQ(w.log, (Log{"Expand 0"}));
    // The request for a leave was withdrawn with that: leaving from the box counts no more.
    w.log.clear();
    SendMessageA(b.Hwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(w.log, (Log{}));
    // Back on the surface, a leave is asked for again and counts once.
    w.Send(WM_MOUSEMOVE, 0, 3, 300);
    SendMessageA(b.Hwnd(), WM_MOUSELEAVE, 0, 0);
    SendMessageA(b.Hwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(w.log, (Log{"Expand 0"}));
}

// The window's leave notice ends a link's hover however the pointer left: straight from the link,
// or past the items of another group.
TEST(KelvoraBarInput, ALinksHoverEndsWhenThePointerLeavesTheWindow) {
    BarWindow w;
    KelvoraBar& b = w.Bar();
    const int rowY = 41 + 8 + 4;  // item 0 of group 0
    w.Send(WM_MOUSEMOVE, 0, 40, rowY);
    ASSERT_EQ(b.Model().Item(0, 0)->State, 2);
    w.log.clear();
    SendMessageA(b.Hwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(b.Model().Item(0, 0)->State, 1);
    EXPECT_EQ(b.ItemsBox(0).pointer, 0);
    EXPECT_EQ(b.ShownToolTip(), "");
    EXPECT_EQ(w.log, (Log{}));  // no leave of the surface was pending
    w.Send(WM_MOUSEMOVE, 0, 40, rowY);
    ASSERT_EQ(b.Model().Item(0, 0)->State, 2);
    w.Send(WM_MOUSEMOVE, 0, 60, 30);  // onto the first header
    EXPECT_EQ(b.Model().Item(0, 0)->State, 1);
}

TEST(KelvoraBarPaint, ItemsGradientReachesTheBorderOnEverySide) {
    BarWindow w;
    KelvoraBar& b = w.Bar();
    b.SetLocked(true);
    b.SetColor("BackColor", 0x0000FF);
    b.SetColor("NormalItemBackColor", 0x00FF00);
    b.SetColor("GradientNormalItemBackColor", 0x00FF00);
    b.SetColor("NormalItemBorderColor", 0xFF0000);
    b.SetLocked(false);
    const SideBarBox& box = b.ItemsBox(0);
    const int right = box.Width() - 1, bottom = box.Height() - 1;
    for (const auto& [x, y] : {std::pair{1, 1}, {right - 1, 50}, {50, bottom - 1},
                               {right - 1, bottom - 1}}) {
        EXPECT_EQ(box.Pixel(x, y), RGB(0, 255, 0)) << x << "," << y;
    }
    EXPECT_EQ(box.Pixel(right, 50), RGB(0, 0, 255)) << "border";
    EXPECT_EQ(box.Pixel(50, bottom), RGB(0, 0, 255)) << "border";
}

TEST(KelvoraBarPaint, ClassicColoursOfHeaderAndItems) {
    BarWindow w;
    KelvoraBar& b = w.Bar();
    EXPECT_EQ(b.HeaderBox(0).Pixel(20, 28), RGB(255, 255, 255));  // NormalHeaderBackColor
    b.SetColor("NormalHeaderBackColor", 0x0000FF);
    b.SetColor("normalitembordercolor", 0x00FF00);
    EXPECT_EQ(b.HeaderBox(0).Pixel(20, 28), RGB(255, 0, 0));
    EXPECT_EQ(b.ItemsBox(0).Pixel(0, 0), RGB(0, 255, 0));
    // The band of a normal header shades only its last 160 px.
    EXPECT_NE(b.HeaderBox(0).Pixel(190, 28), RGB(255, 0, 0));
    // The component shows the boxes over its background.
    EXPECT_EQ(b.Surface().Point(10 + 20, 9 + 28), 0x0000FF);
    EXPECT_FALSE(b.SetColor("NoSuchColor", 1));
    // The border: its colour is reported as changed, showing it is not.
    Log changed;
    b.onPropertyChanged = [&](std::string_view n) { changed.emplace_back(n); };
    b.SetColor("BorderColor", 0x00FF00);
    b.SetShowBorder(true);
    EXPECT_EQ(b.Surface().Point(0, 300), 0x00FF00);
    b.SetShowBorder(false);
    EXPECT_NE(b.Surface().Point(0, 300), 0x00FF00);
    EXPECT_EQ(changed, (Log{"BorderColor"}));
}

TEST(KelvoraBarPaint, ClassicButtonCircleAndChevrons) {
    BarWindow w;
    KelvoraBar& b = w.Bar();
    b.SetLocked(true);
    b.SetColor("NormalButtonBackColor", 0x0000FF);
    b.SetColor("NormalArrowUpColor", 0x00FF00);
    b.SetLocked(false);
    // C = 216: the circle is centred at (180, 18) of the header box, the chevrons start at
    // (177, 4); expanded groups show them pointing up.
    EXPECT_EQ(b.HeaderBox(0).Pixel(184, 22), RGB(255, 0, 0));
    EXPECT_EQ(b.HeaderBox(0).Pixel(177 + 1, 4 + 13), RGB(0, 255, 0));
    b.SetAnimation(0);
    b.SetWindowState(0, 1);
    b.SetColor("NormalArrowHoverColor", 0xFF0000);  // a collapsed group's header stays hot
    EXPECT_EQ(b.HeaderBox(0).Pixel(177 + 1, 4 + 11), RGB(0, 0, 255));
    b.SetWindowState(0, 2);
    EXPECT_NE(b.HeaderBox(0).Pixel(184, 22), RGB(255, 0, 0));  // fixed: no button
}

TEST(KelvoraBarPaint, SwapTallHeadersAndCustomButtonPictures) {
    BarWindow w;
    KelvoraBar& b = w.Bar();
    b.SetColor("NormalHeaderBackColor", 0x0000FF);
    b.SetGradientSwap(true);  // the shaded band moves to the left end
    EXPECT_NE(b.HeaderBox(0).Pixel(20, 28), RGB(255, 0, 0));
    EXPECT_EQ(b.HeaderBox(0).Pixel(190, 28), RGB(255, 0, 0));
    b.SetHeaderHeight(1);
    EXPECT_EQ(b.HeaderBox(0).Height(), 38);
    EXPECT_EQ(b.ItemsBox(0).Top(), 9 + 38);
    // Six custom pictures replace the circle; the picture shows through the mask's disc.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 19, 19, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP green = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::fill_n(static_cast<std::uint32_t*>(bits), 19 * 19, 0x0000FF00u);
    const forms::Picture pic = forms::Picture::FromBitmap(green);
    for (const char* n :
         {"NormalButtonPictureUp", "NormalButtonPictureHover", "NormalButtonPictureDown",
          "SpecialButtonPictureUp", "SpecialButtonPictureHover", "SpecialButtonPictureDown"}) {
        b.SetButtonPicture(n, pic);
    }
    // Tall headers put the picture at (C - 45, 13): its centre is (C - 36, 22), and the box is
    // C - 19 wide (the taller content now needs the scroll bar).
    const int centreX = b.HeaderBox(0).Width() - 17;
    EXPECT_TRUE(b.ScrollBar().Visible());
    EXPECT_EQ(b.HeaderBox(0).Pixel(centreX - 7, 22), RGB(0, 255, 0));  // left of the chevrons
    EXPECT_NE(b.HeaderBox(0).Pixel(centreX - 9, 13), RGB(0, 255, 0));  // outside the disc
}

TEST(KelvoraBarProperties, LockedBatchesPaintOnce) {
    BarWindow w(700, "", false);
    KelvoraBar& b = w.Bar();
    Log changed;
    b.onPropertyChanged = [&](std::string_view n) { changed.emplace_back(n); };
    b.SetLocked(true);
    b.SetLocked(true);
    b.AddNormalGroup("A title");
    EXPECT_FALSE(b.FullTextShowed(0));  // not painted yet
    b.SetLocked(false);
    EXPECT_TRUE(b.FullTextShowed(0));
    EXPECT_EQ(changed, (Log{"Locked", "Locked"}));
}

// The theme data a bar keeps open is let go when the system's theme changes and when the bar
// takes another theme, so the next paint opens it anew.
TEST(KelvoraBarProperties, ThemeDataIsLetGoOnThemeChange) {
    BarWindow w;
    HWND bar = w.Bar().Hwnd();
    SendMessageA(bar, WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(w.Theme().forgotten, std::vector<HWND>{bar});
    NoTheme other;
    w.Bar().SetTheme(&other);
    EXPECT_EQ(w.Theme().forgotten, (std::vector<HWND>{bar, bar}));
    w.Bar().SetTheme(&w.Theme());  // the window's own again, before it goes
}

TEST(KelvoraBarProperties, FontIsClampedInTheCallersObject) {
    BarWindow w(700, "", false);
    for (const auto& [given, kept] : {std::pair{12.0, 10.0}, {6.0, 8.0}, {8.25, 8.25}}) {
        forms::Font f(forms::FontDescription{.name = "Tahoma", .size = given});
        w.Bar().SetFont(f);
        EXPECT_DOUBLE_EQ(f.Description().size, kept);
        EXPECT_DOUBLE_EQ(w.Bar().Font().Description().size, kept);
    }
}

TEST(KelvoraBarProperties, GroupsKeepTheFontTheyWereAddedWith) {
    BarWindow w(700, "        UseWindowTheme = False\n", false);
    KelvoraBar& b = w.Bar();
    // A title that fits the 156-px title rectangle in bold 8 pt but not in bold 10 pt.
    auto width = [](double size, const std::string& t) {
        forms::Font f(forms::FontDescription{.name = "Tahoma", .size = size, .bold = true});
        return TextSize(f.Handle(), t).cx;
    };
    std::string title = "W";
    while (width(10, title) <= 156) {
        title += "W";
    }
    ASSERT_LE(width(8, title), 156);
    b.SetFont(forms::Font(forms::FontDescription{.name = "Tahoma", .size = 8}));
    b.AddNormalGroup(title);
    b.SetFont(forms::Font(forms::FontDescription{.name = "Tahoma", .size = 10}));
    b.AddNormalGroup(title);
    // The same title is cut in the larger font only.
    EXPECT_TRUE(b.FullTextShowed(0));
    EXPECT_FALSE(b.FullTextShowed(1));
}

TEST(KelvoraBarProperties, StoredValuesLeaveDefaultsOut) {
    BarWindow w(700, "        NormalHeaderHoverColor = 255\n        Locked = False\n", false);
    KelvoraBar& b = w.Bar();
    EXPECT_EQ(b.GetColor("NormalHeaderHoverColor"), 255u);
    const forms::PropertyBag bag = b.SaveProperties();
    EXPECT_EQ(bag.ReadLong("Animation", 2), 3);
    EXPECT_EQ(bag.ReadLong("NormalHeaderHoverColor", 0), 255);
    EXPECT_TRUE(bag.Contains("Font"));
    for (const char* key : {"BackColor", "Locked", "UseAlphaBlend", "HeaderHeight",
                            "SpecialItemForeColor", "NormalButtonPictureUp"}) {
        EXPECT_FALSE(bag.Contains(key)) << key;
    }
    const SideBarProperties back = ReadSideBarProperties(bag);
    EXPECT_EQ(back.Normal.HeaderHoverColor, 255u);
    EXPECT_EQ(back.AnimationStep(), 9);
}

TEST(KelvoraBarProperties, ButtonPicturesCountOnlyWhenAllSixAreSet) {
    BarWindow w;
    KelvoraBar& b = w.Bar();
    HBITMAP bits = CreateBitmap(19, 19, 1, 32, nullptr);
    const forms::Picture pic = forms::Picture::FromBitmap(bits);
    const char* names[] = {"NormalButtonPictureUp",     "NormalButtonPictureHover",
                           "NormalButtonPictureDown",   "SpecialButtonPictureUp",
                           "SpecialButtonPictureHover", "SpecialButtonPictureDown"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(b.SetButtonPicture(names[i], pic));
    }
    EXPECT_FALSE(b.Properties().AllButtonPicturesSet());
    b.SetButtonPicture(names[5], pic);
    EXPECT_TRUE(b.Properties().AllButtonPicturesSet());
    b.SetButtonPicture(names[2], {});
    EXPECT_FALSE(b.Properties().AllButtonPicturesSet());
}

TEST(KelvoraBarModel, GroupDeletedDuringAnimationStopsIt) {
    BarWindow w;
    KelvoraBar& b = w.Bar();
    w.Click(60, 30);
    ASSERT_TRUE(b.AnimationRunning());
    EXPECT_EQ(b.DeleteGroup(0), 1);
    EXPECT_EQ(b.GetGroupTitle(0), "Music / Video");
    EXPECT_LE(w.TickUntilIdle(), 1);
    EXPECT_FALSE(b.AnimationRunning());
    b.ClearAllGroups();
    SendMessageA(b.Hwnd(), WM_MOUSELEAVE, 0, 0);  // no group 0: nothing happens
    EXPECT_EQ(b.AddNormalGroup("again"), 0);
}

}  // namespace
}  // namespace controls
