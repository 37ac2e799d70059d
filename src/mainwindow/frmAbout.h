#pragma once
// The About box: product name and version, the contact address as a mail link, the current
// language and its translator, and the notice of the image library with its real version.

#include <string>

#include "forms/Form.h"
#include "forms/Picture.h"

namespace mainwindow {

inline constexpr char kContactAddress[] = "gleaner@example.com";

class frmAbout : public forms::Form {
public:
    struct Args {
        std::string mainCaption;   // the main window's caption
        forms::Picture icon;       // the main window's icon
        std::string languageFile;  // path of the current language file
        std::string translatedBy;
        double gradientColor = 16777215;  // DialogGradientColor
    };

    explicit frmAbout(Args args);

    // Loads the box, shows it modally and unloads it when it closes.
    static void ShowModalBox(Args args);

protected:
    void OnLoad() override;

private:
    Args args_;
};

// The version of the loaded FreeImage.dll ("3.18.0"), "" when it is not loaded.
std::string ImageLibraryVersion();

// The image library's notice, naming its version when known.
std::string ImageLibraryNotice(const std::string& version);

// "Version: 6.3", or its Greek form when the language file is named "greek" in any case.
std::string VersionLine(const std::string& languageName, int major, int minor);

// "mailto:" link to the contact address with the subject given, encoded for a URL.
std::string ContactMailLink(const std::string& subject);

}  // namespace mainwindow
