// Scans of the real Kelglean.exe driven from outside: a folder named on the command line, ticked
// files of the browse pane, a folder tree that holds the store itself, Stop, Pause with Resume and
// Cancel, and the guards while a scan runs. The results list and the store on disk must agree.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Driver.h"
#include "scan/win/SizePictures.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;

// The program lives inside the tree that one test scans, so that the walk meets its store.
constexpr char kRoot[] = "C:\\Scan Tests";
constexpr char kProgramFolder[] = "C:\\Scan Tests\\Kelvora Gleaner";
constexpr const char* kFormats[] = {"ICO", "CUR", "ANI", "BMP", "JPG", "GIF", "PNG", "TIF",
                                    "WMF", "IFF", "PCX", "TGA", "EMF", "PPM", "AVI", "MID",
                                    "MP3", "WAV", "BIK", "FLC", "SWF", "OGG", "ASF", "XM"};
// Columns of the results list: File, Type, Size, Multimedia FileName, Contains File.
constexpr int kType = 1, kFindName = 3, kSource = 4;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Fixture(const std::string& relative) {
    std::ifstream in(std::string(KG_FIXTURE_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteSample(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A sample between bytes that hold no signature.
std::string Padded(const std::string& inner) { return std::string(3000, '\x55') + inner + std::string(900, '\x55'); }

// A fresh test folder with the program folder of the build in it, and no stored settings.
struct TestInstall : Installed {
    TestInstall() : Installed(kRoot, kProgramFolder) {}
    static std::string Exe() { return std::string(kProgramFolder) + "\\Kelglean.exe"; }
    static std::string Folder(const std::string& name) { return std::string(kRoot) + "\\" + name; }
};

// One find: the source it came from and its format code.
struct Find {
    std::string source;
    std::string format;
    bool operator<(const Find& o) const { return std::tie(source, format) < std::tie(o.source, o.format); }
    bool operator==(const Find& o) const = default;
};

std::vector<Find> Sorted(std::vector<Find> finds) {
    for (Find& f : finds) f.source = Lower(f.source);
    std::sort(finds.begin(), finds.end());
    return finds;
}

void PrintTo(const Find& f, std::ostream* out) { *out << f.format << " " << f.source; }

// The folder "pick": samples of seven formats inside files of other kinds (a scan passes over
// files with a media extension), two of them in a subfolder, and a GIF file that is not scanned.
std::vector<Find> WritePick() {
    const std::string pick = TestInstall::Folder("pick");
    WriteSample(pick + "\\icons.dll", Padded(Fixture("scan/icon-8bit.ico")));
    WriteSample(pick + "\\cursor.exe", Padded(Fixture("scan/cursor.cur")));
    WriteSample(pick + "\\library.dll", Padded(Fixture("scan/bitmap-24bit.bmp") + std::string(900, '\x55') +
                                             Fixture("detectors/picture.png")));
    WriteSample(pick + "\\picture.gif", Fixture("detectors/picture.gif"));
    WriteSample(pick + "\\deeper\\media.ocx", Padded(Fixture("detectors/sound.wav") + std::string(900, '\x55') +
                                                   Fixture("detectors/picture.jpg")));
    WriteSample(pick + "\\deeper\\anim.dat", Padded(Fixture("detectors/picture.gif")));
    // A 32x32 icon or cursor comes out once: its image is not found again on its own.
    return {{pick + "\\icons.dll", "ICO"},         {pick + "\\cursor.exe", "CUR"},
            {pick + "\\library.dll", "BMP"},       {pick + "\\library.dll", "PNG"},
            {pick + "\\deeper\\media.ocx", "WAV"}, {pick + "\\deeper\\media.ocx", "JPG"},
            {pick + "\\deeper\\anim.dat", "GIF"}};
}

// The main window's controls, found by their class and caption.
struct MainWindow {
    HWND window = nullptr;
    HWND searchFiles = nullptr, searchFolder = nullptr, back = nullptr;
    HWND pause = nullptr, stop = nullptr, results = nullptr;  // on the scan panel
    HWND files = nullptr, tree = nullptr, status = nullptr;

    bool Found() const {
        return window && searchFiles && searchFolder && back && pause && stop && results && files && tree &&
               status;
    }
    // The second panel of the status bar: the scan's state.
    std::string State() const { return StatusBarText(status, 1); }
    bool PanelShown() const { return IsWindowVisible(GetParent(pause)) != FALSE; }
    bool Searching() const { return State() == "Searching..."; }
    // Back and a new folder show the file count there, so this is the end of the last scan.
    bool Finished() const {
        const std::string state = State();
        return WindowText(stop) == "&OK" && state.size() > 13 && state.ends_with(" files found.");
    }
    std::vector<std::vector<std::string>> Rows() const { return ListViewRows(results, 5); }
    std::vector<Find> Finds() const {
        std::vector<Find> out;
        for (const auto& row : Rows()) out.push_back({row[kSource], row[kType]});
        return Sorted(out);
    }
};

MainWindow FindMainWindow(const Program& program) {
    MainWindow w;
    w.window = program.WaitForWindow(kMainTitle);
    if (!w.window) return w;
    w.searchFiles = FindChild(w.window, "KgSurface", "&Search File(s)");
    w.searchFolder = FindChild(w.window, "KgSurface", "&Search Folder");
    w.back = FindChild(w.window, "KgSurface", "&Back");
    w.pause = FindChild(w.window, "KgSurface", "&Pause");
    if (w.pause) {
        const HWND panel = GetParent(w.pause);
        for (HWND button : DirectChildren(panel, "KgSurface")) {
            // Stop before and during a scan, OK after it.
            const std::string text = WindowText(button);
            if (text.find("&Cancel") != std::string::npos || text == "&OK") w.stop = button;
        }
        const auto lists = DirectChildren(panel, WC_LISTVIEWA);
        if (!lists.empty()) w.results = lists.front();
    }
    w.tree = FindChild(w.window, WC_TREEVIEWA);
    w.files = FindFileList(w.window);
    w.status = FindChild(w.window, STATUSCLASSNAMEA);
    return w;
}

// Shows the test folder, or a folder in it, in the browse pane as clicks in the folder tree do,
// and waits until the file list holds its files.
bool ShowFolder(const MainWindow& w, const std::string& name = {}) {
    auto find = [&](const std::string& text, HTREEITEM& item) {
        return WaitFor([&] { return (item = FindTreeItem(w.tree, text)) != nullptr; }, 5s);
    };
    HTREEITEM item = nullptr;
    if (!find("Scan Tests", item)) {
        // The start folder's node is selected but not open.
        const auto start = reinterpret_cast<HTREEITEM>(SendMessageA(w.tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        SendMessageA(w.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(start));
        if (!find("Scan Tests", item)) return false;
    }
    if (!name.empty()) {
        SendMessageA(w.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        if (!find(name, item)) return false;
    }
    if (!ClickTreeItem(w.tree, item)) return false;
    const std::string folder = name.empty() ? kRoot : TestInstall::Folder(name);
    int count = 0;
    for (const auto& e : fs::directory_iterator(folder)) count += e.is_regular_file();
    return WaitFor([&] {
        return StatusBarText(w.status, 0) == folder && ListViewCount(w.files) == count && IsWindowEnabled(w.files);
    });
}

// Ticks the file list's entries of those names.
bool Tick(const MainWindow& w, const std::vector<std::string>& names) {
    int ticked = 0;
    for (int i = 0; i < ListViewCount(w.files); ++i) {
        if (std::find(names.begin(), names.end(), ListViewText(w.files, i, 0)) != names.end()) {
            SetListViewChecked(w.files, i, true);
            ticked += ListViewChecked(w.files, i);
        }
    }
    return ticked == static_cast<int>(names.size());
}

// The store beside the program: one (format, find's file name) per file in the format folders.
std::vector<std::pair<std::string, std::string>> StoreFiles() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* code : kFormats) {
        const fs::path folder = fs::path(kProgramFolder) / code;
        if (!fs::is_directory(folder)) continue;
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            if (e.is_regular_file()) out.emplace_back(code, Lower(e.path().filename().string()));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every results row of these scans names a find in its format's folder, and the store holds
// nothing else.
void ExpectStoreHoldsExactly(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto& row : rows) named.emplace_back(row[kType], Lower(row[kFindName]));
    std::sort(named.begin(), named.end());
    EXPECT_EQ(StoreFiles(), named);
}

// Whether one of the store's finds of that format holds the whole sample from its first byte on
// (a find is the copied bytes and a line end).
bool StoreHoldsWhole(const std::string& code, const std::string& sample) {
    for (const auto& e : fs::recursive_directory_iterator(fs::path(kProgramFolder) / code)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.rfind(sample, 0) == 0) return true;
    }
    return false;
}

// The pause window: the program's top-level window with the Resume button.
HWND PauseWindow(const Program& program, HWND* resume = nullptr, HWND* cancel = nullptr) {
    for (HWND w : program.Windows()) {
        if (HWND r = FindChild(w, "KgSurface", " &Resume")) {
            if (resume) *resume = r;
            if (cancel) *cancel = FindChild(w, "KgSurface", " &Cancel");
            return w;
        }
    }
    return nullptr;
}

// The message a stopped scan shows, closed with its OK; "" when none shows.
std::string StopMessage(const Program& program) {
    const auto told = WaitForMessageBox(program, kMainTitle);
    if (!told) return {};
    PressButton(told->window, "OK");
    return told->text;
}

// OK after a scan, then Back to the browse pane: the window is ready for the next command.
bool BackToBrowsePane(const MainWindow& w) {
    Press(w.stop);
    if (!WaitFor([&] { return !w.PanelShown(); })) return false;
    Press(w.back);
    return WaitFor([&] { return IsWindowVisible(w.files) && IsWindowVisible(w.searchFiles); });
}

void CloseAndWait(Program& program, const MainWindow& w) {
    Close(w.window);
    EXPECT_TRUE(program.WaitForExit().has_value());
}

TEST(ScanAcceptance, AFolderOnTheCommandLineIsScannedAtOnceAndAFolderScanSkipsTheStore) {
    TestInstall installed;
    ASSERT_TRUE(installed.Ok());
    // Without media extensions on the exclusion list a walk into the store would find its finds
    // again, and the GIF file is scanned too.
    WriteSample(std::string(kProgramFolder) + "\\excludes.dat", "log");
    std::vector<Find> pick = WritePick();
    pick.push_back({TestInstall::Folder("pick\\picture.gif"), "GIF"});
    Program program(TestInstall::Exe(), "\"" + TestInstall::Folder("pick") + "\"");
    const MainWindow w = FindMainWindow(program);
    ASSERT_TRUE(w.Found());
    // The start-up ends by showing the folder's files in the browse pane, and the status bar with
    // them; the scan panel stays in front.
    ASSERT_TRUE(WaitFor([&] { return WindowText(w.stop) == "&OK"; }));
    EXPECT_TRUE(w.PanelShown());
    EXPECT_EQ(w.Finds(), Sorted(pick));
    const auto first = w.Rows();
    ExpectStoreHoldsExactly(first);

    // The whole test folder, with the program folder and its store (which now holds finds) in it.
    ASSERT_TRUE(BackToBrowsePane(w));
    ASSERT_TRUE(ShowFolder(w));
    Press(w.searchFolder);
    ASSERT_TRUE(WaitFor([&] { return w.Finished(); }, 90s));
    const auto second = w.Rows();
    EXPECT_EQ(w.State(), std::to_string(second.size()) + " files found.");
    std::vector<Find> fromPick;
    for (const auto& row : second) {
        const std::string source = Lower(row[kSource]);
        for (const char* code : kFormats) {
            EXPECT_NE(source.rfind(Lower(std::string(kProgramFolder) + "\\" + code + "\\"), 0), 0u)
                << "a find of a find: " << row[kSource];
        }
        if (source.rfind(Lower(TestInstall::Folder("pick\\")), 0) == 0) fromPick.push_back({row[kSource], row[kType]});
    }
    EXPECT_EQ(Sorted(fromPick), Sorted(pick));
    auto both = first;
    both.insert(both.end(), second.begin(), second.end());
    ExpectStoreHoldsExactly(both);
    CloseAndWait(program, w);
}

// A file whose full path is past the ANSI calls' 259 characters, made and removed through the
// wide calls (the test's paths are plain ASCII).
struct LongFile {
    std::vector<std::wstring> made;
    static std::wstring Long(const std::string& path) { return L"\\\\?\\" + std::wstring(path.begin(), path.end()); }
    static std::string LongName(const std::string& path) {
        wchar_t name[1024] = {};
        const DWORD n = GetLongPathNameW(std::wstring(path.begin(), path.end()).c_str(), name, 1024);
        const std::wstring wide = n < 1024 ? std::wstring(name, n) : std::wstring();
        return std::string(wide.begin(), wide.end());  // plain ASCII
    }
    LongFile(const std::vector<std::string>& folders, const std::string& path, const std::string& bytes) {
        for (const std::string& f : folders) {
            fs::create_directories(f);
            made.push_back(Long(f));
        }
        const HANDLE h = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return;
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
        made.push_back(Long(path));
    }
    ~LongFile() {
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if (!DeleteFileW(it->c_str())) RemoveDirectoryW(it->c_str());
        }
    }
};

TEST(ScanAcceptance, AFileOnTheCommandLinePastTheShortPathLimitIsScanned) {
    TestInstall installed;
    ASSERT_TRUE(installed.Ok());
    const std::string top = TestInstall::Folder("long");
    const std::string folder = top + "\\" + std::string(230 - top.size() - 1, 'd');
    const std::string path = folder + "\\" + std::string(261 - folder.size() - 1 - 4, 'f') + ".dll";
    ASSERT_EQ(path.size(), 261u);
    const LongFile file({top, folder}, path, Padded(Fixture("scan/bitmap-24bit.bmp")));
    ASSERT_EQ(file.made.size(), 3u);
    Program program(TestInstall::Exe(), "\"" + path + "\"");
    const MainWindow w = FindMainWindow(program);
    ASSERT_TRUE(w.Found());
    ASSERT_TRUE(WaitFor([&] { return WindowText(w.stop) == "&OK"; }));
    // The browse pane reaches the folder by its short form: the row names the file that way.
    const auto finds = w.Finds();
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0].format, "BMP");
    EXPECT_EQ(Lower(LongFile::LongName(finds[0].source)), Lower(path));
    CloseAndWait(program, w);
}

TEST(ScanAcceptance, SearchFilesScansOnlyTheFilesTickedInTheBrowsePane) {
    TestInstall installed;
    ASSERT_TRUE(installed.Ok());
    WritePick();
    // A longer file, so that the scan is seen running.
    const std::string big = TestInstall::Folder("pick\\big.bin");
    ASSERT_TRUE(WriteBigFile(big, 48ull << 20, {{4096, Fixture("detectors/picture.gif")}}));
    Program program(TestInstall::Exe());
    const MainWindow w = FindMainWindow(program);
    ASSERT_TRUE(w.Found());
    ASSERT_TRUE(ShowFolder(w, "pick"));
    ASSERT_TRUE(Tick(w, {"big.bin", "library.dll"}));
    Press(w.searchFiles);
    EXPECT_TRUE(WaitFor([&] { return w.Searching(); }));
    ASSERT_TRUE(WaitFor([&] { return w.Finished(); }, 60s));
    EXPECT_EQ(w.State(), "3 files found.");
    const std::string pick = TestInstall::Folder("pick");
    EXPECT_EQ(w.Finds(), Sorted({{big, "GIF"}, {pick + "\\library.dll", "BMP"}, {pick + "\\library.dll", "PNG"}}));
    ExpectStoreHoldsExactly(w.Rows());
    CloseAndWait(program, w);
}

TEST(ScanAcceptance, StopAndPauseInTheMiddleOfALongFile) {
    TestInstall installed;
    ASSERT_TRUE(installed.Ok());
    const std::string icon = Fixture("scan/icon-8bit.ico");
    const std::string bitmap = Fixture("scan/bitmap-8bit.bmp");
    const std::string big = TestInstall::Folder("long\\big.bin");
    const std::string after = TestInstall::Folder("long\\tail.dat");
    constexpr std::uint64_t kSize = 512ull << 20;
    ASSERT_TRUE(WriteBigFile(big, kSize, {{4096, icon}, {kSize - 8192, bitmap}}));
    WriteSample(after, Padded(Fixture("detectors/picture.gif")));
    Program program(TestInstall::Exe());
    const MainWindow w = FindMainWindow(program);
    ASSERT_TRUE(w.Found());
    ASSERT_TRUE(ShowFolder(w, "long"));
    ASSERT_TRUE(Tick(w, {"big.bin", "tail.dat"}));
    std::vector<std::vector<std::string>> all;

    // Stop with the first find: the scan ends within the big file, the rest is not scanned.
    Press(w.searchFiles);
    ASSERT_TRUE(WaitFor([&] { return w.Searching() && ListViewCount(w.results) >= 1; }));
    Press(w.stop);
    ASSERT_TRUE(WaitFor([&] { return w.Finished(); }));
    // It says what it left.
    const std::string left = "big.bin and 1 more file";
    std::string told = StopMessage(program);
    EXPECT_TRUE(told.starts_with("Scan stopped.\rNot scanned: the rest of ") && told.ends_with(left)) << told;
    // The icon comes out once, from the first block.
    EXPECT_EQ(w.Finds(), Sorted({{big, "ICO"}}));
    EXPECT_EQ(w.State(), "1 files found.");
    all = w.Rows();
    ExpectStoreHoldsExactly(all);
    EXPECT_TRUE(StoreHoldsWhole("ICO", icon));
    ASSERT_TRUE(BackToBrowsePane(w));

    // Pause, then Resume: the same file goes on to its end, and the next file is scanned.
    Press(w.searchFiles);
    ASSERT_TRUE(WaitFor([&] { return w.Searching() && ListViewCount(w.results) >= 1; }));
    Press(w.pause);
    HWND resume = nullptr;
    ASSERT_TRUE(WaitFor([&] { return PauseWindow(program, &resume) != nullptr; }));
    EXPECT_FALSE(w.Finished());
    EXPECT_FALSE(IsWindowEnabled(w.window));  // the pause window is modal
    Press(resume);
    ASSERT_TRUE(WaitFor([&] { return w.Finished(); }, 90s));
    EXPECT_EQ(PauseWindow(program), nullptr);
    EXPECT_EQ(w.Finds(), Sorted({{big, "ICO"}, {big, "BMP"}, {after, "GIF"}}));
    EXPECT_EQ(w.State(), "3 files found.");
    const auto resumed = w.Rows();
    all.insert(all.end(), resumed.begin(), resumed.end());
    ExpectStoreHoldsExactly(all);
    EXPECT_TRUE(StoreHoldsWhole("BMP", bitmap));
    ASSERT_TRUE(BackToBrowsePane(w));

    // Pause, then Cancel: a stop.
    Press(w.searchFiles);
    ASSERT_TRUE(WaitFor([&] { return w.Searching() && ListViewCount(w.results) >= 1; }));
    Press(w.pause);
    HWND cancel = nullptr;
    ASSERT_TRUE(WaitFor([&] { return PauseWindow(program, nullptr, &cancel) != nullptr; }));
    ASSERT_NE(cancel, nullptr);
    Press(cancel);
    ASSERT_TRUE(WaitFor([&] { return w.Finished(); }));
    told = StopMessage(program);
    EXPECT_TRUE(told.starts_with("Scan stopped.\rNot scanned: the rest of ") && told.ends_with(left)) << told;
    EXPECT_EQ(PauseWindow(program), nullptr);
    EXPECT_EQ(w.Finds(), Sorted({{big, "ICO"}}));
    const auto cancelled = w.Rows();
    all.insert(all.end(), cancelled.begin(), cancelled.end());
    ExpectStoreHoldsExactly(all);
    CloseAndWait(program, w);
}

TEST(ScanAcceptance, ARunningScanRefusesCloseAndASecondScanAndOutlivesAVanishedFile) {
    TestInstall installed;
    ASSERT_TRUE(installed.Ok());
    const std::string big = TestInstall::Folder("guard\\a big.bin");
    const std::string gone = TestInstall::Folder("guard\\b gone.dll");
    const std::string kept = TestInstall::Folder("guard\\c kept.dat");
    ASSERT_TRUE(WriteBigFile(big, 256ull << 20, {{4096, Fixture("scan/icon-8bit.ico")}}));
    WriteSample(gone, Padded(Fixture("scan/cursor.cur")));
    WriteSample(kept, Padded(Fixture("detectors/picture.gif")));
    Program program(TestInstall::Exe());
    const MainWindow w = FindMainWindow(program);
    ASSERT_TRUE(w.Found());
    ASSERT_TRUE(ShowFolder(w, "guard"));
    ASSERT_TRUE(Tick(w, {"a big.bin", "b gone.dll", "c kept.dat"}));
    Press(w.searchFiles);
    ASSERT_TRUE(WaitFor([&] { return w.Searching() && ListViewCount(w.results) >= 1; }));
    // Posted in this order, so the close comes while the scan runs and the rest while it is paused.
    Close(w.window);
    Press(w.pause);
    HWND resume = nullptr;
    ASSERT_TRUE(WaitFor([&] { return PauseWindow(program, &resume) != nullptr; }));
    Close(w.window);
    Press(w.searchFolder);
    ASSERT_TRUE(fs::remove(gone));
    Press(resume);
    ASSERT_TRUE(WaitFor([&] { return w.Finished(); }, 60s));
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(IsWindowVisible(w.window));
    EXPECT_EQ(w.Finds(), Sorted({{big, "ICO"}, {kept, "GIF"}}));
    EXPECT_EQ(w.State(), "2 files found.");
    ExpectStoreHoldsExactly(w.Rows());
    // Idle again, the window closes.
    CloseAndWait(program, w);
}

// Pictures lost for their size, one of each kind, are told at the end of a command-line scan
// under their formats: one the check refuses in memory (a bitmap past the pixel budget), one it
// refuses as a stored file (a TGA past the budget and 15 MiB), one cut past its detector's window
// (a GIF past 15 MiB among other bytes), and one kept without the check (a PCX past the budget);
// a small one is kept.
TEST(ScanAcceptance, PicturesTooLargeAreToldUnderTheirFormats) {
    namespace sizes = testing_support::sizes;
    TestInstall installed;
    ASSERT_TRUE(installed.Ok());
    const std::string folder = TestInstall::Folder("sizes");
    const std::string filler(1001, '\x55');
    std::string tga = std::string("\0\0\x02\0\0\0\0\0\0\0\0\0", 12) + sizes::Le(4096, 2) + sizes::Le(4096, 2) + "\x18";
    tga += std::string(1, '\0') + std::string(std::size_t{4096} * 4096 * 3, '\x40');
    WriteSample(folder + "\\a small.dat", filler + sizes::Gif(200, 150, 200, 150, true) + filler);
    WriteSample(folder + "\\b bitmap.dat", filler + sizes::BilevelBmp(5000) + filler);
    WriteSample(folder + "\\c targa.dat", filler + tga + filler);
    WriteSample(folder + "\\d gif.dat", filler + sizes::Gif(4600, 4600, 4600, 4600, true) + filler);
    WriteSample(folder + "\\e pcx.dat", filler + sizes::Pcx8(65536, 65536, false, 2) + filler);
    Program program(TestInstall::Exe(), "\"" + folder + "\"");
    const MainWindow w = FindMainWindow(program);
    ASSERT_TRUE(w.Found());
    const auto box = WaitForMessageBox(program, kMainTitle, 120s);  // the title the program took
    ASSERT_TRUE(box.has_value());
    for (const char* line : {"Files found but not saved: 3", "BMP: a picture too large to be checked",
                             "TGA: a picture too large to be checked", "GIF: a picture too large to be checked",
                             "Files saved but not checked: 1", "PCX: a picture too large to be checked"}) {
        EXPECT_NE(box->text.find(line), std::string::npos) << line << " in " << box->text;
    }
    PressButton(box->window, "OK");
    ASSERT_TRUE(WaitFor([&] { return w.Finished(); }, 60s));
    EXPECT_EQ(w.Finds(), Sorted({{folder + "\\a small.dat", "GIF"}, {folder + "\\e pcx.dat", "PCX"}}));
    ExpectStoreHoldsExactly(w.Rows());
    CloseAndWait(program, w);
}

}  // namespace
}  // namespace acceptance
