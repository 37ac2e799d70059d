// Where the keyboard focus goes and what the buttons show, with the real pointer and keys: the
// pause window's first focus, a toolbar button after a modal window, the focus marks of the
// browse pane's buttons, and the custom size boxes of the save-as window.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BitmapPixels.h"
#include "Desktop.h"
#include "Driver.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;

constexpr char kRoot[] = "C:\\Focus Tests";
constexpr char kFolder[] = "C:\\Focus Tests\\Kelvora Gleaner";

std::string Fixture(const std::string& relative) {
    std::ifstream in(std::string(KG_FIXTURE_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FocusDesktop, ThePauseWindowOpensOnResumeAndEnterGoesOnWithTheScan) {
    Installed installed{kRoot, kFolder};
    ASSERT_TRUE(installed.Ok());
    const std::string big = installed.Folder("long\\big.bin");
    constexpr std::uint64_t kSize = 1920ull << 20;  // under 2 GiB, long enough to pause in
    ASSERT_TRUE(WriteBigFile(big, kSize,
                             {{4096, Fixture("scan/icon-8bit.ico")}, {kSize - 8192, Fixture("scan/bitmap-8bit.bmp")}}));
    Program program(installed.Exe(), "\"" + big + "\"");
    const HWND main = program.WaitForWindow(kMainTitle);
    ASSERT_NE(main, nullptr) << program.Describe();
    const HWND pause = FindChild(main, "KgSurface", "&Pause");
    ASSERT_NE(pause, nullptr);
    const auto lists = DirectChildren(GetParent(pause), WC_LISTVIEWA);
    ASSERT_FALSE(lists.empty());
    const HWND results = lists.front();
    // Paused as soon as the button shows painted: the scan of the zeros is quick.
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(pause) && !GetUpdateRect(pause, nullptr, FALSE); }));

    HWND box = nullptr, resume = nullptr;
    const auto paused = [&] {
        for (HWND w : program.Windows()) {
            if ((resume = FindChild(w, "KgSurface", " &Resume"))) {
                box = w;
                return true;
            }
        }
        return false;
    };
    ClickOn(pause);
    ASSERT_TRUE(WaitFor(paused)) << "screenshot: " << Screenshot("focus-pause-not-shown");
    EXPECT_TRUE(WaitFor([&] { return FocusedWindow(box) == resume; }, 5s))
        << "the focus is on '" << WindowText(FocusedWindow(box)) << "'";
    std::printf("screenshot: %s\n", Screenshot("focus-pause-window").c_str());
    // Enter resumes, so the scan reaches the picture at the file's end.
    Key("Return");
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    // The scan has ended when its Cancel button reads "&OK" (the status bar then goes on to the
    // file list's count, as the start-up selects its folder again).
    HWND stop = nullptr;
    for (HWND button : DirectChildren(GetParent(pause), "KgSurface")) {
        if (WindowText(button).find("&Cancel") != std::string::npos || WindowText(button) == "&OK") stop = button;
    }
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(WaitFor([&] { return WindowText(stop) == "&OK"; }, 240s))
        << "screenshot: " << Screenshot("focus-pause-no-end");
    bool bitmap = false;
    for (const auto& row : ListViewRows(results, 2)) bitmap = bitmap || row[1] == "BMP";
    EXPECT_TRUE(bitmap) << "the scan stopped at the pause";
    Close(main);
    EXPECT_TRUE(program.WaitForExit().has_value()) << "screenshot: " << Screenshot("focus-pause-no-exit");
}

