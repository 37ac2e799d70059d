// The real Kelglean.exe installed under a folder with blanks, started and driven from outside.

#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Driver.h"

namespace acceptance {
namespace {

constexpr char kProgramFolder[] = "C:\\Program Files\\Kelvora Gleaner";
constexpr char kSettingsKey[] = "Software\\Zelk\\Kelvora Gleaner";
constexpr char kMainTitle[] = "Kelvora Gleaner v6.3";

// A fresh program folder, as a user unpacks it, and no stored settings.
class Installed {
public:
    Installed() {
        std::filesystem::remove_all(kProgramFolder);
        ok_ = CopyFolder(KG_PROGRAM_DIR, kProgramFolder);
        DeleteRegistryKey(HKEY_CURRENT_USER, kSettingsKey);
    }
    ~Installed() {
        std::error_code ec;
        std::filesystem::remove_all(kProgramFolder, ec);
        DeleteRegistryKey(HKEY_CURRENT_USER, kSettingsKey);
    }
    bool Ok() const { return ok_; }
    std::string Exe() const { return std::string(kProgramFolder) + "\\Kelglean.exe"; }

private:
    bool ok_ = false;
};

// The splash: a visible top-level window of the program without a title.
bool SplashShown(const Program& p) {
    for (HWND w : p.Windows()) {
        if (WindowText(w).empty() && !(GetWindowLongPtrA(w, GWL_STYLE) & WS_CAPTION)) {
            return true;
        }
    }
    return false;
}

TEST(StartUpAcceptance, SplashThenTheMainWindowAndOneInstanceOnly) {
    Installed installed;
    ASSERT_TRUE(installed.Ok());
    Program program(installed.Exe());
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(WaitFor([&] { return SplashShown(program); }));
    HWND main = program.WaitForWindow(kMainTitle);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(WaitFor([&] { return !SplashShown(program); }));
    for (const char* code : {"ICO", "CUR", "ANI", "BMP", "JPG", "GIF", "PNG", "TIF",
                             "WMF", "IFF", "PCX", "TGA", "EMF", "PPM", "AVI", "MID",
                             "MP3", "WAV", "BIK", "FLC", "SWF", "OGG", "ASF", "XM"}) {
        EXPECT_TRUE(std::filesystem::is_directory(std::string(kProgramFolder) + "\\" + code))
            << code;
    }

    Program second(installed.Exe());
    const auto box = WaitForMessageBox(second, "Kelvora Gleaner");
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "Kelvora Gleaner it's already running.");
    EXPECT_TRUE(PressButton(box->window, "OK"));
    EXPECT_EQ(second.WaitForExit(), 0u);
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(IsWindowVisible(main));

    Close(main);
    EXPECT_TRUE(program.WaitForExit().has_value());
}

}  // namespace
}  // namespace acceptance
