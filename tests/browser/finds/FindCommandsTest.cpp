// The commands on saved finds: status texts, the Edit menu and its popup, Open, View, Explore
// Folder, Copy and Move To Folder, Delete, Delete All, Select All and None.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "browser/finds/FindFixture.h"
#include "forms/ListView.h"
#include "forms/StatusBar.h"
#include "services/Paths.h"

namespace browser::testing {
namespace {

namespace fs = std::filesystem;

// Drives the commands on saved finds against real files in a store, with message boxes and most
// shell calls replaced by recorders. A test adds finds, calls ShowFormat so that the list holds
// them, clicks or ticks items, queues the answer to a coming question and only then runs the
// command. Results are read from the files on disk, the list, the status bar and the recorded
// prompts, titles and paths. The clicked find, kept in state.SelectedIndex, and the ticked finds
// are separate state, and several tests pin down which of the two a command follows.
class FindCommandsTest : public ::testing::Test {
   protected:
    CommandsWindow f;
    // Refers to an object that f owns, so f must stay declared above it: members are initialised
    // in the order of declaration.
    FindCommands& c = *f.commands;
    forms::ListView& list = f.w.List();

    // After a click, panel 1 holds the find's path and panel 2 its size.
    std::string Panel(int i) { return f.w.Get<forms::StatusBar>("StatusBar1").PanelText(i); }
    // Three GIF finds, 1 to 3, on the first page.
    void ThreeGifs() {
        for (int n = 1; n <= 3; ++n) {
            f.w.AddFind("GIF", n, Fixture("gif/anim3.gif"), "f" + std::to_string(n));
        }
        f.ShowFormat("GIF");
    }
};

TEST_F(FindCommandsTest, AClickShowsThePathAndSizeOfTheFind) {
    // 1536 bytes are 1.5 Kbytes and must show as 2, so the fraction is not cut off. 1023 is one
    // short of a Kbyte and must show in bytes, with the thousands grouped.
    f.w.AddBytes("BMP", 1, std::string(1536, 'x'), "big");
    f.w.AddBytes("BMP", 2, std::string(1023, 'x'), "small");
    f.ShowFormat("BMP");
    EXPECT_EQ(f.w.state.SelectedIndex, 1);  // the format's first find, clicked by the browser
    // The stored name joins the find's number, its source name and the format: 1, big and BMP give
    // 1_big.BMP.
    EXPECT_EQ(Panel(1), (f.w.Sub("BMP") / "1_big.BMP").string());
    EXPECT_EQ(Panel(2), "2 Kbytes.");
    f.ClickItem(2);
    EXPECT_EQ(f.w.state.SelectedIndex, 2);
    EXPECT_EQ(Panel(2), "1,023 bytes.");
}

// The keys move the highlight as a click does: the status bar names the highlighted find, the
// commands act on it, and the Delete key deletes it after its question.
TEST_F(FindCommandsTest, TheKeysSelectionIsTheOneTheStatusBarAndTheCommandsUse) {
    ThreeGifs();
    const HWND hwnd = list.Hwnd();
    const auto key = [&](WPARAM vk) {
        // Sent rather than posted, so the list has handled both messages when the calls return;
        // the pump then delivers what they posted.
        SendMessageA(hwnd, WM_KEYDOWN, vk, 0);
        SendMessageA(hwnd, WM_KEYUP, vk, 0);
        forms::PumpPendingMessages();
    };
    // Path of find n in the store, for example 2_f2.GIF for 2.
    const auto path = [&](int n) { return (f.w.Sub("GIF") / ("" + std::to_string(n) + "_f" + std::to_string(n) + ".GIF")).string(); };
    key(VK_END);
    EXPECT_EQ(f.w.state.SelectedIndex, 3);
    EXPECT_EQ(Panel(1), path(3));
    key(VK_HOME);
    EXPECT_EQ(Panel(1), path(1));
    key(VK_NEXT);  // Page Down: the last find of this short page
    EXPECT_EQ(Panel(1), path(3));
    // Back to the first find, so that one step to the right must land on 2.
    key(VK_HOME);
    key(VK_RIGHT);
    EXPECT_EQ(f.w.state.SelectedIndex, 2);
    EXPECT_EQ(Panel(1), path(2));
    // Queued before the key is sent, because the question is asked and answered while the key is
    // being handled.
    f.messages.QueueAnswer(IDNO);
    key(VK_DELETE);
    ASSERT_EQ(f.messages.Calls().size(), 1u);
    EXPECT_EQ(f.messages.Calls()[0].prompt, "Are you sure you want to delete 2_f2.GIF");
    EXPECT_TRUE(fs::exists(path(2)));
    f.messages.QueueAnswer(IDYES);
    key(VK_DELETE);
    // The refused delete left find 2 selected, so the same key acts on it again without a new
    // click.
    EXPECT_FALSE(fs::exists(path(2)));
    EXPECT_TRUE(fs::exists(path(1)) && fs::exists(path(3)));
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(FindCommandsTest, TheEditMenuDisablesPictureEntriesForSoundAndVideo) {
    struct Case {
        const char* code;
        bool pictureEntries;
    };
    // XM is the case to watch: its picture entries stay enabled as they do for GIF, unlike those
    // of MID and ASF.
    for (const Case& k :
         {Case{"GIF", true}, Case{"MID", false}, Case{"ASF", false}, Case{"XM", true}}) {
        f.w.AddBytes(k.code, 1, "data", "song.mod");
        f.ShowFormat(k.code);
        // Each format is given one find, so a count of 1 also shows that the previous format's
        // item has left the list.
        ASSERT_EQ(list.Count(), 1) << k.code;
        f.ClickItem(1);
        // The handler runs before the entries are read, as it would when a user opens the menu.
        c.edit_menu_Click();
        for (const char* name : {"show_picture_inside_menu", "save_as_menu",
                                 "copy_image_to_clipboard_menu", "set_picture_as_wallpaper"}) {
            EXPECT_EQ(f.Menu(name).Enabled(), k.pictureEntries) << k.code << " " << name;
        }
        EXPECT_TRUE(f.Menu("play_now_menu").Enabled());
    }
}

// Reads the bold entry of the popup while it is up, then closes it.
class PopupWatch : public forms::Window {
   public:
    // A message-only window: it is not displayed, yet its timer messages reach OnMessage through
    // whatever loop the thread is running.
    PopupWatch() { Create({.parent = HWND_MESSAGE, .ownClass = forms::WindowClass::Plain}); }
    // Must be called before the popup opens, since the opening call does not return until the menu
    // closes. The timer repeats every 30 ms, so a popup that is not up at the first tick is found
    // at a later one.
    void Arm() { SetTimer(Hwnd(), 1, 30, nullptr); }
    std::string boldCaption;
    bool seen = false;

   protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_TIMER) {
            // #32768 is the system's window class for menus; a popup has no other handle that the
            // test could get at.
            if (HWND popup = FindWindowA("#32768", nullptr)) {
                const auto menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
                // The default item is the one Windows draws in bold. FALSE asks for its identifier
                // rather than its position, which is why the text is looked up by command below.
                const UINT id = GetMenuDefaultItem(menu, FALSE, 0);
                // Zeroed, so that a menu without a default item yields an empty caption.
                char text[64] = {};
                GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
                boldCaption = text;
                seen = true;
                // Stopped before the menu closes, so that no further tick searches for a popup.
                KillTimer(Hwnd(), 1);
                // Ends the menu of the calling thread, which works because the timer is handled on
                // the thread that is showing it. The blocked ListView1_ContextMenu call can then
                // return.
                EndMenu();
            }
            return 0;
        }
        return Window::OnMessage(msg, wp, lp);
    }
};

TEST_F(FindCommandsTest, ThePopupsBoldEntryIsOpenForSoundAndViewOtherwise) {
    for (const auto& [code, bold] :
         {std::pair{"MID", "Open"}, std::pair{"GIF", "View"}, std::pair{"XM", "View"}}) {
        f.w.AddBytes(code, 1, "data");
        f.ShowFormat(code);
        f.ClickItem(1);
        PopupWatch watch;
        watch.Arm();
        c.ListView1_ContextMenu(std::nullopt);  // Shift+F10 on the clicked find
        // Tells a popup that never appeared from one that had no bold entry; both would leave the
        // caption empty.
        EXPECT_TRUE(watch.seen) << code;
        EXPECT_EQ(watch.boldCaption, bold) << code;
    }
}

TEST_F(FindCommandsTest, DoubleClickOpensSoundAndViewsPictures) {
    f.w.AddBytes("MID", 1, "MThd");
    f.ShowFormat("MID");
    // No click is needed first: showing the format has already selected its first find.
    c.ListView1_DblClick();
    ASSERT_EQ(f.shell.opened.size(), 1u);
    EXPECT_EQ(f.shell.opened[0], (f.w.Sub("MID") / "1_src.MID").string());

    f.w.AddBytes("XM", 5, "Extended Module", "song.mod");
    f.ShowFormat("XM");
    char enter = '\r';
    c.ListView1_KeyPress(enter);  // Enter on an XM find opens it too
    ASSERT_EQ(f.shell.opened.size(), 2u);
    c.ExploreFolder();  // the real folder of an XM find, not ".XM"
    ASSERT_EQ(f.shell.opened.size(), 3u);
    // The shell is given the folder with a closing backslash.
    EXPECT_EQ(f.shell.opened[2], f.w.Sub("XM", 5).string() + "\\");
    EXPECT_TRUE(fs::is_directory(f.shell.opened[2]));
}

TEST_F(FindCommandsTest, CommandsAreRefusedWhileAnotherPaneShows) {
    ThreeGifs();
    // Makes another pane visible over the finds, the condition under which the commands must do
    // nothing.
    f.w.Get<forms::PictureBox>("Picture5", 1).SetVisible(true);
    // With a find ticked, the refusal cannot be put down to having nothing to act on.
    f.ClickCheckBox(1);
    c.Open();
    c.Delete();
    EXPECT_TRUE(f.shell.opened.empty());
    // Delete has to give up before its question, not merely leave the file alone.
    EXPECT_TRUE(f.messages.Calls().empty());
    EXPECT_TRUE(fs::exists(f.w.Sub("GIF") / "1_f1.GIF"));
}

TEST_F(FindCommandsTest, CopyToFolderCopiesTheCheckedFindsAndClearsTheirChecks) {
    ThreeGifs();
    testing_support::TempDir target;
    f.shell.folder = "";  // cancelled: nothing happens
    f.ClickCheckBox(1);
    c.CopyToFolder();
    EXPECT_EQ(f.host.lastSelectedFolder, "C:\\");
    EXPECT_TRUE(list.Checked(1));

    f.shell.folder = target.Path().string();
    // Item 1 is still ticked from the cancelled copy, so this makes two finds, 1 and 3, and leaves
    // 2 out.
    f.ClickCheckBox(3);
    c.CopyToFolder();
    EXPECT_EQ(f.shell.dialogTitles.back(), "Copy To Folder: 2 Files - 1_f1.GIF, 3_f3.GIF");  // what it copies
    EXPECT_EQ(f.host.lastSelectedFolder, target.Path().string());
    EXPECT_TRUE(fs::exists(target.Path() / "1_f1.GIF"));
    EXPECT_FALSE(fs::exists(target.Path() / "2_f2.GIF"));
    EXPECT_TRUE(fs::exists(target.Path() / "3_f3.GIF"));
    // The ticks go only once the copy is done; the cancelled one above kept them.
    EXPECT_FALSE(list.Checked(1));
    EXPECT_FALSE(list.Checked(3));
    EXPECT_TRUE(fs::exists(f.w.Sub("GIF") / "1_f1.GIF"));
}

// The folder dialog names up to five ticked finds, as the Delete question does.
TEST_F(FindCommandsTest, CopyAndMoveNameUpToFiveFindsAsDeleteDoes) {
    // Six finds are one more than the texts will name.
    for (int n = 1; n <= 6; ++n) f.w.AddBytes("GIF", n, "data", "f" + std::to_string(n));
    f.ShowFormat("GIF");
    f.shell.folder = "";  // cancelled: only the title is looked at
    const auto tick = [&](int count) {
        // Sets all six boxes every time, so nothing carries over from the previous call: tick(4)
        // leaves 5 and 6 clear.
        for (int i = 1; i <= 6; ++i) list.SetChecked(i, i <= count);
    };
    tick(4);
    c.CopyToFolder();
    EXPECT_EQ(f.shell.dialogTitles.back(), "Copy To Folder: 4 Files - 1_f1.GIF, 2_f2.GIF, 3_f3.GIF, 4_f4.GIF");
    // The count still says 6, while only five names are listed and dots stand for the last.
    tick(6);
    c.MoveToFolder();
    EXPECT_EQ(f.shell.dialogTitles.back(),
              "Move To Folder: 6 Files - 1_f1.GIF, 2_f2.GIF, 3_f3.GIF, 4_f4.GIF, 5_f5.GIF, ...");
    f.messages.QueueAnswer(IDNO);
    c.Delete();
    ASSERT_EQ(f.messages.Calls().size(), 1u);
    // The question lists the same five names, but puts each on its own line after a blank one.
    EXPECT_EQ(f.messages.Calls()[0].prompt,
              "Are you sure you want to delete 6 Files\r\r1_f1.GIF\r2_f2.GIF\r3_f3.GIF\r4_f4.GIF\r5_f5.GIF\r...");
}

TEST_F(FindCommandsTest, MoveToFolderRemovesOnlyTheFindsThatWereCopied) {
    ThreeGifs();
    testing_support::TempDir target;
    f.shell.folder = target.Path().string();
    // The test shell then returns 0 and sets only fAnyOperationsAborted, so a command that looked
    // at the return value alone would take the copy as done and delete the find.
    f.shell.abort = {"3_f3.GIF"};  // the user cancels this copy
    f.ClickCheckBox(2);
    f.ClickCheckBox(3);
    c.MoveToFolder();
    EXPECT_TRUE(fs::exists(target.Path() / "2_f2.GIF"));
    EXPECT_FALSE(fs::exists(f.w.Sub("GIF") / "2_f2.GIF"));
    EXPECT_FALSE(fs::exists(target.Path() / "3_f3.GIF"));
    EXPECT_TRUE(fs::exists(f.w.Sub("GIF") / "3_f3.GIF"));
    // Find 2 succeeded and find 3 did not, which gives a single message.
    ASSERT_EQ(f.messages.Calls().size(), 1u);
    EXPECT_EQ(f.messages.Calls()[0].prompt, "Operation Failed");
    // Counts and the page follow the store.
    EXPECT_EQ(f.w.Store().FindCounterFromExtension("GIF"), 3);
    // Two finds are left while the counter above reads 3, so the counter is not the number of
    // remaining files; 3_f3.GIF is still there.
    EXPECT_EQ(list.Count(), 2);
    // Index 0 means that no find is selected, and the path panel is blank to match.
    EXPECT_EQ(f.w.state.SelectedIndex, 0);
    EXPECT_EQ(Panel(1), "");
}

// Clicks `button` of every question the shell asks while it lives (a dialog of this thread
// that offers the button): the click is posted as the dialog starts, and its own message loop
// takes it.
class ShellAnswer {
   public:
    explicit ShellAnswer(int button) {
        // Both values are set before the hook goes in, so that Watch cannot run with those of an
        // earlier instance.
        button_ = button;
        answered_ = false;
        // This kind of hook sees messages sent to windows before their procedures do. Naming the
        // current thread limits it to dialogs that run here.
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, &Watch, nullptr, GetCurrentThreadId());
    }
    ~ShellAnswer() { UnhookWindowsHookEx(hook_); }
    // A copy would remove the same hook a second time.
    ShellAnswer(const ShellAnswer&) = delete;
    ShellAnswer& operator=(const ShellAnswer&) = delete;
    bool Answered() const { return answered_; }