// A scan ended, Back pressed (not OK): Search Folder scans the folder again.
TEST(FocusDesktop, SearchFolderScansAgainAfterBackFromAFinishedScan) {
    Installed installed{kRoot, kFolder};
    ASSERT_TRUE(installed.Ok());
    const std::string folder = installed.Folder("again");
    fs::create_directories(folder);
    std::ofstream(folder + "\\a.bin", std::ios::binary) << std::string(100, 'x') + Fixture("scan/icon-8bit.ico") + std::string(100, 'x');
    const fs::path icons = fs::path(installed.ProgramFolder()) / "ICO" / "1_200";
    const auto stored = [&] {
        std::error_code e;
        return fs::is_directory(icons, e) ? std::distance(fs::directory_iterator(icons, e), fs::directory_iterator()) : 0;
    };
    Program program(installed.Exe(), "\"" + folder + "\"");
    const HWND main = program.WaitForWindow(kMainTitle);
    ASSERT_NE(main, nullptr) << program.Describe();
    const HWND pause = FindChild(main, "KgSurface", "&Pause");
    ASSERT_NE(pause, nullptr);
    HWND stop = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (HWND button : DirectChildren(GetParent(pause), "KgSurface")) {
            if (WindowText(button) == "&OK") stop = button;
        }
        return stop && IsWindowVisible(stop) && stored() > 0;
    })) << "screenshot: " << Screenshot("again-first-scan");
    const auto first = stored();
    const HWND back = FindChild(main, "KgSurface", "&Back");
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(Settled(main));
    ClickOn(back);
    const HWND search = FindChild(main, "KgSurface", "&Search Folder");
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(search) && !IsWindowVisible(back); }));
    ASSERT_TRUE(Settled(main));
    ClickOn(search);
    EXPECT_TRUE(WaitFor([&] { return stored() == 2 * first; })) << "screenshot: " << Screenshot("again-second-scan");
    // The window closes once the scan has ended: its finds are in the store before its end.
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(stop) && WindowText(stop) == "&OK"; }));
    Close(main);
    EXPECT_TRUE(program.WaitForExit().has_value());
}

// 100,000 TIFF headers 8 bytes apart, all naming one directory of 4,096 entries after them, whose
// strip arrays each header reads again (none of them is a picture): minutes of scanning for 2 MB.
std::string CostlyTiffs() {
    auto le = [](std::uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
        return s;
    };
    constexpr std::uint32_t kHeads = 100000, kEntries = 4096, kStrips = 65536;
    const std::uint32_t directory = kHeads * 8, arrays = directory + 2 + 12 * kEntries + 4;
    std::string file;
    for (std::uint32_t k = 0; k < kHeads; ++k) file += "II*" + std::string(1, '\0') + le(directory - 8 * k, 4);
    file += le(kEntries, 2) + le(273, 2) + le(4, 2) + le(kStrips, 4) + le(arrays, 4);
    file += le(279, 2) + le(4, 2) + le(kStrips, 4) + le(arrays + 4 * kStrips, 4);
    for (std::uint32_t k = 0; k < kEntries - 2; ++k) file += le(1000 + k, 2) + le(3, 2) + le(2, 4) + le(0x01010101, 4);
    file += le(0, 4);
    for (std::uint32_t k = 0; k < kStrips; ++k) file += le(16, 4);
    for (std::uint32_t k = 0; k + 1 < kStrips; ++k) file += le(8, 4);
    return file + le(0x7FFFFFFF, 4) + std::string(1000000, '\x80');
}

// 20,000 GIF headers 256 bytes apart whose blocks run into one chain of small sub-blocks with no
// trailer, in 20 MB: one piece of it all, which the loader reads sub-block by sub-block.
std::string CostlyGifs() {
    const std::string head("GIF89a\x64\0\x64\0\0\0\0\x2C\0\0\0\0\x64\0\x64\0\0\x08", 24);
    std::string file;
    for (int k = 0; k < 20000; ++k) file += head + "\xFF" + std::string(231, '\x80');
    file += std::string(head.size(), '\x80');
    while (file.size() < 20000000) file += "\x01\x80";
    return file;
}

