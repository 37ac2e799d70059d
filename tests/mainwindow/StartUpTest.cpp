// Start-up, command line and closing of the real main window, with the platform's answers
// (administrator, another instance, the command line, pauses) given by the test.

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "controls/button/ZelButton.h"
#include "controls/foldertree/ZelkViewFolder.h"
#include "controls/progressbar/ZelkBar.h"
#include "forms/Control.h"
#include "forms/FileLists.h"
#include "forms/Graphics.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/MsgBox.h"
#include "forms/PictureBox.h"
#include "forms/Settings.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Settings.h"
#include "mainwindow/SplashFrm.h"

namespace mainwindow {
namespace {

// The tests that depend on stored settings delete this key before they start the window, so a
// value left by an earlier run cannot decide the result.
constexpr char kSettingsKey[] = "Software\\Zelk\\Kelvora Gleaner";

// Opening the key does not create it, so the check leaves the registry as it was. Every failure to
// open counts as no settings, whatever its reason.
bool SettingsExist() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// One call of the sleep seam: the length asked for, and what the splash showed at that moment in
// Label2 and ZelkBar1. Without a splash the record holds "" and -1. The seam returns at once, so
// the tests do not wait.
struct Pause {
    int ms;
    std::string format;
    int bar;
};

// A program folder with a blank in its name, a recorded message box and the window.
struct Started {
    // `partial`: the text of a second language file, Partial.ini, when not empty.
    // `wideArguments`, when given, stand after the program's path instead of `commandLine`, as
    // the process has them in UTF-16.
    // `english`, when given, is the text of the English language file instead of the shipped one.
    explicit Started(std::string commandLine, bool admin = true, const std::string& partial = {},
                     std::wstring wideArguments = {}, const std::optional<std::string>& english = {}) {
        folder = (dir.Path() / "Kelvora Gleaner").string();
        // The program folder as the build makes it, with the English language file.
        std::filesystem::create_directories(dir.Path() / "Kelvora Gleaner" / "Language");
        // An optional is needed because the empty text is a case of its own: "" writes an empty
        // English.ini, while no value copies the shipped file.
        if (english) {
            testing_support::WriteFile(folder + "\\Language\\English.ini", *english);
        } else {
            // This form of copy_file throws when the source is not there, so a wrong fixture
            // folder ends the test here and not later in some caption.
            std::filesystem::copy_file(KG_FIXTURE_DIR "/../../data/Language/English.ini",
                                       dir.Path() / "Kelvora Gleaner" / "Language" / "English.ini");
        }
        if (!partial.empty()) {
            testing_support::WriteFile(folder + "\\Language\\Partial.ini", partial);
        }
        StartUpSeams seams;
        // The answer is captured by copy, since the constructor's parameter ends with the
        // constructor while the window lives on.
        seams.isUserAdmin = [admin] { return admin; };
        // The lambda goes through `form`, so it may run only once that member is set. Construction
        // and Load are therefore two steps below: the pauses come during Load, when `form` already
        // points to the window.
        seams.sleep = [this](int ms) {
            SplashFrm* s = form->Splash();
            pauses.push_back({ms, s ? s->Get<forms::Label>("Label2").Caption() : "",
                              s ? s->Get<controls::ZelkBar>("ZelkBar1").Value() : -1});
        };
        // A process's command line begins with its own path, so a quoted one stands in front for
        // the program to step over. With an empty `commandLine` the text ends in the blank after
        // the closing quote.
        seams.commandLine = [commandLine] { return "\"C:\\Kelglean.exe\" " + commandLine; };
        // Without wide arguments the seam keeps the default that StartUpSeams gives it. The tests
        // that pass them leave `commandLine` empty, so what they see comes from the wide text.
        if (!wideArguments.empty()) {
            seams.wideCommandLine = [wideArguments] { return L"\"C:\\Kelglean.exe\" " + wideArguments; };
        }
        seams.programFolder = folder;
        form = std::make_unique<MainWindow>(seams);
        // Load runs the whole start-up, including a scan asked for by the command line, so the
        // tests read results and messages as soon as the object exists.
        form->Load();
    }
    ~Started() {
        // The window may be gone already, because start-up ended early or the test itself unloaded
        // it.
        if (form->Loaded()) {
            // Unload refuses while a scan counts as running. A test that stopped halfway with
            // ScanIdle false would otherwise leave its window loaded.
            form->Scan.ScanIdle = true;
            form->Unload();
        }
    }
    const std::string& File1Path() { return form->Get<forms::FileListBox>("File1").Path(); }

