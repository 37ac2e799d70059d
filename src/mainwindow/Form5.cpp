/*
 * Runs the settings window over options that belong to the caller. OnLoad translates and colours
 * the controls, copies the options into them and connects the handlers last; from then on clicks
 * change only the controls. Accept is the one place that copies the controls back, through the
 * references in options_, so closing by the other button leaves the options as they were.
 * kFormatBoxes ties each format to its check box and serves loading, saving and the two buttons
 * that set all formats at once.
 */
#include "mainwindow/Form5.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/Rounding.h"
#include "controls/button/ZelButton.h"
#include "controls/tabstrip/ZelkTab.h"
#include "forms/Buttons.h"
#include "forms/Graphics.h"
#include "forms/Screen.h"
#include "forms/TextBox.h"
#include "mainwindow/ExplorerVerb.h"
#include "services/CenterForm.h"
#include "services/Gradient.h"
#include "services/LanguageText.h"
#include "services/Text.h"

namespace mainwindow {
namespace {

using scan::Format;

// Megabytes; stands in for any limit text that LimitValueFromText can't use.
constexpr std::int32_t kDefaultLimit = 100;
constexpr char kKeep[] = "##";
// Where the limit's text box may go at the most, and the gaps of that line.
constexpr int kLimitBoxMaxLeft = 3240;
constexpr int kCaptionSlack = 480;
constexpr int kBoxGap = 180;
constexpr int kLabelGap = 120;

// Admits only the characters of a decimal number, which keeps out forms that strtod would take as
// well, such as "0x10", "inf" and "nan". The order of the characters isn't checked: "1-2" passes
// here and is refused by the caller.
bool IsNumberText(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isdigit(c) || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
    });
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

// ShowValues, Accept and SetAllFormats all loop over this table, so a format's box is named here
// and nowhere else. The array's size is fixed by scan::kFormatCount: an entry left out would still
// compile and leave a blank box name at the end.
const std::array<FormatBox, scan::kFormatCount> kFormatBoxes = {{
    {Format::ICO, "Check1"},  {Format::CUR, "Check4"},  {Format::ANI, "Check10"},
    {Format::BMP, "Check2"},  {Format::JPG, "Check3"},  {Format::GIF, "Check5"},
    {Format::PNG, "Check6"},  {Format::TIF, "Check15"}, {Format::WMF, "Check16"},
    {Format::IFF, "Check21"}, {Format::PCX, "Check18"}, {Format::TGA, "Check23"},
    {Format::EMF, "Check26"}, {Format::PPM, "Check28"}, {Format::AVI, "Check8"},
    {Format::MID, "Check9"},  {Format::MP3, "Check17"}, {Format::WAV, "Check7"},
    {Format::BIK, "Check19"}, {Format::FLC, "Check20"}, {Format::SWF, "Check22"},
    {Format::OGG, "Check25"}, {Format::ASF, "Check27"}, {Format::XM, "Check29"},
}};

std::int32_t LimitValueFromText(std::string_view text) {
    const std::string number = Trimmed(text);
    if (!IsNumberText(number)) return kDefaultLimit;
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    // The whole text must be used up: for "1-2" strtod stops after "1", so the result is the
    // default. "1e999" overflows to infinity and is refused by the second test.
    if (end != number.c_str() + number.size() || !std::isfinite(value)) return kDefaultLimit;
    // "2.5" gives 2 and "3.5" gives 4; "0.5" gives 0, which the test below turns into 100.
    const double rounded = base::RoundHalfEven(value);
    // A limit below 1 MB would leave every file unread.
    if (rounded < 1 ||
        rounded > std::numeric_limits<std::int32_t>::max()) {
        return kDefaultLimit;
    }
    // The range was checked while the value was still a double, because converting one that
    // doesn't fit is undefined.
    return static_cast<std::int32_t>(rounded);
}

// options_ holds references, so the caller's variables must outlive the window. Both control
// classes are registered here, ahead of OnLoad, which fetches controls of these types.
Form5::Form5(Form5Options options, Form5Args args)
    : Form("Form5"), options_(options), args_(std::move(args)) {
    controls::ZelButton::Register();
    controls::ZelkTab::Register();
}

// The order matters: ApplyLanguage adds the tabs before one is made active and sets the caption
// that PlaceLimitLine measures. The handlers come last, so filling in the controls runs none of
// them.
void Form5::OnLoad() {
    auto& tabs = Get<controls::ZelkTab>("ZelkTab1");
    tabs.SetFont("Arial");
    services::PaintGradient(Surface(), args_.gradientColor, 16777215, 1);
    ApplyColours();
    if (!args_.icon.IsEmpty()) SetIcon(args_.icon);
    services::CenterForm(Hwnd());
    auto& page1 = Get<forms::Frame>("Frame1");
    // Lays the second page exactly over the first; ShowPage then only has to switch which one is
    // visible.
    Get<forms::Frame>("Frame2").Move(page1.Left(), page1.Top(), page1.Width(), page1.Height());
    if (options_.AddToShell == 1) Get<forms::CheckBox>("Check12").SetValue(1);
    ApplyLanguage();
    // Both tabs always show: a menu of them would only repeat them.
    tabs.AllTabsButton().SetVisible(false);
    tabs.SetActiveTab(1);
    ShowValues();
    PlaceLimitLine();
    Get<forms::CheckBox>("Check14").SetValue(options_.DeleteOnExit ? 1 : 0);
    WireHandlers();
}

void Form5::OnActivate() { forms::Screen::SetMousePointer(forms::MousePointer::Default); }

// Captions from the language file: "Form5." and the control's name. A caption or tab whose key
// the file lacks, leaves empty or keeps with "##" takes the program's own English caption.
void Form5::ApplyLanguage() {
    const auto read = [this](const std::string& key) {
        return services::ReadLanguageCaption(key, args_.languageFile);
    };
    for (const std::string& name : ControlNames()) {
        const std::string value = read("Form5." + name);
        // A key that still comes back as "##" leaves the control with the caption it already has.
        if (value != kKeep) SetControlCaption(name, value);
    }
    auto& tabs = Get<controls::ZelkTab>("ZelkTab1");
    tabs.AddTab(services::ReadLanguageText("Form5.tabstrip1.1", args_.languageFile));
    tabs.AddTab(services::ReadLanguageText("Form5.tabstrip1.2", args_.languageFile));
}

void Form5::ApplyColours() {
    const auto colour = static_cast<forms::Color>(args_.gradientColor);
    Get<controls::ZelkTab>("ZelkTab1").SetBackColor(colour);
    // A frame's colour is that of its drawing surface, which the stored property sets.
    const std::string value = std::to_string(static_cast<std::uint32_t>(colour));
    for (const char* frame : {"Frame1", "Frame2", "Frame3", "Frame4", "Frame5"}) {
        std::string error;
        Get<forms::Frame>(frame).SetProperty("BackColor", value, error);
    }
    // Check boxes are found by type, so a new one takes the colour by itself, while a new frame
    // must be added to the list above.
    for (forms::Item* item : Items()) {
        if (auto* box = dynamic_cast<forms::CheckBox*>(item)) box->SetBackColor(colour);
    }
}

// The counterpart of Accept for the scan options and the update check; OnLoad sets Check12 and
// Check14 itself. An option added to one side needs its line on the other, or OK would store
// whatever its box happens to show.
void Form5::ShowValues() {
    const scan::ScanOptions& o = options_.scan;
    for (const FormatBox& f : kFormatBoxes) {
        Get<forms::CheckBox>(f.box).SetValue(o.ScanFormatFlags.Chosen(f.format) ? 1 : 0);
    }
    Get<forms::CheckBox>("Check11").SetValue(o.ScanSubFolders ? 1 : 0);
    Get<forms::CheckBox>("Check13").SetValue(o.LimitSearch ? 1 : 0);
    Get<forms::CheckBox>("Check24").SetValue(options_.AutoUpdateCheck ? 1 : 0);
    Get<forms::TextBox>("Text1").SetText(std::to_string(o.LimitSearchValue));
}

// The limit's check box is as wide as its caption, and the text box and "MB." follow it.
void Form5::PlaceLimitLine() {
    auto& check = Get<forms::CheckBox>("Check13");
    auto& measure = Get<forms::Label>("Label2");
    auto& text = Get<forms::TextBox>("Text1");
    auto& unit = Get<forms::Label>("Label1");
    // Label2 serves as the ruler for the caption, so it needs the check box's font before its
    // width is read.
    measure.SetFont(check.Font());
    measure.SetCaption(check.Caption());
    check.Move(check.Left(), check.Top(), measure.Width() + kCaptionSlack, check.Height());
    // With the check box at 120 and a measured width of 1500, the check box becomes 1980 wide and
    // the text box starts at 120 + 1980 + 180 = 2280. A measured width of 3000 would give 3780, so
    // the cap of 3240 applies.
    text.Move(std::min(check.Left() + check.Width() + kBoxGap, kLimitBoxMaxLeft), text.Top(),
              text.Width(), text.Height());
    // Uses the text box's new position, so it must follow the move above.
    unit.Move(text.Left() + text.Width() + kLabelGap, unit.Top(), unit.Width(), unit.Height());
}

void Form5::WireHandlers() {
    Get<controls::ZelkTab>("ZelkTab1").onClick = [this](std::int16_t& tab) { ShowPage(tab); };
    // Setting the key to 0 discards it; digits and backspace pass. The filter sees single keys
    // only, so LimitValueFromText still checks the whole text on OK.
    Get<forms::TextBox>("Text1").onKeyPress = [](char& key) {
        if (!std::isdigit(static_cast<unsigned char>(key)) && key != '\b') key = 0;
    };
    Get<controls::ZelButton>("ZelkButton1").onClick = [this] { SetAllFormats(true); };
    Get<controls::ZelButton>("ZelkButton2").onClick = [this] { SetAllFormats(false); };
    Get<controls::ZelButton>("Command1").onClick = [this] { Unload(); };
    Get<controls::ZelButton>("Command2").onClick = [this] { Accept(); };
}

// Touches only the boxes; the format flags follow when Accept runs.
void Form5::SetAllFormats(bool chosen) {
    for (const FormatBox& f : kFormatBoxes) Get<forms::CheckBox>(f.box).SetValue(chosen ? 1 : 0);
}

// The two pages in turn, whichever way.
bool Form5::OnTurnPage(bool /*backward*/) {
    auto& tabs = Get<controls::ZelkTab>("ZelkTab1");
    const std::int16_t next = tabs.ActiveTab() == 1 ? 2 : 1;
    tabs.SetActiveTab(next);
    ShowPage(next);
    return true;
}

// Any tab number other than 1 shows Frame2, so exactly one of the two pages is visible after the
// call.
void Form5::ShowPage(int tab) {
    Get<forms::Frame>("Frame1").SetVisible(tab == 1);
    Get<forms::Frame>("Frame2").SetVisible(tab != 1);
}

bool Form5::BoxChecked(std::string_view name) const {
    return Get<forms::CheckBox>(name).Value() != 0;  // checked or grey
}

void Form5::Accept() {
    scan::ScanOptions& o = options_.scan;
    for (const FormatBox& f : kFormatBoxes) o.ScanFormatFlags.Set(f.format, BoxChecked(f.box));
    options_.DeleteOnExit = BoxChecked("Check14");
    o.ScanSubFolders = BoxChecked("Check11");
    options_.AutoUpdateCheck = BoxChecked("Check24");
    o.LimitSearch = BoxChecked("Check13");
    auto& text = Get<forms::TextBox>("Text1");
    const std::int32_t limit = LimitValueFromText(text.Text());
    // Shows the number that is really stored, for instance 100 in place of an unusable text.
    text.SetText(std::to_string(limit));
    o.LimitSearchValue = limit;
    // Runs on every OK, not only when the box has changed; a box left ticked therefore writes the
    // command again with the program's present path.
    if (BoxChecked("Check12")) {
        args_.associate ? args_.associate() : AssociateInWindows();
        options_.AddToShell = 1;
    } else {
        args_.deleteAssociate ? args_.deleteAssociate() : DeleteAssociateInWindows();
        options_.AddToShell = 0;
    }
    Unload();
}

}  // namespace mainwindow