   private:
    static LRESULT CALLBACK Watch(int code, WPARAM wp, LPARAM lp) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (code == HC_ACTION && call->message == WM_INITDIALOG) {
            // Dialogs without the button, such as one that only shows progress, are passed over
            // and do not count as answered.
            if (const HWND offered = GetDlgItem(call->hwnd, button_)) {
                // A sent click would arrive before the dialog had handled its own WM_INITDIALOG,
                // because the hook runs first.
                PostMessageA(call->hwnd, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED),
                             reinterpret_cast<LPARAM>(offered));
                answered_ = true;
            }
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }

    // Static because a hook procedure is a plain function that receives no object. Instances share
    // this state, so only one should live at a time.
    static inline int button_ = 0;
    static inline bool answered_ = false;
    HHOOK hook_ = nullptr;
};

// A file of the same bytes already stands in the target: whether the user declines the shell's
// question to replace it or cancels the copy, the find stays in the store as it was.
TEST(FindCommandsMove, KeepsAFindWhoseCopyWasDeclinedOrCancelled) {
    struct Case {
        const char* how;
        bool realShell;  // the platform's shell, answered "No"; else a copy cancelled
    };
    for (const Case& k : {Case{"No to the question", true}, Case{"cancelled", false}}) {
        SCOPED_TRACE(k.how);
        // A new window for each case, so that the store and the recorded messages start empty.
        CommandsWindow w;
        for (int n = 1; n <= 2; ++n) {
            w.w.AddFind("GIF", n, Fixture("gif/anim3.gif"), "f" + std::to_string(n));
        }
        w.ShowFormat("GIF");
        const fs::path find = w.w.Sub("GIF") / "2_f2.GIF";
        const std::string bytes = testing_support::ReadFile(find.string());
        testing_support::TempDir target;
        const std::string twin = (target.Path() / "2_f2.GIF").string();
        // With an identical file already in place, neither its presence nor its contents can prove
        // that the copy happened. Only the shell's report can.
        testing_support::WriteFile(twin, bytes);
        w.shell.folder = target.Path().string();
        w.shell.realCopy = k.realShell;
        if (!k.realShell) w.shell.abort = {"2_f2.GIF"};
        // Stays empty in the cancelled case, where no dialog appears. The object is built in place
        // because it cannot be copied.
        std::optional<ShellAnswer> no;
        if (k.realShell) no.emplace(IDNO);
        w.ClickCheckBox(2);
        w.commands->MoveToFolder();
        if (no) {
            // Without this the case could pass although the shell never put its question.
            EXPECT_TRUE(no->Answered()) << "the shell asked nothing";
        }
        ASSERT_TRUE(fs::exists(find));
        EXPECT_EQ(testing_support::ReadFile(find.string()), bytes);
        EXPECT_EQ(testing_support::ReadFile(twin), bytes);
        ASSERT_EQ(w.messages.Calls().size(), 1u);
        EXPECT_EQ(w.messages.Calls()[0].prompt, "Operation Failed");
        EXPECT_EQ(w.w.Store().FindCounterFromExtension("GIF"), 2);
        EXPECT_EQ(w.w.List().Count(), 2);
    }
}