    // The order of the members matters, as they are destroyed from the last to the first. The
    // window goes before the pauses and the message sink it may still use, and the folder is
    // removed last. In the other direction, the sink is in place before the window is made.
    testing_support::TempDir dir;
    std::string folder;
    forms::RecordingMessageSink messages;
    std::vector<Pause> pauses;
    std::unique_ptr<MainWindow> form;
};

TEST(StartUp, ASecondInstanceSaysSoAndGoesNoFurther) {
    forms::RecordingMessageSink messages;
    // Just the one seam is given; the others keep their defaults.
    MainWindow form({.anotherInstanceRuns = [] { return true; }});
    EXPECT_FALSE(form.Initialize());
    ASSERT_EQ(messages.Calls().size(), 1u);
    EXPECT_EQ(messages.Calls()[0].prompt, "Kelvora Gleaner it's already running.");
    EXPECT_EQ(messages.Calls()[0].title, "Kelvora Gleaner");
    EXPECT_EQ(messages.Calls()[0].Icon(), static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_FALSE(form.Loaded());
    // The same call with the opposite answer goes through, which shows that the refusal above came
    // from the seam and from nothing else.
    MainWindow first({.anotherInstanceRuns = [] { return false; }});
    EXPECT_TRUE(first.Initialize());
}

TEST(StartUp, WithoutAdministratorRightsItEndsBeforeTheSplashAndWritesNothing) {
    // The key has to be gone beforehand, or finding it absent at the end would prove nothing about
    // this start.
    RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
    Started s("", false);
    ASSERT_EQ(s.messages.Calls().size(), 1u);
    EXPECT_EQ(s.messages.Calls()[0].prompt,
              "Kelvora Gleaner needs administrator's rights to run correctly. The program will "
              "exit now.");
    EXPECT_EQ(s.messages.Calls()[0].title, "Run Program with Administrator Rights");
    EXPECT_EQ(s.messages.Calls()[0].Icon(), static_cast<UINT>(MB_ICONSTOP));
    EXPECT_TRUE(s.pauses.empty());  // no splash
    EXPECT_FALSE(s.form->Loaded());
    // A full start-up makes a folder for each format, ICO among them, so its absence shows that
    // the program stopped before it touched the store.
    EXPECT_FALSE(std::filesystem::exists(s.folder + "\\ICO"));
    EXPECT_FALSE(SettingsExist());
}

TEST(StartUp, CountsTheStoreUnderTheSplashAndShowsTheBrowsePane) {
    Started s("");
    MainWindow& f = *s.form;
    ASSERT_TRUE(f.Loaded());
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.Caption(), "Kelvora Gleaner v6.3");
    EXPECT_EQ(f.Splash(), nullptr);
    EXPECT_FALSE(f.StartupIncomplete);
    // A sample of the 24 formats, with the first two and the last of List3 among them.
    for (const char* code : {"ICO", "WAV", "XM", "PPM", "EMF", "ASF"}) {
        EXPECT_TRUE(std::filesystem::is_directory(s.folder + "\\" + code)) << code;
    }
    // One pause of a second as the splash shows, then 10 ms before each format after ICO.
    ASSERT_EQ(s.pauses.size(), 24u);
    // From the second pause on, pause n finds the bar at n + 1: pause 1 at 2 and pause 23 at 24.
    // The splash takes ANI right after ICO, while List3 below has WAV there, so the two orders are
    // not the same.
    EXPECT_EQ(s.pauses[0].ms, 1000);
    EXPECT_EQ(s.pauses[1].ms, 10);
    EXPECT_EQ(s.pauses[1].format, "[ ANI Files ]");
    EXPECT_EQ(s.pauses[1].bar, 2);
    EXPECT_EQ(s.pauses[23].format, "[ XM Files ]");
    EXPECT_EQ(s.pauses[23].bar, 24);

    EXPECT_TRUE(f.Get<forms::PictureBox>("Picture5", 1).Visible());
    EXPECT_FALSE(f.Get<forms::PictureBox>("Picture5", 0).Visible());
    EXPECT_EQ(f.BrowsePaneShown, 1);
    EXPECT_EQ(f.StartFolder(), "c:\\");
    EXPECT_EQ(_stricmp(s.File1Path().c_str(), "c:\\"), 0) << s.File1Path();  // the tree names the drive
    auto& formats = f.Get<forms::ListBox>("List3");
    ASSERT_EQ(formats.ListCount(), 24);
    EXPECT_EQ(formats.List(0), "ICO");
    EXPECT_EQ(formats.List(1), "WAV");
    EXPECT_EQ(formats.List(23), "XM");
    // Link i is captioned i + 1, so the checked ones run from "2" to "20". They are there but
    // hidden, as nothing has been found yet.
    for (int i = 1; i < 20; ++i) {
        auto& link = f.Get<forms::Label>("Label7", i);
        EXPECT_EQ(link.Caption(), std::to_string(i + 1));
        EXPECT_FALSE(link.Visible());
        const auto& before = f.Get<forms::Label>("Label7", i - 1);
        // Each link starts 40 units after the right edge of the one before: after a label at 1000
        // that is 200 wide, anything from 1225 to 1255 passes. Measuring from the neighbour's real
        // place keeps the rounding from adding up along the row.
        EXPECT_NEAR(link.Left(), before.Left() + before.Width() + 40, 15);  // whole pixels
    }
    EXPECT_TRUE(s.messages.Calls().empty());
}

TEST(StartUp, TheCommandLinePicksTheStartFolder) {
    testing_support::TempDir place;
    const std::string folder = (place.Path() / "with blanks").string();
    std::filesystem::create_directories(folder);
    const std::string file = folder + "\\Some File.TXT";
    testing_support::WriteFile(file, "bytes");
    // A lone quote counts as no path and gives the default folder without a message. A folder is
    // taken as it is, and a file gives the folder it lies in. A bad name or a missing path brings
    // one message and falls back to c:\.
    struct Row {
        std::string commandLine;
        std::string startFolder;
        std::string message;
    } rows[] = {
        {"\"", "c:\\", ""},
        {"\"" + folder + "\"", folder, ""},
        {"\"" + file + "\"", folder, ""},
        {"C:\\a<b>.txt", "c:\\", "52\tBad file name or number\r'C:\\a<b>.txt'"},
        {"\"" + folder + "\\missing\"", "c:\\", "Can't find '" + folder + "\\missing'."},
    };
    // Each round has its own program folder and window, and both are gone before the next row
    // starts.
    for (const Row& r : rows) {
        Started s(r.commandLine);
        EXPECT_EQ(s.form->StartFolder(), r.startFolder) << r.commandLine;
        EXPECT_EQ(_stricmp(s.File1Path().c_str(), r.startFolder.c_str()), 0) << r.commandLine << " " << s.File1Path();
        if (r.message.empty()) {
            EXPECT_TRUE(s.messages.Calls().empty()) << r.commandLine;
        } else {
            ASSERT_EQ(s.messages.Calls().size(), 1u) << r.commandLine;
            EXPECT_EQ(s.messages.Calls()[0].prompt, r.message);
            EXPECT_EQ(s.messages.Calls()[0].title, "Kelvora Gleaner v6.3");
        }
    }
}

// What the main window holds at the moment it first shows, recorded by a hook on its showing.
struct FirstShown {
    // Set by the first showing, so that later ones do not overwrite the record.
    bool seen = false;
    std::string treePath, filesFolder, listedFolder;
    std::vector<std::string> files, browsed;  // the hidden file list's names, the browse pane's