// Stop, clicked while a costly file is scanned, ends the scan soon: the window answers.
TEST(FocusDesktop, StopEndsTheScanOfACostlyFileSoon) {
    Installed installed{kRoot, kFolder};
    ASSERT_TRUE(installed.Ok());
    const std::string file = installed.Folder("costly\\headers.tif.bin");
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << CostlyGifs() + CostlyTiffs();
    Program program(installed.Exe(), "\"" + file + "\"");
    const HWND main = program.WaitForWindow(kMainTitle);
    ASSERT_NE(main, nullptr) << program.Describe();
    const HWND pause = FindChild(main, "KgSurface", "&Pause");
    ASSERT_NE(pause, nullptr);
    HWND stop = nullptr;
    for (HWND button : DirectChildren(GetParent(pause), "KgSurface")) {
        if (WindowText(button).find("&Cancel") != std::string::npos) stop = button;
    }
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(stop) && !GetUpdateRect(stop, nullptr, FALSE); }));
    ClickOn(stop);
    // The stop is told, and the scan has ended.
    const auto told = WaitForMessageBox(program, kMainTitle, 30s);
    ASSERT_TRUE(told.has_value()) << "screenshot: " << Screenshot("costly-stop-not-taken");
    EXPECT_EQ(told->text.substr(0, 13), "Scan stopped.");
    std::printf("screenshot: %s\n", Screenshot("costly-stopped").c_str());
    ASSERT_TRUE(PressButton(told->window, "OK"));
    EXPECT_TRUE(WaitFor([&] { return WindowText(stop) == "&OK"; }));
    Close(main);
    EXPECT_TRUE(program.WaitForExit().has_value());
}

bool Same(const RECT& r, const std::vector<COLORREF>& look) { return ScreenPixels(r) == look; }

// The main window of a program started from a fresh folder, with the focus in the folder tree.
class MainWindowDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installed.Ok());
        main = program.WaitForWindow(kMainTitle);
        ASSERT_NE(main, nullptr) << program.Describe();
        ASSERT_TRUE(WaitFor([&] { return ClassName(FocusedWindow(main)) == "SysTreeView32"; }));
    }
    void TearDown() override {
        if (program.Running()) {
            Close(main);
            program.WaitForExit();
        }
    }
    // Somewhere over the folder tree, away from every button.
    void PointerAway() {
        const RECT tree = ScreenRect(FindChild(main, WC_TREEVIEWA));
        MoveTo((tree.left + tree.right) / 2, tree.bottom - 20);
    }
    // Tab pressed once; the focus after it.
    HWND Tab() {
        const HWND before = FocusedWindow(main);
        Key("Tab");
        WaitFor([&] { return FocusedWindow(main) != before; }, 5s);
        return FocusedWindow(main);
    }

    Installed installed{kRoot, kFolder};
    Program program{installed.Exe()};
    HWND main = nullptr;
};

TEST_F(MainWindowDesktop, AToolbarButtonEndsItsHoverLookOnceThePointerLeftItDuringTheSettingsWindow) {
    POINT corner{0, 0};
    ClientToScreen(main, &corner);
    // Settings, the 19th button: 12 buttons of 28 pixels and 6 separators of 18 before it, on the
    // row under a 3-pixel strip. Its face without the outer pixels.
    const RECT face{corner.x + 446, corner.y + 6, corner.x + 470, corner.y + 30};
    PointerAway();
    ASSERT_TRUE(WaitFor([&] { return !ScreenPixels(face).empty(); }));
    const std::vector<COLORREF> normal = ScreenPixels(face);
    MoveTo(corner.x + 458, corner.y + 18);
    ASSERT_TRUE(WaitFor([&] { return !Same(face, normal); }, 5s)) << "no hover look";
    ClickAt(corner.x + 458, corner.y + 18);
    const HWND settings = program.WaitForWindow("Settings");
    ASSERT_NE(settings, nullptr);
    const HWND cancel = FindChild(settings, "KgSurface", "&Cancel");
    ASSERT_NE(cancel, nullptr);
    ClickOn(cancel);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(settings) || !IsWindowVisible(settings); }));
    const RECT list = ScreenRect(FindFileList(main));
    MoveTo((list.left + list.right) / 2, (list.top + list.bottom) / 2);
    MoveTo((list.left + list.right) / 2 + 10, (list.top + list.bottom) / 2 + 10);
    EXPECT_TRUE(WaitFor([&] { return Same(face, normal); }, 5s)) << "the hover look stays";
    std::printf("screenshot: %s\n", Screenshot("focus-toolbar-after-settings").c_str());
}

