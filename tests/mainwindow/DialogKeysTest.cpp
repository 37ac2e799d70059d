// Enter and Esc on the dialogs of the main window, delivered by the program's message loop to
// whatever has the focus as the dialog opens: Enter is OK, Esc is Cancel (or closes).

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LanguageFiles.h"
#include "TempDir.h"
#include "controls/button/ZelButton.h"
#include "forms/DoEvents.h"
#include "forms/ListControls.h"
#include "mainwindow/Form5.h"
#include "mainwindow/Form7.h"
#include "mainwindow/Form8.h"
#include "mainwindow/frmAbout.h"

namespace mainwindow {
namespace {

// Shows the window, presses the key on the focused window and tells whether it closed.
bool ClosesOn(forms::Form& window, WPARAM key) {
    window.Load();
    window.Show();
    forms::PumpPendingMessages();
    const HWND focus = GetFocus();
    // A failed expectation does not leave the function, so the post below still needs the window
    // itself as a fallback target.
    EXPECT_TRUE(focus && IsChild(window.Hwnd(), focus)) << window.Name() << ": focus in a control";
    // Posted, not sent: the key has to pass through the message loop, which a direct send to the
    // control would bypass.
    PostMessageA(focus ? focus : window.Hwnd(), WM_KEYDOWN, key, 0);
    forms::PumpPendingMessages();
    // Either unloading or hiding counts as closed. Visible is asked only while the window is still
    // loaded.
    return !window.Loaded() || !window.Visible();
}

TEST(DialogKeys, DetailsAndAboutCloseOnEnterAndOnEsc) {
    controls::ZelButton::Register();
    for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        // Both windows are built anew for each key, since the previous key has closed them.
        Form8 details(16777215);
        EXPECT_TRUE(ClosesOn(details, key)) << "View Details, key " << key;
        frmAbout::Args args;
        args.mainCaption = "Kelvora Gleaner v6.3";
        frmAbout about(std::move(args));
        EXPECT_TRUE(ClosesOn(about, key)) << "About, key " << key;
    }
}

TEST(DialogKeys, SettingsTakeEnterAsOkAndEscAsCancel) {
    scan::ScanOptions scan;
    bool deleteOnExit = false;
    bool autoUpdateCheck = true;
    // With 1, OK calls associate, which is what the counter below watches.
    std::int16_t addToShell = 1;
    int oks = 0;
    // Esc comes first because the count carries over: it must still be 0 after Cancel and 1 after
    // OK. In the other order the Esc round would already find 1.
    for (const WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        Form5Args args;
        args.associate = [&oks] { ++oks; };  // OK switches the verb on again
        args.deleteAssociate = [] {};
        Form5 settings(Form5Options{scan, deleteOnExit, autoUpdateCheck, addToShell}, args);
        EXPECT_TRUE(ClosesOn(settings, key)) << key;
        EXPECT_EQ(oks, key == VK_RETURN ? 1 : 0) << key;
    }
}

TEST(DialogKeys, LanguageWindowTakesEnterAsOkAndEscAsCancel) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Language");
    for (const char* name : {"English.ini", "Deutsch.ini"}) {
        testing_support::WriteFile((dir.Path() / "Language" / name).string(), testing::EnglishWith({}));
    }
    std::string languageFile = (dir.Path() / "Language" / "English.ini").string();
    std::vector<std::string> applied;
    for (const WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        Form7 languages(Form7::Args{
            .appFolder = dir.Path().string() + "\\",
            .languageFile = &languageFile,
            .setNewLanguage = [&applied](const std::string& f) { applied.push_back(f); }});
        // Loaded here so that the list is filled before an entry is picked. ClosesOn calls Load
        // once more, and the choice has to survive that, because OK on the current file applies
        // nothing.
        languages.Load();
        auto& list = languages.Get<forms::ComboBox>("Combo1");
        for (int i = 0; i < list.ListCount(); ++i) {
            // Found by name, so the test does not depend on the order in which the files are
            // listed.
            if (list.List(i) == "Deutsch.ini") {
                list.SetListIndex(i);
            }
        }
        EXPECT_TRUE(ClosesOn(languages, key)) << key;
        EXPECT_EQ(applied.size(), key == VK_RETURN ? 1u : 0u) << key;
    }
}

}  // namespace
}  // namespace mainwindow