// With no find ticked, Delete, Copy To Folder and Move To Folder act on the find clicked last, the
// one their menu was opened on; with none clicked either they ask nothing.
TEST(FindCommandsWithNoTick, DeleteCopyAndMoveActOnTheClickedFind) {
    enum class Command { Delete, Copy, Move };
    struct Case {
        Command command;
        bool clicked;
        bool kept;    // 2_f2.GIF stays in the store
        bool copied;  // and stands in the target folder
    };
    // Each row gives the command, whether find 2 was clicked, whether it stays in the store and
    // whether it reaches the target. A clicked Move, for instance, ends with the find gone from
    // the store and present in the target; the three rows without a click change nothing.
    const Case cases[] = {
        {Command::Delete, true, false, false},
        {Command::Copy, true, true, true},
        {Command::Move, true, false, true},
        {Command::Delete, false, true, false},
        {Command::Copy, false, true, false},
        {Command::Move, false, true, false},
    };
    for (const Case& k : cases) {
        // Gives each row its own number in a failure: a clicked Move is 2 * 2 + 1 = 5.
        SCOPED_TRACE(static_cast<int>(k.command) * 2 + k.clicked);
        CommandsWindow w;
        for (int n = 1; n <= 3; ++n) w.w.AddFind("GIF", n, Fixture("gif/anim3.gif"), "f" + std::to_string(n));
        w.ShowFormat("GIF");
        if (k.clicked) {
            w.ClickItem(2);
        } else {
            // Showing the format selects its first find, so the selection has to be cleared by
            // hand to get the state with none clicked.
            w.w.state.SelectedIndex = 0;
        }
        testing_support::TempDir target;
        w.shell.folder = target.Path().string();
        // Only Delete uses this answer; the other two ask through the folder dialog.
        w.messages.QueueAnswer(IDYES);
        const std::size_t dialogs = w.shell.dialogTitles.size();
        switch (k.command) {
            case Command::Delete: w.commands->Delete(); break;
            case Command::Copy: w.commands->CopyToFolder(); break;
            case Command::Move: w.commands->MoveToFolder(); break;
        }
        // Delete asks with a message box, Copy and Move with the folder dialog, so each is looked
        // for in its own record.
        const bool asked = k.command == Command::Delete ? !w.messages.Calls().empty()
                                                        : w.shell.dialogTitles.size() > dialogs;
        EXPECT_EQ(asked, k.clicked);
        EXPECT_EQ(fs::exists(w.w.Sub("GIF") / "2_f2.GIF"), k.kept);
        EXPECT_EQ(fs::exists(target.Path() / "2_f2.GIF"), k.copied);
        for (const char* other : {"1_f1.GIF", "3_f3.GIF"}) {
            EXPECT_TRUE(fs::exists(w.w.Sub("GIF") / other)) << other;
            EXPECT_FALSE(fs::exists(target.Path() / other)) << other;
        }
        // Acting on the clicked find must not tick it or leave a tick on its neighbours. The count
        // varies, as Delete and Move may have taken an item away.
        for (int i = 1; i <= w.w.List().Count(); ++i) EXPECT_FALSE(w.w.List().Checked(i)) << i;
    }
}