TEST_F(MainWindowDesktop, OnlyTheFocusedButtonShowsAMarkAndAClickedOneEndsItsLookWithThePointer) {
    const HWND buttons[] = {FindChild(main, "KgSurface", "&Saved Files"),
                            FindChild(main, "KgSurface", "&Search Folder"),
                            FindChild(main, "KgSurface", "&Search File(s)")};
    for (HWND b : buttons) ASSERT_NE(b, nullptr);
    PointerAway();
    std::vector<std::vector<COLORREF>> normal;
    for (HWND b : buttons) normal.push_back(ScreenPixels(ScreenRect(b)));
    const auto unmarked = [&](int except) {
        for (int i = 0; i < 3; ++i) {
            if (i != except && !Same(ScreenRect(buttons[i]), normal[static_cast<std::size_t>(i)])) return false;
        }
        return true;
    };
    // The tree, the list and the filter, then the three buttons one by one.
    for (int i = 0; i < 2; ++i) Tab();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Tab(), buttons[i]);
        EXPECT_TRUE(WaitFor([&] { return !Same(ScreenRect(buttons[i]), normal[static_cast<std::size_t>(i)]); }, 5s))
            << "no mark on the focused button " << i;
        EXPECT_TRUE(WaitFor([&] { return unmarked(i); }, 5s)) << "a mark besides button " << i;
    }
    ASSERT_EQ(ClassName(Tab()), "SysTreeView32");
    EXPECT_TRUE(WaitFor([&] { return unmarked(-1); }, 5s)) << "a mark with the focus in the tree";
    std::printf("screenshot: %s\n", Screenshot("focus-browse-pane-after-tab").c_str());

    // Search File(s) clicked with nothing ticked does nothing but take the focus; with the
    // pointer gone and the focus back in the tree it looks as before.
    ClickOn(buttons[2]);
    ASSERT_TRUE(WaitFor([&] { return FocusedWindow(main) == buttons[2]; }, 5s));
    PointerAway();
    ASSERT_EQ(ClassName(Tab()), "SysTreeView32");
    EXPECT_TRUE(WaitFor([&] { return unmarked(-1); }, 5s)) << "a mark after the click";
}

// The visible list of saved finds: the icon-view list of the main window.
HWND Finds(HWND main) {
    for (HWND w : Children(main)) {
        if (ClassName(w) == "SysListView32" && (GetWindowLongPtrA(w, GWL_STYLE) & LVS_TYPEMASK) == LVS_ICON) {
            return w;
        }
    }
    return nullptr;
}

