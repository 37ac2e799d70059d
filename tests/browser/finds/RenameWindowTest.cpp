// The Rename command and its window.

#include <gtest/gtest.h>

#include <filesystem>

#include "browser/finds/FindFixture.h"
#include "controls/button/ZelButton.h"
#include "forms/Graphics.h"
#include "forms/ListView.h"
#include "forms/TextBox.h"

namespace browser::testing {
namespace {

namespace fs = std::filesystem;

// Drives the Rename command on a single GIF find and checks the outcome on disk, in the list and
// in the recorded message boxes. Each test posts its steps to inLoop before it calls Rename(), so
// that they run while the window is open. RenameTo covers the usual path of reading the offered
// name, typing a new one and pressing Enter; other tests post steps of their own to refuse, cancel
// or close. SetUp shows the GIF page first, since the command works on the find listed there.
class RenameTest : public ::testing::Test {
   protected:
    CommandsWindow f;
    // Bound through f.commands, so it has to stay declared after f: members are initialized in the
    // order of their declaration.
    Form6& window = f.commands->RenameWindow();
    LoopAction inLoop;
    std::string offered;

    void SetUp() override {
        // Number 12 and the name part setup.exe give the file 12_setup.exe.GIF, which the tests
        // look for afterwards.
        f.w.AddFind("GIF", 12, Fixture("gif/anim3.gif"), "setup.exe");
        f.ShowFormat("GIF");
    }
    // Runs Rename; inside the window types `text` and presses Enter.
    void RenameTo(const std::string& text) {
        // The offered name is read before SetText overwrites it. The step captures text by value
        // and runs later, from inside Rename().
        inLoop.Post([this, text] {
            auto& box = window.Get<forms::TextBox>("Text1");
            offered = box.Text();
            box.SetText(text);
            char enter = '\r';
            box.onKeyPress(enter);
        });
        f.commands->Rename();
    }
};

TEST_F(RenameTest, OffersTheNamePartAndRenamesWithinThePage) {
    RenameTo("logo.png");
    EXPECT_EQ(offered, "setup.exe");
    EXPECT_TRUE(fs::exists(f.w.Sub("GIF") / "12_logo.png.GIF"));
    EXPECT_FALSE(fs::exists(f.w.Sub("GIF") / "12_setup.exe.GIF"));
    ASSERT_EQ(f.w.List().Count(), 1);
    // The key of the list item is the full path, so the list has to follow the rename and not only
    // the disk.
    EXPECT_EQ(f.w.List().Key(1), (f.w.Sub("GIF") / "12_logo.png.GIF").string());
    EXPECT_FALSE(window.Loaded());
}

TEST_F(RenameTest, RefusesNamesThatLeaveTheFolderOrCannotBeFileNames) {
    // A file of the test name beside the program is no one's business of the window's test.
    const fs::path own = f.w.App() / "a.tmp";
    testing_support::WriteFile(own.string(), "mine");
    for (const char* bad : {"a?b", "..\\out", "c:x", "a/b"}) {
        // A refused name leaves the window open, so the step closes it with CancelClick and the
        // next name starts from a fresh call of Rename().
        inLoop.Post([this, bad] {
            window.Get<forms::TextBox>("Text1").SetText(bad);
            window.OkClick();
            EXPECT_TRUE(window.Visible()) << bad;  // stays open for another try
            window.CancelClick();
        });
        f.commands->Rename();
    }
    ASSERT_EQ(f.messages.Calls().size(), 4u);
    EXPECT_EQ(f.messages.Calls()[0].prompt, "Not a valid FileName");
    EXPECT_EQ(f.messages.Calls()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(fs::exists(f.w.Sub("GIF") / "12_setup.exe.GIF"));
    // An iterator equal to the default one marks an empty folder, so the find's folder must still
    // hold something.
    EXPECT_EQ(fs::directory_iterator(f.w.Sub("GIF")) == fs::directory_iterator(), false);
    EXPECT_EQ(testing_support::ReadFile(own.string()), "mine");
    EXPECT_FALSE(fs::exists(f.w.App() / "out.GIF"));
}

TEST_F(RenameTest, CancelEmptyTextAndCloseBoxKeepTheName) {
    // Three ways out are tried on the same find: the Cancel button, Enter on an empty box, and the
    // close box after the text was changed to "other".
    inLoop.Post([this] { window.Get<controls::ZelButton>("Command2").onClick(); });
    f.commands->Rename();
    RenameTo("");
    inLoop.Post([this] {
        window.Get<forms::TextBox>("Text1").SetText("other");
        SendMessageA(window.Hwnd(), WM_CLOSE, 0, 0);
    });
    f.commands->Rename();
    EXPECT_TRUE(fs::exists(f.w.Sub("GIF") / "12_setup.exe.GIF"));
    EXPECT_TRUE(window.RenameNewName.empty());
}

TEST_F(RenameTest, AClashLeavesBothFilesAsTheyWere) {
    const fs::path other = f.w.Sub("GIF") / "12_logo.png.GIF";
    // Written after the page was shown, directly under the name that the rename will ask for.
    testing_support::WriteFile(other.string(), "other");
    RenameTo("logo.png");
    ASSERT_EQ(f.messages.Calls().size(), 1u);
    EXPECT_EQ(f.messages.Calls()[0].prompt, "58 - File already exists");
    EXPECT_EQ(testing_support::ReadFile(other.string()), "other");
    EXPECT_EQ(testing_support::ReadFile((f.w.Sub("GIF") / "12_setup.exe.GIF").string()),
              testing_support::ReadFile(Fixture("gif/anim3.gif")));
}

TEST_F(RenameTest, TheWindowTakesItsTextsFromTheLanguageFile) {
    inLoop.Post([this] {
        EXPECT_EQ(window.Caption(), "Rename");
        EXPECT_EQ(window.Get<forms::Label>("Label1").Caption(), "New Filename");
        EXPECT_EQ(window.Get<controls::ZelButton>("Command1").Caption(), "&OK");
        EXPECT_EQ(window.Get<controls::ZelButton>("Command2").Caption(), "&Cancel");
        window.CancelClick();
    });
    f.commands->Rename();
}

TEST_F(RenameTest, TypingRightAfterTheWindowOpensReplacesTheNameAndEscKeepsIt) {
    inLoop.Post([] {
        const HWND focus = GetFocus();
        // The characters go to whatever control has the focus, not to a named box. Ending up with
        // 12_typed.exe.GIF shows that the first one replaced the offered name instead of adding to
        // it. Posted messages keep their order, so Enter comes after the last letter.
        for (const char c : std::string("typed.exe")) {
            PostMessageA(focus, WM_CHAR, static_cast<WPARAM>(c), 0);
        }
        PostMessageA(focus, WM_KEYDOWN, VK_RETURN, 0);
    });
    f.commands->Rename();
    EXPECT_FALSE(window.Loaded());
    EXPECT_TRUE(fs::exists(f.w.Sub("GIF") / "12_typed.exe.GIF"));
    // This second run starts from the name typed.exe, which Esc must leave alone.
    inLoop.Post([] { PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0); });
    f.commands->Rename();
    EXPECT_FALSE(window.Loaded());
    EXPECT_TRUE(fs::exists(f.w.Sub("GIF") / "12_typed.exe.GIF"));
}

}  // namespace
}  // namespace browser::testing
