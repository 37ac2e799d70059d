/*
 * Fills and runs the About box, and builds the texts it shows. ShowModalBox is the way in: it
 * creates the form, loads it, which is where OnLoad sets the captions and click handlers, and
 * blocks until the box closes. The text functions are independent of the form and take what they
 * need as arguments.
 */
#include "mainwindow/frmAbout.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "controls/button/ZelButton.h"
#include "forms/Application.h"
#include "forms/Graphics.h"
#include "services/CenterForm.h"
#include "services/Gradient.h"
#include "services/Paths.h"
#include "services/ShellPlatform.h"

namespace mainwindow {
namespace {

constexpr char kImageLibrarySite[] = "https://freeimage.sourceforge.io";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string ImageLibraryVersion() {
    // Finds the library only if the process has already loaded it, and takes no reference to it.
    // Otherwise the version is empty, and ImageLibraryNotice then leaves out that part of its
    // text.
    HMODULE library = GetModuleHandleA("FreeImage.dll");
    if (!library) return "";
    using GetVersionFn = const char*(__stdcall*)();
    const auto getVersion = reinterpret_cast<GetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "FreeImage_GetVersion")));
    const char* version = getVersion ? getVersion() : nullptr;
    // Copied into a string of at most 32 characters, so a long version cannot stretch the notice.
    return version ? std::string(version).substr(0, 32) : "";
}

std::string ImageLibraryNotice(const std::string& version) {
    std::string notice = "This software uses the FreeImage open source image library.\rSee ";
    notice += kImageLibrarySite;
    notice += " for details.\rFreeImage is used under the FreeImage Public License (FIPL)";
    if (!version.empty()) notice += ", version (" + version + ")";
    return notice + ".";
}

std::string VersionLine(const std::string& languageName, int major, int minor) {
    const std::string number = std::to_string(major) + "." + std::to_string(minor);
    // "Έκδοση: " in the Greek code page.
    if (Lower(languageName) == "greek") return "\xB8\xEA\xE4\xEF\xF3\xE7: " + number;
    return "Version: " + number;
}

std::string ContactMailLink(const std::string& subject) {
    std::string encoded;
    for (const unsigned char c : subject) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            encoded += static_cast<char>(c);
        } else {
            // Room for "%", two hex digits and the closing zero. A blank becomes "%20", so "A b"
            // is sent as "A%20b".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            encoded += hex;
        }
    }
    return std::string("mailto:") + kContactAddress + "?Subject=" + encoded;
}

frmAbout::frmAbout(Args args) : Form("frmAbout"), args_(std::move(args)) {}

void frmAbout::ShowModalBox(Args args) {
    controls::ZelButton::Register();
    frmAbout box(std::move(args));
    box.Load();
    box.ShowModal();
    // The button's handler unloads the form itself, so this covers a box that was closed in
    // another way and is still loaded.
    if (box.Loaded()) box.Unload();
}

void frmAbout::OnLoad() {
    services::PaintGradient(Surface(), args_.gradientColor, 16777215, 1);
    Get<forms::Label>("Label12").SetCaption(ImageLibraryNotice(ImageLibraryVersion()));
    services::CenterForm(Hwnd());
    // The file name serves twice: as the language shown in Label3 and as the key by which
    // VersionLine picks its wording.
    const std::string language = services::GetFileNameFromPath(args_.languageFile, false);
    Get<forms::Label>("Label3", 2).SetCaption("Language: " + language);
    Get<forms::Label>("Label3", 3).SetCaption("Translated by: " + args_.translatedBy);
    SetCaption(" " + args_.mainCaption);
    Get<forms::Label>("Label1").SetCaption("Kelvora Gleaner");
    Get<forms::Label>("Label2").SetCaption(
        VersionLine(language, forms::Application::kMajor, forms::Application::kMinor));
    Get<forms::Image>("Image1").SetPicture(args_.icon);
    Get<forms::Label>("Label4").SetCaption(std::string("E-mail: ") + kContactAddress);
    // The link is built at the click and handed to the shell, which opens it in the user's mail
    // program.
    Get<forms::Label>("Label4").onClick = [] {
        const std::string link = ContactMailLink(forms::Application::Title());
        services::CurrentShellPlatform().ShellOpen(nullptr, nullptr, link.c_str(), nullptr,
                                                   nullptr, SW_SHOWNORMAL);
    };
    // Capturing `this` holds because the form lives in ShowModalBox until the modal loop has
    // ended.
    Get<controls::ZelButton>("Command1").onClick = [this] { Unload(); };
}

}  // namespace mainwindow