TEST_F(FindCommandsTest, DeleteStopsAtAFindHeldOpen) {
    ThreeGifs();
    for (int i = 1; i <= 3; ++i) f.ClickCheckBox(i);
    const std::string held = (f.w.Sub("GIF") / "2_f2.GIF").string();
    // Sharing is granted for reading but not for deleting, so Windows refuses to delete the file
    // while this handle is open.
    const HANDLE open = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    f.messages.QueueAnswer(IDYES);
    c.Delete();
    // Closed before the checks, so that a failed assertion cannot leave the file locked.
    CloseHandle(open);
    ASSERT_EQ(f.messages.Calls().size(), 2u);
    EXPECT_EQ(f.messages.Calls()[0].prompt, "Are you sure you want to delete 3 Files\r\r1_f1.GIF\r2_f2.GIF\r3_f3.GIF");
    EXPECT_EQ(f.messages.Calls()[1].prompt, "75 - Path/File access error");
    EXPECT_FALSE(fs::exists(f.w.Sub("GIF") / "1_f1.GIF"));  // deleted before it stays deleted
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(f.w.Sub("GIF") / "3_f3.GIF"));
    // Find 1 is gone, 2 was held and 3 was not reached, although nothing held it.
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(FindCommandsTest, AFindTickedByItsCheckBoxIsDeletedAlone) {
    ThreeGifs();
    f.ClickCheckBox(2);
    f.ClickCheckBox(3);
    f.ClickCheckBox(3);  // a second click clears it
    f.ClickItem(1);      // a click on a find selects it without ticking it
    EXPECT_FALSE(list.Checked(1));
    EXPECT_TRUE(list.Checked(2));
    EXPECT_FALSE(list.Checked(3));
    f.messages.QueueAnswer(IDYES);
    // Find 1 is the clicked one and find 2 the ticked one: a tick takes precedence over the
    // selection.
    c.Delete();
    EXPECT_TRUE(fs::exists(f.w.Sub("GIF") / "1_f1.GIF"));
    EXPECT_FALSE(fs::exists(f.w.Sub("GIF") / "2_f2.GIF"));
    EXPECT_TRUE(fs::exists(f.w.Sub("GIF") / "3_f3.GIF"));
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(FindCommandsTest, ADeleteWhoseFirstFindFailsStillRefreshes) {
    ThreeGifs();
    f.ClickCheckBox(1);
    const std::string held = (f.w.Sub("GIF") / "1_f1.GIF").string();
    const HANDLE open = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    f.messages.QueueAnswer(IDYES);
    c.Delete();
    CloseHandle(open);
    EXPECT_TRUE(fs::exists(held));
    EXPECT_EQ(list.Count(), 3);
    // No file has gone, so the cleared selection is the sign that the page was rebuilt after the
    // error.
    EXPECT_EQ(f.w.state.SelectedIndex, 0);
}

TEST_F(FindCommandsTest, DeleteAllEmptiesTheFormatAfterItsQuestion) {
    ThreeGifs();
    f.messages.QueueAnswer(IDNO);
    // Nothing is ticked here: this command covers the whole format whatever the ticks say.
    c.DeleteAll();
    EXPECT_EQ(f.messages.Calls().back().prompt, "Are you sure you want to delete [ GIF ] Files");
    EXPECT_EQ(list.Count(), 3);
    f.messages.QueueAnswer(IDYES);
    c.DeleteAll();
    EXPECT_FALSE(fs::exists(f.w.Sub("GIF") / "1_f1.GIF"));
    EXPECT_EQ(f.w.Store().FindCounterFromExtension("GIF"), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(f.w.state.SelectedIndex, 0);
}

TEST_F(FindCommandsTest, SelectAllAndNone) {
    ThreeGifs();
    c.SelectAll();
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(list.Checked(i));
    c.SelectNone();
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(list.Checked(i));
}

TEST_F(FindCommandsTest, ClipboardAndWallpaperHoldTheWholePictureAfterASmallerOne) {
    constexpr COLORREF kFill = RGB(20, 120, 200), kCorner = RGB(250, 10, 10);
    // The smaller picture goes first on purpose. If the 32 by 32 size were kept for the next one,
    // the 64 by 48 picture would come out cut off.
    f.w.AddBytes("BMP", 1, CornerPictureFile(32, 32, RGB(0, 0, 0), RGB(255, 255, 255), 3));
    f.w.AddBytes("BMP", 2, CornerPictureFile(64, 48, kFill, kCorner, 5));
    f.ShowFormat("BMP");
    const std::string wall = services::GetWindowsFolder() + "KVG_WALL.bmp";
    f.ClickItem(1);
    c.CopyImageToClipboard();
    f.ClickItem(2);
    c.CopyImageToClipboard();
    // The result must be 0, meaning that no pixel differs from the second picture.
    EXPECT_EQ(ClipboardPixelsNotThePictures(64, 48, kFill, kCorner, 5), 0);
    f.ClickItem(1);
    c.SetWallpaper();
    f.ClickItem(2);
    c.SetWallpaper();
    // Both calls write to this one file, so it must now hold the larger picture in full.
    EXPECT_EQ(FilePixelsNotThePictures(wall, 64, 48, kFill, kCorner, 5), 0);
    EXPECT_EQ(f.shell.wallpapers.size(), 2u);
    // The file lies in the Windows folder, outside the test's temporary store, and has to be
    // removed here.
    fs::remove(wall);
}

}  // namespace
}  // namespace browser::testing
