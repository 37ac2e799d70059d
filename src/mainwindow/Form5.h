#pragma once
// The settings window: the formats a scan looks for, sub-folders, the size limit per file,
// deletion of the saved finds at exit, the automatic update check and the Explorer verb. OK
// writes the options back (and switches the verb at once); Cancel changes nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "forms/Form.h"
#include "forms/Picture.h"
#include "scan/Formats.h"
#include "scan/ScanState.h"

namespace mainwindow {

// The options the window edits; they live in the main window for the whole run.
struct Form5Options {
    scan::ScanOptions& scan;  // ScanFormatFlags, ScanSubFolders, LimitSearch, LimitSearchValue
    bool& DeleteOnExit;
    bool& AutoUpdateCheck;
    std::int16_t& AddToShell;  // 1 on, 0 off
};

struct Form5Args {
    std::string languageFile;
    double gradientColor = 16777215;  // DialogGradientColor
    forms::Picture icon;              // "SETTINGS" of the main window's image list
    // The Explorer verb; empty: AssociateInWindows and DeleteAssociateInWindows.
    std::function<void()> associate;
    std::function<void()> deleteAssociate;
};

// The check box of each format, in the order of the format codes.
struct FormatBox {
    scan::Format format;
    std::string_view box;
};
extern const std::array<FormatBox, scan::kFormatCount> kFormatBoxes;

// The limit text as megabytes: not a number, or beyond the 32-bit range, gives 100; a fraction
// is rounded to the nearest whole number, halves to even.
std::int32_t LimitValueFromText(std::string_view text);

class Form5 : public forms::Form {
public:
    Form5(Form5Options options, Form5Args args);

protected:
    void OnLoad() override;
    void OnActivate() override;
    bool OnTurnPage(bool backward) override;

private:
    void ApplyLanguage();
    void ApplyColours();
    void ShowValues();
    void PlaceLimitLine();
    void WireHandlers();
    void SetAllFormats(bool chosen);
    void ShowPage(int tab);
    void Accept();
    bool BoxChecked(std::string_view name) const;

    Form5Options options_;
    Form5Args args_;
};

}  // namespace mainwindow
