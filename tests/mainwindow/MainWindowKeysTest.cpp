// The main window's keyboard route: the focus starts in the shown pane, and Tab and Shift+Tab
// visit its controls and then the buttons below it, whichever pane shows.

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "forms/Control.h"
#include "forms/DoEvents.h"
#include "forms/MsgBox.h"
#include "mainwindow/MainWindow.h"

namespace mainwindow {
namespace {

class MainWindowKeysTest : public ::testing::Test {
protected:
    MainWindowKeysTest() { form.Load(); }
    ~MainWindowKeysTest() override {
        if (form.Loaded()) {
            form.Unload();
        }
    }
    // The control of the window that holds the focus (a control inside it counts as it).
    std::string Focused() const {
        for (HWND h = GetFocus(); h && h != form.Hwnd(); h = GetParent(h)) {
            for (forms::Item* item : form.Items()) {
                auto* c = dynamic_cast<forms::Control*>(item);
                if (c && c->Hwnd() == h) {
                    return c->Name();
                }
            }
        }
        return "";
    }
    // The focus after each of `count` presses of Tab (or Shift+Tab) through the message loop.
    std::vector<std::string> Route(int count, bool shift = false) {
        std::vector<std::string> visited;
        BYTE keys[256]{};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        for (int i = 0; i < count; ++i) {
            PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
            forms::PumpPendingMessages();
            visited.push_back(Focused());
        }
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        return visited;
    }

    testing_support::TempDir dir;
    forms::RecordingMessageSink messages;
    MainWindow form{{.isUserAdmin = [] { return true; },
                     .sleep = [](int) {},
                     .commandLine = [] { return std::string("Kelglean.exe"); },
                     .programFolder = dir.Path().string()}};
};

using Names = std::vector<std::string>;

TEST_F(MainWindowKeysTest, TabVisitsTheShownPaneAndThenItsButtons) {
    form.SetMainViewMode(0);
    form.Form_Resize();
    form.Show();
    forms::PumpPendingMessages();
    EXPECT_EQ(Focused(), "FolderTreeview1");
    EXPECT_EQ(Route(6), (Names{"lvDir", "Combo1", "ZelButton1", "ZelButton3", "ZelButton2",
                               "FolderTreeview1"}));
    EXPECT_EQ(Route(2, true), (Names{"ZelButton2", "ZelButton3"}));

    form.SetMainViewMode(1);  // the focused button goes with its pane
    forms::PumpPendingMessages();
    EXPECT_EQ(Focused(), "ListView1");
    EXPECT_EQ(Route(4), (Names{"ZelButton4", "ZelButton6", "ZelButton5", "ListView1"}));
}

}  // namespace
}  // namespace mainwindow
