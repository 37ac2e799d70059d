// Shows the viewer, the rename and the save-as windows for a look under a display (run
// DISABLED_Show by hand with --gtest_also_run_disabled_tests; KG_SHOW_SECONDS per window).

#include <gtest/gtest.h>

#include <cstdlib>

#include "browser/finds/FindFixture.h"
#include "forms/TextBox.h"

namespace browser::testing {
namespace {

// Puts the viewer, rename and save-as windows on screen in turn for a person to look at, and
// checks nothing. The viewer leaves the test in control, so it simply pumps messages for a while,
// whereas the other two block their caller and are timed and cancelled from inside their own
// loops.
void PumpFor(int seconds) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (GetTickCount() < end) {
        forms::PumpPendingMessages();
        Sleep(20);
    }
}

TEST(FindWindows, DISABLED_Show) {
    const char* env = std::getenv("KG_SHOW_SECONDS");
    // Three seconds unless the variable is set; text that is not a number gives 0 and no pause.
    const int seconds = env ? std::atoi(env) : 3;
    CommandsWindow f;
    f.w.AddFind("BMP", 1, Fixture("gif/photo.gif"), "photo.exe");
    f.w.AddFind("GIF", 7, Fixture("gif/anim3.gif"), "setup.exe");
    f.w.AddFind("ANI", 3, Fixture("ani/three-frames.ani"), "spin.ani");
    Form3& viewer = f.commands->Viewer();
    for (const char* code : {"BMP", "GIF", "ANI"}) {
        f.ShowFormat(code);
        f.commands->View();
        viewer.Move(1200, 1200);
        PumpFor(seconds);
    }
    viewer.Unload();
    LoopAction inLoop;
    f.ShowFormat("GIF");
    // Posted before Rename is called, because that call returns only after the window closes. The
    // action can capture by reference, as it runs while this function is still waiting.
    inLoop.Post([&] {
        PumpFor(seconds);
        f.commands->RenameWindow().CancelClick();
    });
    f.commands->Rename();
    f.host.lastFolder = f.w.App().string();
    f.ShowFormat("BMP");
    inLoop.Post([&] {
        f.commands->SaveAsWindow().Get<forms::TextBox>("Text1").SetText("photo");
        PumpFor(seconds);
        // Ends the modal window, without which SaveAs would wait for a user.
        f.commands->SaveAsWindow().CancelClick();
    });
    f.commands->SaveAs();
}

}  // namespace
}  // namespace browser::testing