// The save-as window of the one saved bitmap: File > Saved Files, BMP on the side bar, and
// Save As from the popup menu of its picture.
HWND OpenSaveAs(const Program& program, HWND main) {
    const auto failed = [](const char* step) {
        std::printf("save-as: %s failed, screenshot: %s\n", step, Screenshot("focus-save-as-not-open").c_str());
        return nullptr;
    };
    if (!WaitFor([&] { return ForegroundWindow() == main; })) return failed("the window in front");
    POINT client{0, 0};
    ClientToScreen(main, &client);
    ClickAt(client.x + 14, client.y - GetSystemMetrics(SM_CYMENU) / 2);
    if (!WaitFor(MenuShown, 5s)) return failed("the File menu");
    Key("Down Return");
    if (!WaitFor([&] { return Finds(main) && IsWindowVisible(Finds(main)); })) return failed("File > Saved Files");
    // The side bar's items take clicks once they are painted.
    HWND bar = nullptr;
    const auto found = [&] { return (bar = SideBar(main)) != nullptr; };
    if (!WaitFor(found) || !Settled(main)) return failed("the side bar");
    const HWND list = Finds(main);
    const auto shown = [&] { return ListViewCount(list) == 1 && IsWindowEnabled(list); };
    const POINT bmp = SideBarItem(bar, 3);  // the fourth item of the first group
    ClickAt(bmp.x, bmp.y);
    if (!WaitFor(shown)) return failed("BMP");
    RECT icon{LVIR_ICON, 0, 0, 0};
    if (!SendRemote(list, LVM_GETITEMRECT, 0, icon)) return failed("the picture's place");
    POINT p{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
    ClientToScreen(list, &p);
    ClickAt(p.x, p.y);
    ClickAt(p.x, p.y, 3);
    if (!WaitFor(MenuShown, 5s)) return failed("the popup menu");
    Key("Down Down Down Down Return");  // View, Open, Explore Folder, Save As
    const HWND box = program.WaitForWindow("Save As ...");
    return box ? box : failed("Save As");
}

TEST(FocusDesktop, TheCustomSizeBoxesOfSaveAsAreDisabledUntilCustomIsChosenWhichFocusesTheWidth) {
    Installed installed{kRoot, kFolder};
    ASSERT_TRUE(installed.Ok());
    const fs::path store = fs::path(installed.ProgramFolder()) / "BMP" / "1_200";
    fs::create_directories(store);
    std::ofstream(store / "1_src.BMP", std::ios::binary)
        << testing_support::CornerPictureFile(32, 32, RGB(20, 120, 200), RGB(250, 10, 10), 3);
    Program program(installed.Exe());
    const HWND main = program.WaitForWindow(kMainTitle);
    ASSERT_NE(main, nullptr) << program.Describe();
    const HWND box = OpenSaveAs(program, main);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ForegroundWindow() == box; }));
    // Filename is the wide box; width and height the two narrow ones, in that order down.
    std::vector<HWND> edits;
    for (HWND w : Children(box)) {
        if (ClassName(w) == "Edit" && IsWindowVisible(w)) edits.push_back(w);
    }
    ASSERT_EQ(edits.size(), 3u);
    const auto width = [](HWND w) { return ScreenRect(w).right - ScreenRect(w).left; };
    std::sort(edits.begin(), edits.end(), [&](HWND a, HWND b) {
        return width(a) != width(b) ? width(a) > width(b) : ScreenRect(a).top < ScreenRect(b).top;
    });
    const HWND name = edits[0], customWidth = edits[1], customHeight = edits[2];
    ASSERT_TRUE(WaitFor([&] { return FocusedWindow(box) == name; }));

    // 32x32 is chosen for a 32 x 32 picture: both boxes are disabled and look it.
    EXPECT_FALSE(IsWindowEnabled(customWidth));
    EXPECT_FALSE(IsWindowEnabled(customHeight));
    for (HWND w : {customWidth, customHeight}) {
        const POINT c = Centre(w);
        EXPECT_NE(ScreenPixel(c.x, c.y), RGB(255, 255, 255)) << "a disabled box shows white";
    }
    ClickOn(customWidth);
    Type("77");
    ASSERT_TRUE(WaitFor([&] { return WindowText(name).find("77") != std::string::npos; }, 5s))
        << "the keys went nowhere";
    EXPECT_EQ(WindowText(customWidth), "");
    EXPECT_EQ(FocusedWindow(box), name) << "a click on a disabled box moved the focus";
    Key("ctrl+a BackSpace");
    std::printf("screenshot: %s\n", Screenshot("focus-save-as-fixed-size").c_str());

    // Custom, chosen with the pointer: the boxes are enabled and typing goes into the width.
    const HWND custom = FindChild(box, "Button", "Custom");
    ASSERT_NE(custom, nullptr);
    ClickOn(custom);
    ASSERT_TRUE(WaitFor([&] { return FocusedWindow(box) == customWidth; }, 5s));
    EXPECT_TRUE(IsWindowEnabled(customWidth) && IsWindowEnabled(customHeight));
    Type("77");
    EXPECT_TRUE(WaitFor([&] { return WindowText(customWidth) == "77"; }, 5s));
    EXPECT_EQ(WindowText(name), "");
    std::printf("screenshot: %s\n", Screenshot("focus-save-as-custom").c_str());
    Close(box);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    Close(main);
    EXPECT_TRUE(program.WaitForExit().has_value());
}

}  // namespace
}  // namespace acceptance
