// The driver itself, on the real program: a click through the window system focuses the file list.

#include <gtest/gtest.h>

#include "Desktop.h"
#include "Driver.h"

namespace acceptance {
namespace {

constexpr char kFolder[] = "C:\\Desktop Tests\\Kelvora Gleaner";

TEST(Desktop, AClickThroughTheWindowSystemFocusesTheFileList) {
    Installed installed("C:\\Desktop Tests", kFolder);
    ASSERT_TRUE(installed.Ok());
    Program program(installed.Exe());
    HWND main = program.WaitForWindow(kMainTitle);
    ASSERT_NE(main, nullptr) << program.Describe();
    HWND list = FindChild(main, "SysListView32");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(list) != FALSE; }));

    const RECT r = ScreenRect(list);
    ClickAt(r.left + 40, r.bottom - 20);
    EXPECT_TRUE(WaitFor([&] { return FocusedWindow(main) == list; }));
    EXPECT_FALSE(Screenshot("desktop-smoke").empty());

    Close(main);
    EXPECT_TRUE(program.WaitForExit().has_value());
}

}  // namespace
}  // namespace acceptance
