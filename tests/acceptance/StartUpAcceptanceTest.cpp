// The real Kelglean.exe installed under a folder with blanks, started and driven from outside.

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Driver.h"

namespace acceptance {
namespace {

// Two tests run the installed program as a user would and judge it only by its windows, folders,
// exit code and registry values. One follows a start from splash to main window, then launches a
// second copy while the first still runs. The other checks the first-run window, closes it, and
// only then reads back the settings, because they are expected to appear at close.
constexpr char kFreshFolder[] = "C:\\Program Files\\Kelvora Gleaner";

// A fresh program folder, as a user unpacks it, and no stored settings.
struct FreshInstall : Installed {
    FreshInstall() : Installed(kFreshFolder, kFreshFolder) {}
};

// The splash: a visible top-level window of the program without a title.
bool SplashShown(const Program& p) {
    // One match is enough; a window with either a title or any caption style bit is passed over.
    for (HWND w : p.Windows()) {
        if (WindowText(w).empty() && !(GetWindowLongPtrA(w, GWL_STYLE) & WS_CAPTION)) {
            return true;
        }
    }
    return false;
}

TEST(StartUpAcceptance, SplashThenTheMainWindowAndOneInstanceOnly) {
    // Declared before the Program objects, so it is destroyed after them, even when an ASSERT
    // returns early.
    FreshInstall installed;
    ASSERT_TRUE(installed.Ok());
    Program program(installed.Exe());
    ASSERT_TRUE(program.Started());
    // Polled before the wait for the main window, since the splash is short-lived and could be
    // gone by then.
    EXPECT_TRUE(WaitFor([&] { return SplashShown(program); }));
    HWND main = program.WaitForWindow(kMainTitle);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(WaitFor([&] { return !SplashShown(program); }));
    for (const char* code : {"ICO", "CUR", "ANI", "BMP", "JPG", "GIF", "PNG", "TIF",
                             "WMF", "IFF", "PCX", "TGA", "EMF", "PPM", "AVI", "MID",
                             "MP3", "WAV", "BIK", "FLC", "SWF", "OGG", "ASF", "XM"}) {
        EXPECT_TRUE(std::filesystem::is_directory(std::string(kFreshFolder) + "\\" + code))
            << code;
    }

    Program second(installed.Exe());
    const auto box = WaitForMessageBox(second, "Kelvora Gleaner");
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "Kelvora Gleaner it's already running.");
    EXPECT_TRUE(PressButton(box->window, "OK"));
    // An empty optional never equals 0u, so a second copy that fails to exit in time fails here
    // too.
    EXPECT_EQ(second.WaitForExit(), 0u);
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(IsWindowVisible(main));

    Close(main);
    EXPECT_TRUE(program.WaitForExit().has_value());
}

TEST(StartUpAcceptance, AFirstRunWritesTheFortySettingsAtItsClose) {
    FreshInstall installed;
    ASSERT_TRUE(installed.Ok());
    Program program(installed.Exe());
    HWND main = program.WaitForWindow(kMainTitle);
    ASSERT_NE(main, nullptr);
    // A first run shows the window normal, 12,940 x 9,000 twips (15 twips a pixel), centred.
    RECT r{};
    GetWindowRect(main, &r);
    EXPECT_FALSE(IsZoomed(main));
    EXPECT_FALSE(IsIconic(main));
    // Integer division gives 862 pixels from 862.67; the tolerance of 2 absorbs the lost fraction.
    EXPECT_NEAR(r.right - r.left, 12940 / 15, 2);
    EXPECT_NEAR(r.bottom - r.top, 9000 / 15, 2);
    EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 2);
    EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 2);
    // Still empty while the program runs, which ties the values found later to the close.
    EXPECT_TRUE(RegistryValueNames(HKEY_CURRENT_USER, kSettingsKey).empty());

    Close(main);
    ASSERT_TRUE(program.WaitForExit().has_value());
    // The 40 are the 13 pairs listed below, 24 SCAN_ values and 3 sizes, so a new setting must
    // change both count and lists.
    EXPECT_EQ(RegistryValueNames(HKEY_CURRENT_USER, kSettingsKey).size(), 40u);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"LvDir_View", "3"},          {"AddToShell", "1"},
        {"LastFolder", "C:\\"},       {"ImageThumbSize", "60"},
        {"LastSelectedFolder", "C:\\"}, {"Delete_On_Exit", "False"},
        {"SCAN_SUB-FOLDERS", "True"}, {"limit_search", "False"},
        {"limit_search_value", "100"}, {"Language", "English.ini"},
        {"FormState", "0"},           {"Update", "True"},
        {"EnableExclude", "-1"},
    };
    for (const char* code : {"ICO", "BMP", "GIF", "JPG", "PNG", "WAV", "AVI", "CUR",
                             "MID", "ANI", "TIF", "WMF", "MP3", "PCX", "BIK", "FLC",
                             "IFF", "SWF", "TGA", "OGG", "EMF", "ASF", "PPM", "XM"}) {
        expected.emplace_back(std::string("SCAN_") + code, "True");
    }
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kSettingsKey, key), value) << key;
    }
    // Sizes in twips, measured on the pixel grid: within one pixel.
    const std::pair<const char*, double> sizes[] = {
        {"FormHeight", 9000}, {"FormWidth", 12940}, {"FileFolderSplit", 4000}};
    for (const auto& [key, twips] : sizes) {
        const auto value = ReadRegistryString(HKEY_CURRENT_USER, kSettingsKey, key);
        // Must stop the test on a missing value, because the next line dereferences it.
        ASSERT_TRUE(value.has_value()) << key;
        // For example, a width of 862 pixels reads back as 12930 twips, 10 short of 12940 and
        // within the 15 allowed.
        EXPECT_NEAR(std::stod(*value), twips, 15) << key;
    }
}

}  // namespace
}  // namespace acceptance
