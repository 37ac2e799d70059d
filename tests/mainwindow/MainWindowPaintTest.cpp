// The browse pane as the user changes it: a view change, the sort mark, a splitter drag and
// another language.

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "LanguageFiles.h"
#include "ScanFixture.h"
#include "controls/foldertree/ZelkViewFolder.h"
#include "forms/Graphics.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/Menu.h"
#include "forms/PictureBox.h"
#include "forms/Screen.h"
#include "forms/StatusBar.h"
#include "mainwindow/Language.h"

namespace mainwindow {
namespace {

class MainWindowPaintTest : public testing::ScanWindowTest {
protected:
    forms::ComboBox& Filter() {
        auto& box = form.Get<forms::ComboBox>("Combo1");
        if (box.ListCount() == 0) {
            for (std::string_view entry : kFilterEntries) box.AddItem(entry);
        }
        return box;
    }
    std::string Status(int panel) { return form.Get<forms::StatusBar>("StatusBar1").PanelText(panel); }
};

// A view change repaints the whole list, and the header keeps its own two sort marks through
// fills and view changes.
TEST_F(MainWindowPaintTest, AViewChangeRepaintsTheListAndTheHeaderKeepsItsMarks) {
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) WriteInput(name, "x");
    ShowFolder(In());
    const HWND list = Files().Hwnd();
    const auto headerList = [&] {
        const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
        return reinterpret_cast<HIMAGELIST>(SendMessageA(header, HDM_GETIMAGELIST, 0, 0));
    };
    const HIMAGELIST marks = form.Get<forms::ImageList>("ImageList3").Handle();
    ASSERT_EQ(ImageList_GetImageCount(marks), 2);
    EXPECT_EQ(headerList(), marks);
    for (const char* menu : {"list_view_menu", "icons_view_menu", "details_view_menu", "list_view_menu", "details_view_menu"}) {
        ValidateRect(list, nullptr);
        form.Menus().Find(menu)->onClick();
        RECT client{}, due{};
        GetClientRect(list, &client);
        ASSERT_TRUE(GetUpdateRect(list, &due, FALSE)) << menu;
        EXPECT_TRUE(EqualRect(&due, &client)) << menu;
        EXPECT_EQ(headerList(), marks) << menu;
    }
    ShowFolder(In());  // a fill gives the list its small icons again
    EXPECT_EQ(headerList(), marks);
    Files().onColumnClick(2);
    EXPECT_EQ(Files().ColumnIcon(2), 2);
}

// The drag runs the window system's move loop once, and the tree follows as soon as it ends.
// The hooks count the loops and end each one at its first message, with the bar moved.
HWND g_splitter = nullptr;
int g_dropAt = 0;
int g_loops = 0;
bool g_released = false;

LRESULT CALLBACK CountMoveLoops(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && reinterpret_cast<CWPSTRUCT*>(lp)->message == WM_ENTERSIZEMOVE) {
        ++g_loops;
        g_released = false;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// The message filter codes of the window system's move and size loops.
constexpr int kMoveLoop = 3, kSizeLoop = 4;

LRESULT CALLBACK DropTheBar(int code, WPARAM wp, LPARAM lp) {
    if ((code == kMoveLoop || code == kSizeLoop) && !g_released) {
        g_released = true;
        SetWindowPos(g_splitter, nullptr, g_dropAt, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PostThreadMessageA(GetCurrentThreadId(), WM_LBUTTONUP, 0, 0);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(MainWindowPaintTest, ASplitterDragResizesAtOnceWithOneMoveLoop) {
    auto& splitter = form.Get<forms::PictureBox>("Picture9");
    g_splitter = splitter.Hwnd();
    g_loops = 0;
    POINT at{0, 0};
    MapWindowPoints(g_splitter, GetParent(g_splitter), &at, 1);
    g_dropAt = at.x + 40;
    HHOOK loops = SetWindowsHookExA(WH_CALLWNDPROC, &CountMoveLoops, nullptr, GetCurrentThreadId());
    HHOOK drops = SetWindowsHookExA(WH_MSGFILTER, &DropTheBar, nullptr, GetCurrentThreadId());
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);  // a message for every loop
    splitter.onMouseMove(forms::MouseEvent{.button = 1});  // the left button down on the bar
    KillTimer(nullptr, timer);
    UnhookWindowsHookEx(drops);
    UnhookWindowsHookEx(loops);
    EXPECT_EQ(g_loops, 1);
    const int dropped = forms::PixelsToTwipsX(g_dropAt);
    EXPECT_NEAR(form.Get<controls::ZelkViewFolder>("FolderTreeview1").Width(), dropped - 120, 20);
    EXPECT_NEAR(Files().Left(), dropped, 20);
}

// Another language's word for files is in the status bar as soon as the file is applied.
TEST_F(MainWindowPaintTest, AnotherLanguageCountsTheFilesInItsOwnWord) {
    for (const char* name : {"a.bin", "b.bin"}) WriteInput(name, "x");
    ShowFolder(In());
    Filter().SetListIndex(0);
    ASSERT_EQ(Status(2), "2 Files");
    const std::string file = dir.File("Deutsch.ini");
    testing_support::WriteFile(file, testing::EnglishWith({{"message_5", "Dateien"}}));
    Set_New_Language(form, file);
    EXPECT_EQ(Status(2), "2 Dateien");
}

}  // namespace
}  // namespace mainwindow
