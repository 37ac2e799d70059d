/*
 * Runs the window side of a save-as dialog for one picture: fills and translates the controls,
 * connects their events and draws a scaled preview. OpenFor loads the window before anything else
 * touches its controls, then stores the source path in the tag, picks the icon type and lets
 * CreateThumbs preselect a size. It then waits in the modal show until a button handler unloads
 * the window. The custom size boxes are kept in step with the chosen size option both by the click
 * handlers and by the preview.
 */
#include "browser/Form2.h"

#include "browser/ViewerHost.h"
#include "browser/ViewerSteps.h"
#include "browser/rules/ViewerRules.h"
#include "controls/button/ZelButton.h"
#include "controls/foldertree/ZelkViewFolder.h"
#include "forms/Buttons.h"
#include "forms/FileLists.h"
#include "forms/Graphics.h"
#include "forms/ListControls.h"
#include "forms/MsgBox.h"
#include "forms/PictureBox.h"
#include "forms/TextBox.h"
#include "pictures/Palette.h"
#include "pictures/win/IconFileWin.h"
#include "pictures/win/PictureLoader.h"
#include "services/CenterForm.h"
#include "services/LanguageText.h"
#include "services/Text.h"

namespace browser {
namespace {

// Indices of the Option1 buttons that choose a size. Indices 3 to 6 of the same control array
// choose the colours, so they must stay out of this list or their clicks would switch the custom
// size boxes.
constexpr int kSizeOptions[] = {0, 1, 2, 7, 8};

}  // namespace

Form2::Form2(ViewerHost& host) : Form("Form2"), host_(host) {
    controls::ZelButton::Register();
    controls::ZelkViewFolder::Register();
}

forms::PictureBox& Form2::Box(const char* name) const { return Get<forms::PictureBox>(name); }

void Form2::OpenFor(const std::string& sourcePath) {
    host_.SaveAs().Clear();
    Load();
    SetTag(sourcePath);
    // Has to follow Load, because the list gets its entries in OnLoad. Index 0 is the icon entry.
    Get<forms::ComboBox>("Combo1").SetListIndex(0);
    CreateThumbs(sourcePath);
    ShowModal();
    Unload();
}

void Form2::OnLoad() {
    TryStep([&] { services::CenterForm(*this); });
    TryStep([&] { TranslateForm2(host_.LanguageFile()); });
    TryStep([&] { SetIcon(host_.MainForm().Icon()); });
    auto& combo = Get<forms::ComboBox>("Combo1");
    // The order of these two entries is a rule: SelectedType and the click handler take index 1 as
    // bitmap and every other index as icon.
    combo.AddItem("Windows Icons (*.ico)");
    combo.AddItem("Bitmap Image (*.bmp)");
    // The handlers are connected before the tree gets its path below, so a change raised by that
    // path already reaches the file list.
    WireEvents();
    TryStep([&] {
        auto& tree = Get<controls::ZelkViewFolder>("Dir1");
        tree.SetPath(host_.LastFolder());
        // The walk leaves the last folder it looked at in view, not the chosen one.
        if (forms::TreeNode* chosen = tree.FolderNodes().SelectedItem()) {
            chosen->EnsureVisible();
        }
    });
    TryStep([&] { ApplyMainLook(); });
}

// The lookup key is the control's name behind "Form2.", so Label3 is looked up as "Form2.Label3".
// Running in OnLoad, this comes before CreateThumbs writes the picture's size into Label3, so a
// translation cannot replace that text.
void Form2::TranslateForm2(const std::string& file) {
    for (const std::string& name : ControlNames()) {
        const std::string value = services::ReadLanguageCaption("Form2." + name, file);
        if (value != services::kKeepText) {
            SetControlCaption(name, value);
        }
    }
}

void Form2::ApplyMainLook() {
    const forms::Color back = host_.MainForm().Surface().BackColor();
    Surface().SetBackColor(back);
    Box("picThumb").Surface().SetBackColor(back);
    Box("Picture1").Surface().SetBackColor(back);
    Get<forms::Frame>("Frame1").SetBackColor(back);
    Get<forms::Frame>("Frame2").SetBackColor(back);
    for (forms::Item* option : Elements("Option1")) {
        // The cast is unchecked, so the Option1 array must hold option buttons only.
        static_cast<forms::OptionButton*>(option)->SetBackColor(back);
    }
}

// The handlers keep references to the controls, so the controls must exist when this runs and must
// live as long as the handlers.
void Form2::WireEvents() {
    auto& combo = Get<forms::ComboBox>("Combo1");
    auto& file1 = Get<forms::FileListBox>("File1");
    auto& text1 = Get<forms::TextBox>("Text1");
    combo.onClick = [this, &combo, &file1] {
        file1.SetPattern(
            SaveAsPattern(combo.ListIndex() == 1 ? SaveAsType::Bitmap : SaveAsType::Icon));
    };
    // OkClick takes its folder from File1's path and not from the tree, so this link decides where
    // the file goes.
    Get<controls::ZelkViewFolder>("Dir1").onChange = [this, &file1] {
        TryStep([&] { file1.SetPath(Get<controls::ZelkViewFolder>("Dir1").Path()); });
    };
    // A click puts the existing name into Text1. OkClick reads the name from there, so a double
    // click depends on this handler having run first.
    file1.onClick = [&file1, &text1] { text1.SetText(file1.FileName()); };
    file1.onDblClick = [this] { OkClick(); };
    text1.onKeyPress = [this](char& key) {
        if (key == '\r') {
            // Zeroing the character uses up Enter, and it happens before OkClick, which may unload
            // the window.
            key = 0;
            OkClick();
        }
    };
    for (const char* name : {"Text2", "Text3"}) {
        auto& box = Get<forms::TextBox>(name);
        // Selecting the whole number on focus lets typing replace it.
        box.onGotFocus = [&box] { box.SetSel(0, static_cast<int>(box.Text().size())); };
    }
    for (int index : kSizeOptions) {
        auto& option = Get<forms::OptionButton>("Option1", index);
        option.onClick = [this, index, &option] {
            // Each size option runs this handler, so choosing a fixed size also switches the
            // custom boxes off again.
            const bool custom = index == kCustomSizeOption;
            EnableCustomSize(custom);
            // Chosen by the pointer (the click gave the option the focus) it goes on in the width
            // box; the arrows choose before the focus moves, and it stays in the group.
            if (custom && option.HoldsFocus()) {
                Get<forms::TextBox>("Text2").SetFocus();
            }
        };
    }
    Get<controls::ZelButton>("Command1").onClick = [this] { OkClick(); };
    Get<controls::ZelButton>("Command2").onClick = [this] { CancelClick(); };
}

void Form2::EnableCustomSize(bool on) {
    // The boxes and their labels too: inside a disabled container they would still look usable.
    Box("Picture1").SetEnabled(on);
    for (const char* name : {"Text2", "Text3"}) {
        Get<forms::TextBox>(name).SetEnabled(on);
    }
    for (const char* name : {"Label4", "Label5"}) {
        Get<forms::Label>(name).SetEnabled(on);
    }
}

void Form2::OnActivate() {
    // The title reuses the menu item's caption; when the item is not found, the present title
    // stays.
    if (forms::MenuItem* m = host_.MainForm().Menus().Find("save_as_menu")) {
        SetCaption(m->Caption());
    }
    Get<forms::TextBox>("Text1").SetFocus();
}

// Uses picLoad as a staging box: the file is loaded there, measured, painted scaled into picThumb,
// and the staging box is emptied again.
void Form2::CreateThumbs(const std::string& sFileName) {
    forms::PictureBox& load = Box("picLoad");
    forms::PictureBox& thumb = Box("picThumb");
    TryStep([&] { pictures::LoadPictureFile(sFileName, load); });
    const forms::Picture pic = load.Picture();
    const int w = pic.WidthPixels(), h = pic.HeightPixels();
    Get<forms::Label>("Label3").SetCaption("Original Size: " + std::to_string(w) + "x" +
                                           std::to_string(h));
    const int option = PreselectedSizeOption(w, h);
    Get<forms::OptionButton>("Option1", option).SetValue(true);
    // An option already chosen raises no Click, so the custom box follows the choice here.
    EnableCustomSize(option == kCustomSizeOption);
    // The custom boxes start from the source's own size: a 100 by 60 picture puts 100 and 60 in
    // them.
    if (option == kCustomSizeOption) {
        Get<forms::TextBox>("Text2").SetText(std::to_string(w));
        Get<forms::TextBox>("Text3").SetText(std::to_string(h));
    }
    thumb.Surface().Cls();
    if (!pic.IsEmpty()) {
        // A client rectangle starts at 0,0, so right and bottom serve as the width and height to
        // fit into.
        const RECT box = thumb.ClientRect();
        const PixelRect r = FitCorner(w, h, box.right, box.bottom);
        thumb.Surface().PaintPicture(pic, {.x = static_cast<double>(r.left),
                                           .y = static_cast<double>(r.top),
                                           .width = static_cast<double>(r.width),
                                           .height = static_cast<double>(r.height)});
    }
    load.SetPicture(forms::Picture());
    load.Surface().Cls();
    thumb.Surface().Refresh();
}

void Form2::CancelClick() { Unload(); }

}  // namespace browser
