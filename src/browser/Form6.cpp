/*
 * Asks for a new name in a modal window and hands back either a text that passed the check or an
 * empty one. OpenWith runs the whole visit, from loading to unloading the window, and
 * RenameNewName carries the result from the button handlers back to it. A refused text keeps the
 * window open for another try.
 */
#include "browser/Form6.h"

#include "browser/ViewerHost.h"
#include "browser/ViewerSteps.h"
#include "browser/rules/RenameRules.h"
#include "controls/button/ZelButton.h"
#include "forms/Graphics.h"
#include "forms/MsgBox.h"
#include "forms/TextBox.h"
#include "services/CenterForm.h"
#include "services/Gradient.h"
#include "services/LanguageText.h"

namespace browser {

Form6::Form6(ViewerHost& host) : Form("Form6"), host_(host) { controls::ZelButton::Register(); }

std::string Form6::OpenWith(const std::string& offeredText, std::size_t maxLength) {
    RenameNewName.clear();
    maxLength_ = maxLength;
    // Text1 is filled after Load and before ShowModal, so the offered text is there when the
    // window appears.
    Load();
    Get<forms::TextBox>("Text1").SetText(offeredText);
    ShowModal();
    Unload();
    return RenameNewName;
}

void Form6::OnLoad() {
    // Position, background and caption are skipped one by one if they fail, so the window still
    // opens.
    TryStep([&] { services::CenterForm(*this); });
    TryStep(
        [&] { services::PaintGradient(Surface(), host_.DialogGradientColor(), 16777215.0, 1); });
    TryStep([&] {
        if (forms::MenuItem* m = host_.MainForm().Menus().Find("rename_menu")) {
            SetCaption(m->Caption());
        }
    });
    const std::string file = host_.LanguageFile();
    const auto text = [&](const char* key) {
        return services::ReadLanguageText(key, file);
    };
    Get<controls::ZelButton>("Command1").SetCaption(text("Form2.Command1"));
    Get<controls::ZelButton>("Command2").SetCaption(text("Form2.Command2"));
    Get<forms::Label>("Label1").SetCaption(text("Form6.Label1"));

    auto& text1 = Get<forms::TextBox>("Text1");
    // Selecting everything on focus lets the first key typed replace the offered text.
    text1.onGotFocus = [&text1] { text1.SetSel(0, static_cast<int>(text1.Text().size())); };
    text1.onKeyPress = [this](char& key) {
        if (key == '\r') {
            // Zeroing the key keeps Enter from also being handled as a typed character.
            key = 0;
            OkClick();
        }
    };
    Get<controls::ZelButton>("Command1").onClick = [this] { OkClick(); };
    Get<controls::ZelButton>("Command2").onClick = [this] { CancelClick(); };
}

void Form6::OkClick() {
    RenameNewName = Get<forms::TextBox>("Text1").Text();
    // Tested by its characters and length alone: nothing is created or deleted to find out.
    if (!IsValidRenameText(RenameNewName, maxLength_)) {
        // Cleared so that closing the window after a refusal returns nothing instead of the
        // refused text.
        RenameNewName.clear();
        forms::MsgBox("Not a valid FileName", MB_OK | MB_ICONERROR);
        Get<forms::TextBox>("Text1").SetFocus();
        return;
    }
    Hide();
}

void Form6::CancelClick() {
    RenameNewName.clear();
    Hide();
}

}  // namespace browser
