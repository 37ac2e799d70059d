// Not a test: shows the scan's windows one after the other for screenshots under a display.
// Run with --gtest_also_run_disabled_tests --gtest_filter=ScanScreens.*; at each scene the
// window writes "<n>.ready" into the folder named by KG_SCREENS and waits (answering its
// messages) until "<n>.shot" appears there.

#include <cstdlib>
#include <filesystem>

#include "ScanFixture.h"
#include "forms/Graphics.h"
#include "mainwindow/Form8.h"
#include "mainwindow/Form9.h"

namespace mainwindow {
namespace {

using testing::FindOpenForm;

class ScanScreens : public testing::ScanWindowTest {
protected:
    void Scene(int n) {
        const char* folder = std::getenv("KG_SCREENS");
        if (!folder) return;
        const std::string base = std::string(folder) + "\\" + std::to_string(n);
        testing_support::WriteFile(base + ".ready", "");
        while (!std::filesystem::exists(base + ".shot")) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            forms::PumpPendingMessages();
        }
    }
};

TEST_F(ScanScreens, DISABLED_Show) {
    forms::SetPumpClock(nullptr);
    form.SetWindowState(forms::WindowState::Normal);
    form.Move(0, 0, 15300, 11400);
    for (int i = 0; i < 40; ++i) {
        WriteInput("library" + std::to_string(i) + ".dll",
                   Padded(Fixture(i % 3 == 0 ? "icon-8bit.ico" : i % 3 == 1 ? "cursor.cur" : "bitmap-8bit.bmp"),
                          700, 2 * 1024 * 1024));
    }
    ShowFolder(In());
    for (int i = 1; i <= Files().Count(); i += 2) Files().SetChecked(i, true);
    Scene(1);  // the browse pane with its file list

    AfterInserts(Results(), 6, [&] {
        Scene(2);  // the scan panel during the scan
        inbox.Post([&] {
            Scene(3);  // the pause window
            if (auto* pause = FindOpenForm<Form9>()) pause->Get<controls::ZelButton>("ZelButton7").onClick();
        });
        Button("ZelButton9").onClick();
    });
    Button("ZelButton2").onClick();
    Scene(4);  // the scan panel after the scan

    inbox.Post([&] {
        Scene(5);  // the details window
        if (auto* details = FindOpenForm<Form8>()) details->Get<controls::ZelButton>("ZelButton1").onClick();
    });
    form.Get<forms::Label>("Label11").onClick();
}

}  // namespace
}  // namespace mainwindow
