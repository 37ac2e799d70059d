// The About box: its version and language lines, the image library's notice with the version
// of the loaded library, and the mail link.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "controls/button/ZelButton.h"
#include "forms/Graphics.h"
#include "forms/Timer.h"
#include "mainwindow/frmAbout.h"

namespace mainwindow {
namespace {

// The whole name has to match, whatever its case: Greekish begins with the word and still gets the
// English line.
TEST(frmAboutText, VersionLineIsGreekForAGreekFileInAnyCase) {
    EXPECT_EQ(VersionLine("English", 6, 3), "Version: 6.3");
    EXPECT_EQ(VersionLine("Greekish", 6, 3), "Version: 6.3");
    for (const char* name : {"greek", "Greek", "GREEK"}) {
        // Written as byte escapes, so the encoding of this source file does not matter.
        EXPECT_EQ(VersionLine(name, 6, 3), "\xB8\xEA\xE4\xEF\xF3\xE7: 6.3") << name;
    }
}

TEST(frmAboutText, NoticeNamesTheLibraryVersionWhenKnown) {
    EXPECT_EQ(ImageLibraryNotice("3.18.0"),
              "This software uses the FreeImage open source image library.\rSee "
              "https://freeimage.sourceforge.io for details.\rFreeImage is used under the "
              "FreeImage Public License (FIPL), version (3.18.0).");
    // With no version known the whole clause has to go, not only the number in its brackets.
    EXPECT_EQ(ImageLibraryNotice("").find("version"), std::string::npos);
}

TEST(frmAboutText, MailLinkEncodesTheSubject) {
    EXPECT_EQ(ContactMailLink("Kelvora Gleaner v6.3"),
              "mailto:gleaner@example.com?Subject=Kelvora%20Gleaner%20v6.3");
    // Left as it is, & would begin another field of the link, and the subject would end at the a.
    EXPECT_EQ(ContactMailLink("a&b?c"), "mailto:gleaner@example.com?Subject=a%26b%3Fc");
}

TEST(frmAboutWindow, ShowsLanguageTranslatorVersionAndTheLoadedLibrary) {
    // Loaded before the box, so that the notice can name its version. On failure the handle is
    // null, and the test expects a notice without a version instead.
    HMODULE library = LoadLibraryA("FreeImage.dll");  // beside the tests, as beside the program
    frmAbout::Args args;
    args.mainCaption = "Kelvora Gleaner v6.3";
    args.languageFile = "C:\\Kelvora\\Language\\English.ini";
    args.translatedBy = "the makers";
    frmAbout box(args);
    controls::ZelButton::Register();
    box.Load();
    EXPECT_EQ(box.Caption(), " Kelvora Gleaner v6.3");
    // The name is the main caption without its version. The language below is the file's name
    // without folder and extension.
    EXPECT_EQ(box.Get<forms::Label>("Label1").Caption(), "Kelvora Gleaner");
    EXPECT_EQ(box.Get<forms::Label>("Label2").Caption(), "Version: 6.3");
    EXPECT_EQ(box.Get<forms::Label>("Label3", 2).Caption(), "Language: English");
    EXPECT_EQ(box.Get<forms::Label>("Label3", 3).Caption(), "Translated by: the makers");
    EXPECT_EQ(box.Get<forms::Label>("Label4").Caption(), "E-mail: gleaner@example.com");
    const std::string notice = box.Get<forms::Label>("Label12").Caption();
    if (library) {
        using GetVersionFn = const char*(__stdcall*)();
        // Looks the function up in the same module and calls it at once. The text it returns
        // belongs to the library, so it is used before FreeLibrary.
        const auto version = reinterpret_cast<GetVersionFn>(
            reinterpret_cast<void*>(GetProcAddress(library, "FreeImage_GetVersion")))();
        EXPECT_NE(notice.find(std::string("version (") + version + ")"), std::string::npos)
            << notice;
    } else {
        EXPECT_EQ(notice.find("version"), std::string::npos) << notice;
    }
    // Calls the button's handler directly. It unloads the box, so the captions are read before
    // this.
    box.Get<controls::ZelButton>("Command1").onClick();
    EXPECT_FALSE(box.Loaded());
    if (library) FreeLibrary(library);
}

}  // namespace
}  // namespace mainwindow

namespace mainwindow {
namespace {

// To look at the box under a display for 5 s:
//   mainwindow_tests.exe --gtest_also_run_disabled_tests --gtest_filter=frmAboutWindow.DISABLED_Show
TEST(frmAboutWindow, DISABLED_Show) {
    LoadLibraryA("FreeImage.dll");
    frmAbout::Args args;
    args.mainCaption = "Kelvora Gleaner v6.3";
    args.languageFile = "C:\\Kelvora\\Language\\English.ini";
    args.translatedBy = "Kelvora";
    args.icon = forms::Picture::FromIcon(LoadIconA(nullptr, IDI_APPLICATION));
    controls::ZelButton::Register();
    frmAbout box(args);
    box.Load();
    box.Show();
    forms::Timer closer;
    closer.Place({});
    // The handler is in place before the interval is set. It holds the box by reference, which
    // works because the box is declared earlier and so outlives the timer.
    closer.onTimer = [&] { box.Unload(); };
    closer.SetInterval(5000);
    forms::RunApplication();
}

}  // namespace
}  // namespace mainwindow