    // A hook procedure is given no pointer of its own, so it finds the record to fill through this
    // static one. While it is null the hook records nothing, and it has to be null again before
    // the record goes out of scope.
    static FirstShown*& Current() {
        static FirstShown* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        // For this kind of hook lParam points to the message about to be delivered. It is read
        // only after the code has been found to be HC_ACTION.
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lp);
        FirstShown* r = Current();
        // WM_SHOWWINDOW with a non-zero wParam means that the window is being shown, not hidden.
        // The hook runs before the window's own procedure, so the record holds the state from
        // before the window handles the message.
        if (code == HC_ACTION && r && !r->seen && call->message == WM_SHOWWINDOW && call->wParam) {
            // The splash and the controls pass through here too; the cast lets only the main
            // window on, and gives null for a handle that has no window object.
            if (auto* form = dynamic_cast<MainWindow*>(forms::Window::FromHandle(call->hwnd))) {
                // Set before the reads, so that a showing message sent while they run cannot start
                // a second record.
                r->seen = true;
                r->treePath = form->Get<controls::ZelkViewFolder>("FolderTreeview1").Path();
                r->filesFolder = form->Get<forms::FileListBox>("File1").Path();
                r->listedFolder = form->Get<forms::DirListBox>("Dir3").Path();
                r->files = form->Get<forms::FileListBox>("File1").Names();
                const auto& list = form->Get<forms::ListView>("lvDir");
                // The rows of the list view count from 1.
                for (int i = 1; i <= list.Count(); ++i) r->browsed.push_back(list.Text(i));
            }
        }
        // Other hooks on the thread get the message only if it is passed on.
        return CallNextHookEx(nullptr, code, wp, lp);
    }
};

TEST(StartUp, TheWindowFirstShowsWithTheTreeOnTheStartFolder) {
    testing_support::TempDir place;
    const std::string folder = (place.Path() / "start here").string();
    std::filesystem::create_directories(folder);
    const std::string file = folder + "\\named.txt";
    testing_support::WriteFile(file, "bytes");
    // Without a scan the file list shows the folder too; before a scan it keeps the ticked file
    // (its lists name the folder by its short form).
    const struct {
        std::string commandLine, startFolder;
        bool listShowsIt;
    } rows[] = {{"", "c:\\", true}, {"\"" + file + "\"", folder, false}};
    for (const auto& r : rows) {
        // Declared outside the block that holds the window, so the record outlives everything that
        // could write to it.
        FirstShown shown;
        FirstShown::Current() = &shown;
        // Set before the window is made, because it shows inside the constructor of Started. With
        // this thread's id and no module, the hook sees the messages of this thread alone.
        HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, FirstShown::Hook, nullptr, GetCurrentThreadId());
        {
            Started s(r.commandLine);
            // The hook is removed before the first assertion, which may leave the test at once and
            // would otherwise leave the hook pointing at a record that has ended.
            UnhookWindowsHookEx(hook);
            FirstShown::Current() = nullptr;
            ASSERT_TRUE(shown.seen) << r.commandLine;
            EXPECT_EQ(_stricmp(shown.treePath.c_str(), r.startFolder.c_str()), 0) << r.commandLine << ": " << shown.treePath;
            if (r.listShowsIt) {
                EXPECT_EQ(_stricmp(shown.filesFolder.c_str(), r.startFolder.c_str()), 0) << shown.filesFolder;
                EXPECT_EQ(_stricmp(shown.listedFolder.c_str(), r.startFolder.c_str()), 0) << shown.listedFolder;
            }
        }
    }
}

