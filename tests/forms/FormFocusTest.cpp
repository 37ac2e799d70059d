// Forms: the tab route through every container of a form, the focus a form takes when it is
// activated, Enter on a focused button, and the focus of a control that is hidden or disabled.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/Buttons.h"
#include "forms/Control.h"
#include "forms/ControlTypes.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/PictureBox.h"
#include "forms/UserControl.h"

namespace {

// A custom control that neither shows the focus nor takes keys, as a progress bar.
class Gauge : public forms::UserControl {
   public:
    // The same word that RouteForm registers and that kRoute writes after Begin.
    std::string_view TypeName() const override { return "Gauge"; }
    // Keeps the gauge out of the tab route, although it stands first in the description; otherwise
    // TabStops would hold five entries.
    bool CanGetFocus() const override { return false; }
};

// The stops by TabIndex: List1, Text1, Text2, Command1 (Text3 disabled, Text4 in a hidden box).
constexpr const char* kRoute = R"(Form Route
    ClientWidth = 6000
    ClientHeight = 3600
    Begin Gauge Gauge1
        Width = 600
        Height = 300
    End
    Begin PictureBox Row
        Top = 2600
        Width = 6000
        Height = 900
        Begin CommandButton Command1
            Caption = "&Go"
            TabIndex = 5
            Width = 1200
            Height = 400
        End
    End
    Begin PictureBox Pane
        Top = 400
        Width = 6000
        Height = 1500
        Begin TextBox Text1
            TabIndex = 2
            Left = 2000
            Width = 1500
            Height = 300
        End
        Begin ListBox List1
            TabIndex = 0
            Width = 1500
            Height = 900
        End
        Begin TextBox Text3
            TabIndex = 1
            Enabled = False
            Left = 4000
            Width = 1500
            Height = 300
        End
    End
    Begin PictureBox Hidden
        Visible = False
        Top = 2000
        Width = 3000
        Height = 500
        Begin TextBox Text4
            TabIndex = 0
            Width = 1500
            Height = 300
        End
    End
    Begin TextBox Text2
        TabIndex = 3
        Left = 3000
        Top = 2000
        Width = 1500
        Height = 300
    End
End
)";

// Builds its controls from kRoute and records what the tests ask about: which control has the
// focus and which button was clicked. A test sets focusOnActivate before Show to choose what
// OnActivate does.
class RouteForm : public forms::Form {
   public:
    RouteForm() : Form("Route") {
        // Must happen before Load meets "Begin Gauge". Each RouteForm registers the type again, so
        // a repeated name has to be accepted.
        forms::RegisterControlType("Gauge", [] { return std::make_unique<Gauge>(); });
        SetDescription("Route.form", kRoute);
    }
    // The control OnActivate gives the focus to; empty for none.
    std::string focusOnActivate;
    std::vector<std::string> clicks;

    // The name of the control with the focus ("Route" for the form, "" for none of them).
    std::string Focused() const {
        // Reports just windows of the calling thread, and null when none of them has the focus.
        const HWND focus = GetFocus();
        if (focus && focus == Hwnd()) {
            return "Route";
        }
        for (forms::Item* item : Items()) {
            // Items may hold entries that are not Controls, such as windowless labels; the cast
            // skips them.
            auto* c = dynamic_cast<forms::Control*>(item);
            if (c && c->Hwnd() == focus) {
                return c->Name();
            }
        }
        return "";
    }
    forms::Control& Named(const char* name) { return Get<forms::Control>(name); }

   protected:
    void OnLoad() override {
        // The button exists only once the description is loaded, so the handler cannot be set in
        // the constructor.
        Get<forms::CommandButton>("Command1").onClick = [this] { clicks.push_back("Command1"); };
    }
    void OnActivate() override {
        if (!focusOnActivate.empty()) {
            Named(focusOnActivate.c_str()).SetFocus();
        }
    }
};

