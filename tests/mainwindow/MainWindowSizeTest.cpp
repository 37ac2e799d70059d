// The main window at the sizes the user gives it: the scan panel, the status bar, the splash
// and the small parts of the browse pane.

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "ScanFixture.h"
#include "forms/Graphics.h"
#include "forms/Menu.h"
#include "forms/PictureBox.h"
#include "forms/Screen.h"
#include "forms/StatusBar.h"
#include "mainwindow/SplashFrm.h"

namespace mainwindow {
namespace {

// EnumChildWindows: the first tree view control, into *found.
BOOL CALLBACK FindTreeWindow(HWND w, LPARAM found) {
    char name[32] = {};
    GetClassNameA(w, name, sizeof name);
    if (std::string(name) != WC_TREEVIEWA) return TRUE;
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
}

RECT ScreenRectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT both{};
    return IntersectRect(&both, &a, &b) != 0;
}

class MainWindowSizeTest : public testing::ScanWindowTest {
protected:
    HWND Hwnd(const char* name, int index = -1) { return dynamic_cast<forms::Control&>(*form.Find(name, index)).Hwnd(); }
    // The smallest window the layout allows, restored.
    void Smallest() {
        form.SetWindowState(forms::WindowState::Normal);
        form.Move(form.Left(), form.Top(), 3000, 3000);
    }
};

// At every size the window allows, a scan's panel shows a row of results, its totals and its
// buttons, none over another.
TEST_F(MainWindowSizeTest, TheScanPanelKeepsARowTheTotalsAndTheButtonsAtEverySize) {
    WriteInput("a.dll", Padded(Fixture("icon-8bit.ico")));
    ShowFolder(In());
    Tick("a.dll");
    Button("ZelButton2").onClick();
    ASSERT_GT(Results().Count(), 0);
    const struct {
        int width, height;  // pixels; the layout raises them to its minimum
    } sizes[] = {{200, 200}, {733, 497}, {760, 520}, {800, 600}, {1024, 768}};
    for (const auto& size : sizes) {
        form.SetWindowState(forms::WindowState::Normal);
        form.Move(form.Left(), form.Top(), forms::PixelsToTwipsX(size.width), forms::PixelsToTwipsY(size.height));
        const RECT panel = ScreenRectOf(Hwnd("Picture1"));
        const RECT list = ScreenRectOf(Results().Hwnd());
        const RECT row = ScreenRectOf(Hwnd("Picture7"));
        EXPECT_GE(SendMessageA(Results().Hwnd(), LVM_GETCOUNTPERPAGE, 0, 0), 1) << size.width << "x" << size.height;
        EXPECT_LE(panel.bottom, row.top) << size.width;  // the button row does not cover the panel
        // Nothing of the saved finds' pane lies over the panel where its buttons are.
        const HWND pane = Hwnd("Picture5", 0);
        POINT ok{(ScreenRectOf(Hwnd("ZelButton7")).left + 4), (ScreenRectOf(Hwnd("ZelButton7")).bottom - 3)};
        ScreenToClient(pane, &ok);
        EXPECT_EQ(ChildWindowFromPointEx(pane, ok, CWP_SKIPINVISIBLE), Hwnd("Picture1")) << size.width;
        for (const char* name : {"ZelButton7", "ZelButton8"}) {
            const RECT r = ScreenRectOf(Hwnd(name));
            EXPECT_FALSE(Overlap(r, list)) << name << " at " << size.width;
            EXPECT_LE(r.bottom, panel.bottom) << name << " at " << size.width;
            EXPECT_GE(r.left, panel.left) << name << " at " << size.width;
        }
        const auto& totals = form.Get<forms::Label>("Label6");
        const RECT listTwips = Results().PixelBounds();
        EXPECT_GE(forms::TwipsToPixelsY(totals.Top()), listTwips.bottom) << size.width;
        EXPECT_LE(forms::TwipsToPixelsY(totals.Top() + totals.Height()),
                  Button("ZelButton7").PixelBounds().top) << size.width;
    }
}

// The button row's gradient covers the row at each size the window takes, the same size again
// included: light grey along its top edge and near white along its bottom, end to end.
TEST_F(MainWindowSizeTest, TheButtonRowsGradientCoversTheRowAtEachSize) {
    auto& row = form.Get<forms::PictureBox>("Picture7");
    const struct {
        int width, height;  // pixels
    } sizes[] = {{800, 600}, {1000, 700}, {1000, 700}, {760, 520}, {1010, 560}};
    for (const auto& size : sizes) {
        form.SetWindowState(forms::WindowState::Normal);
        form.Move(form.Left(), form.Top(), forms::PixelsToTwipsX(size.width), forms::PixelsToTwipsY(size.height));
        const int right = row.ClientRect().right - 1;
        const int bottom = row.ClientRect().bottom - 1;
        ASSERT_GT(right, 0);
        forms::Surface& layer = row.Surface();
        for (const int x : {0, right / 2, right}) {
            EXPECT_EQ(layer.Point(layer.FromPixelsX(x), 0), 0xE8E8E8) << size.width << " at " << x;
            EXPECT_GT(layer.Point(layer.FromPixelsX(x), layer.FromPixelsY(bottom)) & 0xFF, 0xF8)
                << size.width << " at " << x;  // near white at the bottom
        }
    }
}

// Narrow or wide, the store's total stays in the status bar, and a resize repaints the bar
// whole (the size grip moves).
TEST_F(MainWindowSizeTest, TheStatusBarKeepsTheTotalInSightAndRepaintsOnResize) {
    auto& bar = form.Get<forms::StatusBar>("StatusBar1");
    Smallest();
    bar.SetPanelText(3, "Saved Files: 123456");
    RECT client{}, last{};
    GetClientRect(bar.Hwnd(), &client);
    SendMessageA(bar.Hwnd(), SB_GETRECT, 2, reinterpret_cast<LPARAM>(&last));
    EXPECT_LE(last.right, client.right);
    EXPECT_GE(last.right - last.left, forms::TwipsToPixelsX(2500) - 4);
    ValidateRect(bar.Hwnd(), nullptr);
    form.Move(form.Left(), form.Top(), form.Width() + 1500, form.Height());
    RECT due{};
    GetClientRect(bar.Hwnd(), &client);
    ASSERT_TRUE(GetUpdateRect(bar.Hwnd(), &due, FALSE));
    EXPECT_TRUE(EqualRect(&due, &client));
}

// Below the tree the box covers the splitter, without an edge; the tree shows its folder while
// it has no focus; the File menu has no separator.
TEST_F(MainWindowSizeTest, TheSmallPartsOfTheBrowsePane) {
    const HWND box = Hwnd("Picture10");
    EXPECT_EQ(GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    RECT boxRect{};
    GetClientRect(box, &boxRect);
    EXPECT_EQ(boxRect.right, forms::TwipsToPixelsX(615));
    const HWND pane = Hwnd("Picture5", 1);
    const RECT tree = ScreenRectOf(Hwnd("FolderTreeview1"));
    const RECT splitter = ScreenRectOf(Hwnd("Picture9"));
    POINT below{(splitter.left + splitter.right) / 2, tree.bottom + 3};
    ScreenToClient(pane, &below);
    EXPECT_EQ(ChildWindowFromPointEx(pane, below, CWP_SKIPINVISIBLE), box);

    HWND treeWindow = nullptr;
    EnumChildWindows(Hwnd("FolderTreeview1"), FindTreeWindow, reinterpret_cast<LPARAM>(&treeWindow));
    ASSERT_NE(treeWindow, nullptr);
    EXPECT_NE(GetWindowLongA(treeWindow, GWL_STYLE) & TVS_SHOWSELALWAYS, 0);

    std::vector<std::string> file;
    for (const auto& item : form.Menus().Find("file_menu")->Items()) file.push_back(item->Name());
    EXPECT_EQ(file, (std::vector<std::string>{"show_cache_files_menu", "clear_cache_menu", "exit_menu"}));
}

// The splash draws its picture at its own size, and its longest status fits on one line.
TEST(Splash, ThePictureAtItsSizeAndTheStatusOnOneLine) {
    SplashFrm splash;
    splash.Load();
    RECT client{};
    GetClientRect(splash.Hwnd(), &client);
    EXPECT_EQ(client.right, forms::TwipsToPixelsX(6735));
    EXPECT_EQ(client.bottom, forms::TwipsToPixelsY(3000));
    auto& picture = splash.Get<forms::Image>("Image1");
    EXPECT_EQ(picture.Width(), 6735);
    EXPECT_EQ(picture.Height(), 3000);
    auto& status = splash.Get<forms::Label>("Label1");
    splash.SetStatus("Loading Program Settings...");
    HDC dc = GetDC(splash.Hwnd());
    const HGDIOBJ old = SelectObject(dc, status.Font().Handle());
    SIZE text{};
    GetTextExtentPoint32A(dc, status.Caption().c_str(), static_cast<int>(status.Caption().size()), &text);
    SelectObject(dc, old);
    ReleaseDC(splash.Hwnd(), dc);
    EXPECT_LE(text.cx, forms::TwipsToPixelsX(status.Width()));
    EXPECT_LE(forms::TwipsToPixelsX(status.Left() + status.Width()), client.right);
    splash.Unload();
}

}  // namespace
}  // namespace mainwindow
