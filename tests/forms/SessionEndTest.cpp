// The end of the session reaches QueryUnload once and then unloads; a hidden form keeps the
// window state it is given until it shows.

#include <windows.h>

#include <gtest/gtest.h>

#include "forms/Form.h"

namespace {

// Counts both unload events and can refuse the first through refuse. Its description asks for a
// maximized window.
class Counted : public forms::Form {
public:
    Counted() : Form("Counted") {
        SetDescription("Counted.form", "Form Counted\n    ClientWidth = 3000\n"
                                       "    ClientHeight = 2000\n    WindowState = 2\nEnd\n");
    }
    int queries = 0;
    int unloads = 0;
    bool refuse = false;
    forms::UnloadMode lastMode = forms::UnloadMode::Code;

protected:
    void OnQueryUnload(bool& cancel, forms::UnloadMode mode) override {
        ++queries;
        lastMode = mode;
        cancel = refuse;
    }
    void OnUnload(bool&) override { ++unloads; }
};

TEST(SessionEnd, AsksQueryUnloadOnceThenUnloadsWhenTheSessionEnds) {
    Counted f;
    f.Load();
    f.refuse = true;
    EXPECT_EQ(SendMessageA(f.Hwnd(), WM_QUERYENDSESSION, 0, 0), FALSE);
    // Windows says the session ends although the form refused, yet the form must stay loaded.
    SendMessageA(f.Hwnd(), WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(f.Loaded());
    f.refuse = false;
    EXPECT_EQ(SendMessageA(f.Hwnd(), WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageA(f.Hwnd(), WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(f.Loaded());
    // One query for each WM_QUERYENDSESSION: the unload that follows WM_ENDSESSION doesn't ask a
    // second time.
    EXPECT_EQ(f.queries, 2);
    EXPECT_EQ(f.lastMode, forms::UnloadMode::AppWindows);
    EXPECT_EQ(f.unloads, 1);
}

TEST(SessionEnd, AHiddenFormTakesItsWindowStateWhenShown) {
    Counted f;
    f.Load();
    EXPECT_EQ(f.WindowState(), forms::WindowState::Maximized);
    f.SetWindowState(forms::WindowState::Normal);
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.WindowState(), forms::WindowState::Normal);
    // On a hidden form the state is only remembered. Maximizing the window at once would also show
    // it, so the change waits for Show.
    f.SetWindowState(forms::WindowState::Maximized);
    f.Show();
    EXPECT_TRUE(IsZoomed(f.Hwnd()));
    f.Unload();
}

}  // namespace
