// Deleting the store under Wine: the question, what goes and what stays, the progress box
// while the deletion yields, counters and captions, and the re-selection of one format.

#include <gtest/gtest.h>

#include <functional>

#include "BrowserFixture.h"
#include "forms/Buttons.h"
#include "forms/Graphics.h"
#include "forms/MsgBox.h"

namespace browser::testing {
namespace {

namespace fs = std::filesystem;

// Runs a callback the first time the deletion yields to the message loop.
class YieldProbe {
public:
    // The window keeps this object's address, so a probe must stay where it was built until its
    // destructor runs. Nothing runs inside the constructor: the callback waits in the message
    // queue until some later code pumps.
    explicit YieldProbe(std::function<void()> onYield) : onYield_(std::move(onYield)) {
        // A class name can be registered once per process. The static initialiser does it for the
        // first probe, and later probes reuse the class.
        static const ATOM atom = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "KgYieldProbe";
            return RegisterClassA(&wc);
        }();
        (void)atom;
        // A message-only window is never shown and gets no broadcasts, yet messages posted to it
        // still come out of the thread's ordinary pump.
        hwnd_ = CreateWindowA("KgYieldProbe", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
        // Messages sent during CreateWindowA arrive before this line. Proc then reads a null
        // pointer and passes them to DefWindowProcA.
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Posted rather than sent: a sent message would run the callback right here, before the
        // deletion has begun.
        PostMessageA(hwnd_, WM_APP, 0, 0);
        // Every DoEvents pumps: the clock moves on at each look.
        forms::SetPumpClock([]() -> DWORD {
            static DWORD now = 0;
            return now += 1000;
        });
    }
    ~YieldProbe() {
        // The counting clock is taken out before the window goes, so it does not reach into the
        // next test.
        forms::SetPumpClock(nullptr);
        DestroyWindow(hwnd_);
    }
    bool Ran() const { return ran_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<YieldProbe*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        // The flag is set before the callback runs, because the callback may itself start code
        // that pumps. A second WM_APP would then find ran_ true and go to DefWindowProcA.
        if (msg == WM_APP && self && !self->ran_) {
            self->ran_ = true;
            self->onYield_();
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    }

    HWND hwnd_ = nullptr;
    std::function<void()> onYield_;
    bool ran_ = false;
};

// Puts six files on disk: ICO finds 1, 2 and 201, one WAV, one JPG and the foreign notes.txt.
// Since a format's counter is its highest number, ICO counts 201 with just three files.
void SeedStore(BrowserWindow& w) {
    w.AddFind("ICO", 1, Fixture("ico/im-one-16x16.ico"));
    w.AddFind("ICO", 2, Fixture("ico/im-two-32-16.ico"));
    const fs::path readOnly = w.AddFind("ICO", 201, Fixture("scan/icon-8bit.ico"));
    // DeleteFile refuses a read-only file, so the deletion has to deal with the attribute before
    // this find can go.
    SetFileAttributesA(readOnly.string().c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    const fs::path hidden = w.AddFind("WAV", 1, Fixture("detectors/sound.wav"));
    SetFileAttributesA(hidden.string().c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    w.AddFind("JPG", 1, Fixture("detectors/picture.jpg"));
    testing_support::WriteFile((w.Sub("JPG") / "notes.txt").string(), "mine");
    // AddFind recounts the store but leaves the side bar alone, so the captions are brought up to
    // date here.
    w.B().UpdateSideBarCounts();
}

// Folders add 0 and regular files add 1, so empty folders do not show in the count. The folder
// must exist, or the iterator throws.
std::size_t FilesUnder(const fs::path& folder) {
    std::size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder)) n += e.is_regular_file();
    return n;
}

TEST(BrowserDeletion, AnsweringNoChangesNothing) {
    BrowserWindow w;
    SeedStore(w);
    // Set by hand to a value other than 0, so that a reset of the page would be noticed after the
    // No.
    w.state.PageKind = 1;
    forms::RecordingMessageSink messages;
    // The sink stands in for the message box: it hands back the queued answer and records the
    // prompt and style.
    messages.QueueAnswer(IDNO);
    w.Form().Menus().Find("clear_cache_menu")->onClick();
    ASSERT_EQ(messages.Calls().size(), 1u);
    EXPECT_EQ(messages.Calls()[0].prompt, "Are you sure you want to delete all of the Saved Files?");
    // MB_DEFBUTTON2 makes No the default, so a plain Enter deletes nothing.
    EXPECT_EQ(messages.Calls()[0].style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    // Five finds and notes.txt.
    EXPECT_EQ(FilesUnder(w.App()), 6u);
    EXPECT_EQ(w.state.PageKind, 1);
    EXPECT_EQ(w.Bar().GetItemCaption(0, 0), "ICO\t201");
}

TEST(BrowserDeletion, DeletingEverythingShowsTheBoxAndLeavesForeignFilesAndFolders) {
    BrowserWindow w;
    SeedStore(w);
    w.B().ShowFormatGroup("ICO");
    // Find 201 belongs to the second page, as a page covers 200 numbers, so the first one lists
    // finds 1 and 2.
    ASSERT_EQ(w.List().Count(), 2);
    bool boxShown = false;
    std::string type;
    // The values are copied out during the yield and checked later, because the box is hidden
    // again by the time the click returns.
    YieldProbe probe([&] {
        boxShown = w.Get<forms::Frame>("Frame1").Visible();
        type = w.Get<forms::Label>("Label13").Caption();
        w.B().DeleteAllSavedFiles();  // a second deletion is refused while this one runs
        EXPECT_TRUE(w.B().DeletionRunning());
    });
    forms::RecordingMessageSink messages;
    messages.QueueAnswer(IDYES);
    // The whole deletion runs inside this call, with the probe's callback nested in it.
    w.Get<controls::ZelButton>("ZelButton5").onClick();
    EXPECT_TRUE(probe.Ran());
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(w.Get<forms::Label>("Label12").Caption(), "Deleting Files...");
    EXPECT_EQ(type, "");  // the box shows before the first file goes
    // Every find went, read-only and hidden ones too; notes.txt and the folders stay.
    EXPECT_EQ(FilesUnder(w.App()), 1u);
    EXPECT_TRUE(fs::exists(w.Sub("JPG") / "notes.txt"));
    EXPECT_FALSE(fs::exists(w.Sub("ICO")));
    for (const std::string& code : kList3) EXPECT_TRUE(fs::is_directory(w.App() / code)) << code;
    EXPECT_FALSE(w.Get<forms::Frame>("Frame1").Visible());
    // The labels keep their last values. Formats go in the order of List3, which ends with XM; the
    // last file deleted is the JPG find, since the formats after JPG hold nothing.
    EXPECT_EQ(w.Get<forms::Label>("Label13").Caption(), "XM");
    EXPECT_EQ(w.Get<forms::Label>("Label15").Caption(), "0");
    EXPECT_EQ(w.Get<forms::Label>("Label16").Caption(), "1_src.JPG");
    EXPECT_EQ(w.List().Count(), 0);
    EXPECT_TRUE(w.List().Enabled());
    EXPECT_EQ(w.Store().FindCounterFromExtension("ICO"), 0);
    EXPECT_EQ(w.Bar().GetItemCaption(0, 0), "ICO\t0");
    EXPECT_EQ(w.Bar().GetItemCaption(1, 3), "WAV\t0");
    // ShowFormatGroup had opened a page of pictures, so the 0 shows that the deletion closed it.
    EXPECT_EQ(w.state.PageKind, 0);
    EXPECT_FALSE(w.B().DeletionRunning());
}

TEST(BrowserDeletion, EmptyStoreStillRecountsWithoutTheBox) {
    BrowserWindow w;
    w.state.PageKind = 2;
    YieldProbe probe([&] { EXPECT_FALSE(w.Get<forms::Frame>("Frame1").Visible()); });
    w.B().DeleteAllSavedFiles();
    // One recount for each of the 24 codes in List3. The host counts the browser's calls, and no
    // AddFind ran here.
    EXPECT_EQ(w.state.loadCacheFiles, 24);
    EXPECT_FALSE(w.Get<forms::Frame>("Frame1").Visible());
}

TEST(BrowserDeletion, FormatWithCounterZeroIsSkippedByTheWholeDeletionOnly) {
    BrowserWindow w;
    w.AddFind("GIF", 1, Fixture("detectors/picture.gif"));
    // The file stays on disk while the counter says there is none, which is the disagreement this
    // test needs.
    w.Store().SetCounter(scan::Format::GIF, 0);
    w.B().DeleteAllSavedFiles();
    EXPECT_TRUE(fs::exists(w.Sub("GIF") / "1_src.GIF"));
    EXPECT_EQ(w.Store().FindCounterFromExtension("GIF"), 1);  // the recount finds it again

    // The recount has just raised the counter to 1, so it is forced to 0 again. Deleting a single
    // format goes by the folder and removes the file all the same.
    w.Store().SetCounter(scan::Format::GIF, 0);
    w.B().DeleteSavedFilesOfFormat("GIF");
    EXPECT_FALSE(fs::exists(w.Sub("GIF") / "1_src.GIF"));
    EXPECT_TRUE(fs::is_directory(w.App() / "GIF"));
}

TEST(BrowserDeletion, OneFormatIsSelectedAgainAndTheListEndsEmpty) {
    BrowserWindow w;
    SeedStore(w);
    // Becomes 2_two.WAV beside 1_src.WAV, so the subfolder holds two files when the count is first
    // shown.
    w.AddFind("WAV", 2, Fixture("detectors/sound.wav"), "two");
    std::string remaining;
    YieldProbe probe([&] { remaining = w.Get<forms::Label>("Label15").Caption(); });
    w.B().DeleteSavedFilesOfFormat("WAV");
    EXPECT_EQ(remaining, "2");  // the subfolder's count, before its files go
    EXPECT_EQ(FilesUnder(w.App() / "WAV"), 0u);
    // The ICO finds are untouched, including the read-only one.
    EXPECT_EQ(FilesUnder(w.App() / "ICO"), 3u);
    // Group 1, item 3 is WAV. No click selected it beforehand, so the deletion itself made it
    // active.
    EXPECT_TRUE(w.Bar().GetItemActive(1, 3));
    EXPECT_EQ(w.state.CurrentFormat, "WAV");
    EXPECT_EQ(w.List().Count(), 0);
    EXPECT_TRUE(w.List().Enabled());
    EXPECT_EQ(w.Bar().GetItemCaption(1, 3), "WAV\t0");
    EXPECT_EQ(w.Bar().GetItemCaption(0, 0), "ICO\t201");
    EXPECT_FALSE(w.Get<forms::Frame>("Frame1").Visible());
}

TEST(BrowserDeletion, MenuRunsTheButtonOnlyWhileItIsEnabled) {
    BrowserWindow w;
    SeedStore(w);
    w.Get<controls::ZelButton>("ZelButton5").SetEnabled(false);
    forms::RecordingMessageSink messages;
    // The menu handler is called directly. With the button disabled it stops before the question,
    // so no answer needs to be queued.
    w.B().clear_cache_menu_Click();
    EXPECT_TRUE(messages.Calls().empty());
    EXPECT_EQ(FilesUnder(w.App()), 6u);
}

}  // namespace
}  // namespace browser::testing