// A large folder takes seconds to list: the window shows before its files are listed, the scan
// follows, and the browse pane lists them at the end.
TEST(StartUp, AFolderOnTheCommandLineShowsTheWindowBeforeItsFilesAreListed) {
    testing_support::TempDir place;
    const std::string folder = (place.Path() / "many files").string();
    std::filesystem::create_directories(folder);
    const std::string icon = testing_support::ReadFile(KG_FIXTURE_DIR "/scan/icon-8bit.ico");
    const std::vector<std::string> names = {"a.dll", "b.bin", "c.bin"};
    // The icon lies 700 bytes into the file, so it is found only by a scan of the contents. The
    // other two files hold no icon, which makes a.dll the one possible source of results.
    testing_support::WriteFile(folder + "\\a.dll", std::string(700, '\x55') + icon);
    testing_support::WriteFile(folder + "\\b.bin", "bytes");
    testing_support::WriteFile(folder + "\\c.bin", "bytes");
    // Looks for just the three test files, because at the first showing the lists may still hold
    // the names of another folder.
    auto holdsAny = [&](const std::vector<std::string>& listed) {
        return std::any_of(listed.begin(), listed.end(), [&](const std::string& n) {
            return std::find(names.begin(), names.end(), n) != names.end();
        });
    };
    FirstShown shown;
    FirstShown::Current() = &shown;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, FirstShown::Hook, nullptr, GetCurrentThreadId());
    Started s("\"" + folder + "\"");
    UnhookWindowsHookEx(hook);
    FirstShown::Current() = nullptr;
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(_stricmp(shown.treePath.c_str(), folder.c_str()), 0) << shown.treePath;
    EXPECT_FALSE(holdsAny(shown.files)) << "the folder was listed before the window showed";
    EXPECT_FALSE(holdsAny(shown.browsed)) << "the folder was listed before the window showed";

    auto& results = s.form->Get<forms::ListView>("ListView2");
    // The loop below would pass on an empty list, so there must be at least one result first.
    ASSERT_GT(results.Count(), 0);
    for (int i = 1; i <= results.Count(); ++i) EXPECT_EQ(results.Text(i), "a.dll");
    EXPECT_EQ(_stricmp(s.File1Path().c_str(), folder.c_str()), 0) << s.File1Path();
    const auto& list = s.form->Get<forms::ListView>("lvDir");
    std::vector<std::string> browsed;
    for (int i = 1; i <= list.Count(); ++i) browsed.push_back(list.Text(i));
    // The order in the browse pane is not under test; sorting brings the names into the order of
    // `names`.
    std::sort(browsed.begin(), browsed.end());
    EXPECT_EQ(browsed, names);
}

TEST(StartUp, AFileOnTheCommandLineIsScannedAlone) {
    testing_support::TempDir place;
    const std::string folder = (place.Path() / "some files").string();
    std::filesystem::create_directories(folder);
    const std::string icon = testing_support::ReadFile(KG_FIXTURE_DIR "/scan/icon-8bit.ico");
    for (const char* name : {"a.dll", "Named.dll", "z.dll"}) {
        // All three files hold the same icon, so a scan that strayed to a neighbour would show up
        // in the results.
        testing_support::WriteFile(folder + "\\" + name, std::string(700, '\x55') + icon + std::string(900, '\x55'));
    }
    // The name differs in case from Named.dll on the disk. It must still match, and the results
    // give it in small letters.
    Started s("\"" + folder + "\\named.DLL\"");
    // Its entry alone was ticked for the scan: every find comes from it (the list is filled
    // again afterwards, when the tree shows the folder).
    auto& results = s.form->Get<forms::ListView>("ListView2");
    ASSERT_GT(results.Count(), 0);
    for (int i = 1; i <= results.Count(); ++i) EXPECT_EQ(results.Text(i), "named.dll");
    EXPECT_EQ(s.form->Get<forms::ListView>("lvDir").Count(), 3);
}