// A key pressed on the focused window, delivered by the program's message loop.
void Press(int key, bool shift = false) {
    // A posted WM_KEYDOWN does not change the thread's key state, so Shift is written into it by
    // hand; 0x80 is the bit for a key held down. It must stay set while the message is pumped and
    // be cleared afterwards, or later presses would count as shifted.
    BYTE keys[256]{};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    // The focus is read anew at each press, so a run of Tabs follows the focus from control to
    // control.
    PostMessageA(GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    forms::PumpPendingMessages();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

// The order follows TabIndex across containers: List1 (0), Text1 (2), Text2 (3), Command1 (5).
// Gaps do no harm, and the button comes last although its box Row is described before Pane.
TEST(FormFocus, ShowingFocusesTheFirstStopAndTabCyclesThroughEveryContainer) {
    RouteForm f;
    f.Show();
    forms::PumpPendingMessages();
    EXPECT_EQ(f.TabStops().size(), 4u) << "not the gauge, the disabled box or the hidden one";
    EXPECT_EQ(f.Focused(), "List1");
    std::vector<std::string> forward;
    for (int i = 0; i < 4; ++i) {
        Press(VK_TAB);
        forward.push_back(f.Focused());
    }
    // The fourth Tab wraps from the last stop to the first.
    EXPECT_EQ(forward, (std::vector<std::string>{"Text1", "Text2", "Command1", "List1"}));
    std::vector<std::string> backward;
    for (int i = 0; i < 2; ++i) {
        Press(VK_TAB, true);
        backward.push_back(f.Focused());
    }
    // Starts from List1, so the first step back wraps to Command1.
    EXPECT_EQ(backward, (std::vector<std::string>{"Command1", "Text2"}));
    f.Unload();
}

TEST(FormFocus, EnterPressesTheFocusedButtonOnly) {
    RouteForm f;
    f.Show();
    f.Named("Text2").SetFocus();
    // Enter in a text box must not reach the button, which has no focus at this point.
    Press(VK_RETURN);
    EXPECT_TRUE(f.clicks.empty());
    f.Named("Command1").SetFocus();
    Press(VK_RETURN);
    EXPECT_EQ(f.clicks, (std::vector<std::string>{"Command1"}));
    f.Unload();
}

TEST(FormFocus, ActivationKeepsTheFocusOnActivateGaveAndComesBackToTheLastControl) {
    RouteForm f;
    f.focusOnActivate = "Text2";
    f.Show();
    forms::PumpPendingMessages();
    EXPECT_EQ(f.Focused(), "Text2") << "the default handler must not take it back";
    // Cleared so that the second activation is not steered by OnActivate; Text1 must then come
    // from the form's own memory of the last control.
    f.focusOnActivate.clear();
    f.Named("Text1").SetFocus();
    RouteForm other;
    other.Show();
    forms::PumpPendingMessages();
    EXPECT_EQ(other.Focused(), "List1");
    other.Unload();
    // Unloading the other form need not bring this one to the front, so it is activated
    // explicitly.
    SetActiveWindow(f.Hwnd());
    forms::PumpPendingMessages();
    EXPECT_EQ(f.Focused(), "Text1");
    f.Unload();
}

TEST(FormFocus, HidingOrDisablingTheFocusedControlHandsTheFocusToTheFirstStop) {
    RouteForm f;
    f.Show();
    f.Named("Command1").SetFocus();
    // Hides the container rather than the button; a focused control inside a hidden box has to
    // lose the focus too.
    f.Get<forms::PictureBox>("Row").SetVisible(false);
    forms::PumpPendingMessages();
    EXPECT_EQ(f.Focused(), "List1");
    f.Named("Text2").SetFocus();
    f.Named("Text2").SetEnabled(false);
    // The focus is checked after pumping, so the hand-over may also arrive as a posted message.
    forms::PumpPendingMessages();
    EXPECT_EQ(f.Focused(), "List1");
    f.Named("Text1").SetFocus();
    f.Named("Text2").SetVisible(false);
    forms::PumpPendingMessages();
    EXPECT_EQ(f.Focused(), "Text1") << "a control without the focus changes nothing";
    f.Unload();
}

}  // namespace