// Folders and files made by their names as written, at any length, removed in reverse order.
class MadeAsWritten {
public:
    // Makes one level only, so the parent must exist already. A failed assertion leaves this
    // function but not the test, and the path is then not noted for removal.
    void Folder(const std::string& path) {
        ASSERT_TRUE(CreateDirectoryW(Literal(path).c_str(), nullptr)) << path.size();
        made_.push_back(path);
    }
    void File(const std::string& path, const std::string& bytes) {
        // CREATE_NEW fails on a file that is already there, so the destructor removes nothing that
        // this object did not make.
        const HANDLE h = CreateFileW(Literal(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << path.size();
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
        made_.push_back(path);
    }
    ~MadeAsWritten() {
        // Contents were made after their folder, so going backwards empties each folder before its
        // turn. DeleteFileW fails on a folder, and RemoveDirectoryW then takes it.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            if (!DeleteFileW(Literal(*it).c_str())) RemoveDirectoryW(Literal(*it).c_str());
        }
    }

private:
    static std::wstring Literal(const std::string& path) {
        // The prefix makes Windows take the path as it stands: the usual length limit falls away,
        // and a dot or blank at the end of a name is kept. The path must be full and written with
        // backslashes.
        return L"\\\\?\\" + std::wstring(path.begin(), path.end());  // the test's paths are ASCII
    }
    std::vector<std::string> made_;
};

// A file in a folder whose path is too long for the plain calls, or whose name ends in a dot or
// a blank, is scanned when the command line names it.
TEST(StartUp, AFileOnTheCommandLineIsScannedWhateverItsFolder) {
    testing_support::TempDir place;
    const std::string icon = testing_support::ReadFile(KG_FIXTURE_DIR "/scan/icon-8bit.ico");
    const std::string bytes = std::string(700, '\x55') + icon + std::string(900, '\x55');
    // Declared after the temporary folder and so destroyed before it: the long and odd names are
    // removed by their literal form before the folder itself is cleared away.
    MadeAsWritten made;
    std::vector<std::string> files;
    for (const std::size_t length : {270, 300, 409, 1000}) {
        std::string folder = place.Path().string() + "\\L" + std::to_string(length);
        made.Folder(folder);
        // The folder alone is at least 261 characters long, past the usual limit. Length 270 gives
        // max(261, 240) = 261, and length 1000 gives 970, which leaves about 30 for the file.
        const std::size_t folderLength = std::max<std::size_t>(261, length - 30);
        while (folder.size() < folderLength) {
            // A part has at most 120 characters, well under the limit for one name, and at least
            // 1; the 1 taken off is its backslash. From 60 characters towards 261, the first part
            // brings 181 and the second, with 79 letters, exactly 261.
            folder += "\\" + std::string(std::min<std::size_t>(120, std::max<std::size_t>(1, folderLength - folder.size() - 1)), 'd');
            made.Folder(folder);
        }
        // The 5 is the backslash and ".bin". With a folder of 261 and a length of 270, four
        // letters are left for the name: 261 + 1 + 4 + 4 = 270.
        files.push_back(folder + "\\" + std::string(length - folder.size() - 5, 'f') + ".bin");
        ASSERT_EQ(files.back().size(), length);
    }
    // Plain calls drop a dot or blank at the end of a name and would look for another folder.
    for (const char* name : {"ddot40.", "dsp "}) {
        const std::string folder = place.Path().string() + "\\" + name;
        made.Folder(folder);
        files.push_back(folder + "\\inside.bin");
    }
    for (const std::string& file : files) made.File(file, bytes);
    for (const std::string& file : files) {
        // The path is cut to 60 characters in the trace, as it can be 1000 long.
        SCOPED_TRACE(file.substr(0, 60) + " (" + std::to_string(file.size()) + ")");
        Started s("\"" + file + "\"");
        EXPECT_TRUE(s.messages.Calls().empty());
        auto& results = s.form->Get<forms::ListView>("ListView2");
        ASSERT_GT(results.Count(), 0);
        const std::string name = file.substr(file.rfind('\\') + 1);
        for (int i = 1; i <= results.Count(); ++i) EXPECT_EQ(results.Text(i), name);
    }
}

// Reads the text in the system's ANSI code page. The count that comes back includes the closing
// null, hence n - 1; a failed conversion returns 0 and gives an empty string.
std::wstring Wide(const std::string& ansi) {
    std::wstring out(ansi.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    return out;
}

// The way back, with room for two bytes a unit, as a double-byte code page needs. A character the
// page lacks is replaced by another, so the result may not name the same file any more; the
// expected messages below are built from that text.
std::string Ansi(const std::wstring& wide) {
    std::string out(wide.size() * 2 + 1, '\0');
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, out.data(), static_cast<int>(out.size()),
                                      nullptr, nullptr);
    out.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    return out;
}

// A name the code page cannot hold is scanned by its short name; a device, text that is no
// path, or a path that is not there is not found, and nothing is scanned.
TEST(StartUp, TheCommandLineScansWhatItCanReachAndFindsNothingElse) {
    testing_support::TempDir place;
    const std::string folder = (place.Path() / "in").string();
    std::filesystem::create_directories(folder);
    // The characters come from two ranges far apart, so many code pages cannot hold them all. On
    // one that can, the test is skipped, since no short name would be needed.
    const std::wstring name = L"\x0444\x0430\x0439\x043B_\x65E5\x672C\x8A9E.bin";
    const std::wstring file = Wide(folder) + L"\\" + name;
    const std::string icon = testing_support::ReadFile(KG_FIXTURE_DIR "/scan/icon-8bit.ico");
    {
        // Opened through a wide path, since a narrow one could not carry the name. The block
        // closes the file before anything scans it.
        std::ofstream out(std::filesystem::path(file), std::ios::binary);
        out << std::string(700, '\x55') << icon << std::string(900, '\x55');
    }
    // Holds the same icon, so scanning the whole folder in place of the one file would show in the
    // results.
    testing_support::WriteFile(folder + "\\other.bin", std::string(700, '\x55') + icon);
    if (forms::LosslessAnsi(name)) GTEST_SKIP() << "this code page holds the name";
    const std::optional<std::string> shortName = forms::ListedName(Ansi(file));
    // Short names can be switched off for a volume, and without one the first two rows have
    // nothing to compare with.
    ASSERT_TRUE(shortName) << "no short name";
    const std::wstring missing = Wide(folder) + L"\\\x65E5\x672C.bin";
    // The path is given with and without quotes. The device names come in capitals and small
    // letters, with an extension and behind a folder, and must be refused in every one of these
    // forms.
    struct Row {
        std::wstring arguments;
        std::string message;  // "" for none
        std::string scanned;  // the one source the results name; "" for no scan
    } rows[] = {
        {L"\"" + file + L"\"", "", *shortName},
        {file, "", *shortName},
        {L"\"some words?\"", "Can't find 'some words?'.", ""},
        {L"\"a<b>\"", "Can't find 'a<b>'.", ""},
        {L"\"" + missing + L"\"", "Can't find '" + Ansi(missing) + "'.", ""},
        {L"CON", "Can't find 'CON'.", ""},
        {L"\"nul\"", "Can't find 'nul'.", ""},
        {L"COM1", "Can't find 'COM1'.", ""},
        {L"lpt9.txt", "Can't find 'lpt9.txt'.", ""},
        {Wide(folder) + L"\\aux", "Can't find '" + folder + "\\aux'.", ""},
        {L"\\\\.\\PhysicalDrive0", "Can't find '\\\\.\\PhysicalDrive0'.", ""},
    };
    for (const Row& r : rows) {
        const std::string trace = Ansi(r.arguments);
        // The narrow command line stays empty, so the outcome rests on the UTF-16 text.
        Started s("", true, {}, r.arguments);
        if (r.message.empty()) {
            EXPECT_TRUE(s.messages.Calls().empty()) << trace;
        } else {
            ASSERT_EQ(s.messages.Calls().size(), 1u) << trace;
            EXPECT_EQ(s.messages.Calls()[0].prompt, r.message);
        }
        auto& results = s.form->Get<forms::ListView>("ListView2");
        if (r.scanned.empty()) {
            EXPECT_EQ(results.Count(), 0) << trace;
            EXPECT_EQ(s.form->StartFolder(), "c:\\") << trace;
            // Nothing was scanned, so the checks on the sources do not apply to this row.
            continue;
        }
        EXPECT_EQ(s.form->StartFolder(), folder) << trace;
        ASSERT_GT(results.Count(), 0) << trace;
        for (int i = 1; i <= results.Count(); ++i) {
            // Case is ignored, because the short name and the listed one may differ in it.
            EXPECT_EQ(_stricmp(results.Text(i).c_str(), r.scanned.c_str()), 0) << trace << " " << results.Text(i);
        }
    }
}

// Command lines as people type them and shells and shortcuts pass them: forward slashes, blanks
// or tabs after the closing quote, a folder's closing backslash before the quote. A path that is
// there is scanned; one that is not says which.
TEST(StartUp, TheCommandLineIsScannedWhateverItsSeparatorsQuotesAndTrailingBlanks) {
    testing_support::TempDir place;
    const std::string folder = (place.Path() / "typed in").string();
    std::filesystem::create_directories(folder);
    const std::string icon = testing_support::ReadFile(KG_FIXTURE_DIR "/scan/icon-8bit.ico");
    testing_support::WriteFile(folder + "\\file.bin", std::string(700, '\x55') + icon + std::string(900, '\x55'));
    std::string slashed = folder;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // The messages name the path with backslashes even when it was typed with forward slashes, and
    // without the blanks after the quote. A backslash before the closing quote must not be read as
    // an escaped quote. The rows that name the folder expect the same results as the file, its one
    // entry.
    const struct Row {
        std::string commandLine;
        std::string message;  // "" for none
        bool scanned;
    } rows[] = {
        {"\"" + slashed + "/file.bin\"", "", true},
        {"\"" + folder + "\\file.bin\" ", "", true},
        {"\"" + folder + "\\file.bin\"\t", "", true},
        {"\"" + folder + "\\file.bin\" \t ", "", true},
        {"\"" + folder + "\\\" ", "", true},
        {"\"" + folder + "\\\"", "", true},
        {"\"" + slashed + "/\"\t", "", true},
        {"\"" + folder + "\\missing.bin\" ", "Can't find '" + folder + "\\missing.bin'.", false},
        {"\"" + slashed + "/missing.bin\"", "Can't find '" + folder + "\\missing.bin'.", false},
        {"\"C:\\a<b>.txt\" ", "52\tBad file name or number\r'C:\\a<b>.txt'", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.commandLine);
        Started s(r.commandLine);
        if (r.message.empty()) {
            // The streamed text is evaluated only when the check fails, and then there is a first
            // message to show.
            EXPECT_TRUE(s.messages.Calls().empty()) << s.messages.Calls()[0].prompt;
        } else {
            ASSERT_EQ(s.messages.Calls().size(), 1u);
            EXPECT_EQ(s.messages.Calls()[0].prompt, r.message);
        }
        auto& results = s.form->Get<forms::ListView>("ListView2");
        if (!r.scanned) {
            EXPECT_EQ(results.Count(), 0);
            EXPECT_EQ(s.form->StartFolder(), "c:\\");
            continue;
        }
        ASSERT_GT(results.Count(), 0);
        for (int i = 1; i <= results.Count(); ++i) EXPECT_EQ(results.Text(i), "file.bin");
        EXPECT_EQ(_stricmp(s.File1Path().c_str(), folder.c_str()), 0) << s.File1Path();
    }
}

TEST(StartUp, AFileInADriveRootStartsOnTheRoot) {
    // The folder of a file in the root keeps its backslash, as "C:" alone means the current folder
    // of that drive. The capital letter tells it from the default "c:\", so these checks compare
    // with case. The test needs the right to write to the root.
    const std::string file = "C:\\kg-root-test.txt";
    testing_support::WriteFile(file, "x");
    {
        Started s("\"" + file + "\"");
        EXPECT_EQ(s.form->StartFolder(), "C:\\");
        EXPECT_EQ(s.File1Path(), "C:\\");
    }
    DeleteFileA(file.c_str());
}

// A translation of every text but two: the Search Folder button in German, and no Search Files.
std::string PartialTranslation() {
    std::string text = testing_support::ReadFile(KG_FIXTURE_DIR "/../../data/Language/English.ini");
    // Replaces the whole line from `start` through its line feed, so `with` brings its own line
    // end, and an empty `with` removes the line.
    const auto replaceLine = [&text](const std::string& start, const std::string& with) {
        const std::size_t at = text.find(start);
        const std::size_t end = text.find('\n', at);
        // A key that is not in the file, or a last line without a line feed, leaves the text as it
        // was.
        if (at != std::string::npos && end != std::string::npos) text.replace(at, end + 1 - at, with);
    };
    // The equals sign belongs to the search, so that a longer name beginning the same way does not
    // match.
    replaceLine("Form1.ZelButton3=", "Form1.ZelButton3=&Ordner suchen\r\n");
    replaceLine("Form1.ZelButton2=", "");
    return text;
}

// The stored language is applied over English: a text it leaves out stays English.
TEST(StartUp, TheStoredLanguageIsAppliedOverEnglish) {
    struct Case {
        const char* setting;
        const char* folderButton;  // ZelButton3, which the partial file translates
    };
    const Case cases[] = {{"English.ini", "&Search Folder"}, {"Partial.ini", "&Ordner suchen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
        // Stored before the window is made, as the language is read while it loads. Partial.ini
        // lies in the folder in both cases, so the setting alone decides.
        forms::SaveSetting(kSettingsApp, kSettingsSection, "Language", c.setting);
        {
            Started s("", true, PartialTranslation());
            EXPECT_TRUE(s.messages.Calls().empty());
            EXPECT_EQ(s.form->Get<controls::ZelButton>("ZelButton3").Caption(), c.folderButton);
            // Partial.ini has no line for this button, so in the second case the text can come
            // only from the English below it.
            EXPECT_EQ(s.form->Get<controls::ZelButton>("ZelButton2").Caption(), "&Search File(s)");
        }
        // Deleted after the block has closed the window, so that nothing written on closing is
        // left for the next test either.
        RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
    }
}

// An English file without the program's texts: told once as no language file, and every text
// is the program's own English one, never "##", also where a scan shows its end.
TEST(StartUp, AnEnglishFileWithoutItsTextsGivesTheProgramsOwn) {
    testing_support::TempDir place;
    const std::string icon = testing_support::ReadFile(KG_FIXTURE_DIR "/scan/icon-8bit.ico");
    const std::string file = (place.Path() / "three.bin").string();
    testing_support::WriteFile(file, std::string(700, '\x55') + icon + std::string(900, '\x55'));
    // Five files that can be read but give no usable text: empty, just a mark, a few keys, or
    // messages that are themselves the "##" placeholder.
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"empty", ""},
        {"byte order mark only", "\xEF\xBB\xBF"},
        {"only Language=", "Language=\r\n"},
        {"a section and its name only", "[Language]\r\nLanguage=English\r\nTranslatedBy=Zelk\r\n"},
        {"messages kept with ##", "[Language]\r\nmessage_21=##\r\nmessage_23=##\r\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
        // The text goes in as a value even when it is "", so the shipped file is never copied
        // here.
        Started s("\"" + file + "\"", true, {}, {}, r.text);
        MainWindow& f = *s.form;
        ASSERT_EQ(s.messages.Calls().size(), 1u);
        EXPECT_EQ(s.messages.Calls()[0].prompt,
                  s.folder + "\\Language\\English.ini\rlacks most of the program's texts and is not a language file.");
        // The scan has to find something and reach its end, for the texts checked next include
        // those shown at that point.
        ASSERT_GT(f.Get<forms::ListView>("ListView2").Count(), 0);
        EXPECT_EQ(f.Get<forms::Label>("Label3").Caption(), "Scan Finished.");
        EXPECT_EQ(f.FilesFoundText, "files found.");
        EXPECT_EQ(f.Get<forms::Label>("Label9").Caption(), "Select Drive/Folder or File(s) to scan.");
        const auto& results = f.Get<forms::ListView>("ListView2");
        EXPECT_EQ(results.ColumnText(1), "Filename");
        EXPECT_EQ(results.ColumnText(2), "Type");
        EXPECT_EQ(results.ColumnText(3), "Size");
        EXPECT_EQ(results.ColumnText(4), "Extracted Filename");
        // Starts at 1: entry 0 is not checked.
        for (int n = 1; n < static_cast<int>(f.LanguageMessages.size()); ++n) {
            EXPECT_EQ(f.LanguageMessages[static_cast<std::size_t>(n)].find("##"), std::string::npos) << n;
        }
        // Goes through all items of the window, so a control added later is covered as well. An
        // item of none of the three types leaves the caption empty and passes.
        for (forms::Item* item : f.Items()) {
            std::string caption;
            if (const auto* button = dynamic_cast<const controls::ZelButton*>(item)) {
                caption = button->Caption();
            } else if (const auto* label = dynamic_cast<const forms::Label*>(item)) {
                caption = label->Caption();
            } else if (const auto* control = dynamic_cast<const forms::Control*>(item)) {
                caption = control->Caption();
            }
            EXPECT_EQ(caption.find("##"), std::string::npos) << item->Name() << ": " << caption;
        }
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
}

TEST(Closing, IsRefusedWhileAScanRunsOrStops) {
    Started s("");
    MainWindow& f = *s.form;
    // Stands for a running scan without starting one.
    f.Scan.ScanIdle = false;
    EXPECT_FALSE(f.Unload());
    f.Scan.ScanIdle = true;
    auto& stop = f.Get<controls::ZelButton>("ZelButton7");
    // A disabled ZelButton7 stands for a scan that was told to stop but has not ended; it blocks
    // closing even with ScanIdle true.
    stop.SetEnabled(false);
    EXPECT_FALSE(f.Unload());
    // While closing is refused this call leaves the window loaded; once the button is enabled
    // again, the same call closes it.
    f.ExitWhenIdle();
    EXPECT_TRUE(f.Loaded());
    stop.SetEnabled(true);
    f.ExitWhenIdle();
    EXPECT_FALSE(f.Loaded());
}

TEST(Closing, WithDeleteOnExitEveryFindGoesFirst) {
    Started s("");
    // The file is put into the store after start-up has counted it, so LoadCacheFiles has to read
    // ICO again before the window can know of it.
    const std::string find = s.folder + "\\ICO\\1_200\\1_setup.exe.ICO";
    std::filesystem::create_directories(s.folder + "\\ICO\\1_200");
    testing_support::WriteFile(find, "icon");
    s.form->Store.LoadCacheFiles("ICO");
    s.form->DeleteOnExit = true;
    EXPECT_TRUE(s.form->Unload());
    EXPECT_FALSE(std::filesystem::exists(find));
    // The finds go, but the folder of the format stays.
    EXPECT_TRUE(std::filesystem::is_directory(s.folder + "\\ICO"));
}

TEST(Closing, TheEndOfTheSessionAsksOnceAndThenUnloads) {
    Started s("");
    MainWindow& f = *s.form;
    f.Scan.ScanIdle = false;
    // SendMessage returns after the window has handled the message, so its answer and the state
    // can be checked at once. FALSE holds up the end of the session while a scan runs.
    EXPECT_EQ(SendMessageA(f.Hwnd(), WM_QUERYENDSESSION, 0, 0), FALSE);
    f.Scan.ScanIdle = true;
    EXPECT_EQ(SendMessageA(f.Hwnd(), WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageA(f.Hwnd(), WM_ENDSESSION, FALSE, 0);  // someone else said no
    // Saying yes to the question does not close anything yet: the window goes only when
    // WM_ENDSESSION comes with TRUE, and must be ready to be asked again.
    EXPECT_TRUE(f.Loaded());
    EXPECT_EQ(SendMessageA(f.Hwnd(), WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageA(f.Hwnd(), WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(f.Loaded());
}

}  // namespace
}  // namespace mainwindow
