// Forms: loading from a description, the unload order with cancel, modal forms inside DoEvents.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/PictureBox.h"
#include "forms/Screen.h"

namespace {

// Writes down each event in the order it arrives and can refuse to close at either of the two
// questions. The tests compare the whole log, so an extra, missing or swapped event fails them.
// Later tests in the file use plain forms with descriptions to check geometry, fonts, control
// arrays, errors, modal loops and window styles.
class LoggingForm : public forms::Form {
public:
    using Form::Form;
    std::vector<std::string> log;
    bool cancelQuery = false;
    bool cancelUnload = false;

protected:
    void OnLoad() override { log.push_back("Load"); }
    void OnResize() override { log.push_back("Resize"); }
    void OnQueryUnload(bool& cancel, forms::UnloadMode mode) override {
        // The mode is logged as a number: 1 when code calls Unload, 0 when the window gets
        // WM_CLOSE.
        log.push_back("QueryUnload " + std::to_string(static_cast<int>(mode)));
        cancel = cancelQuery;
    }
    void OnUnload(bool& cancel) override {
        log.push_back("Unload");
        cancel = cancelUnload;
    }
};

TEST(Form, UnloadAsksQueryUnloadThenUnloadAndHonoursCancel) {
    struct Case {
        bool cancelQuery, cancelUnload;
        std::vector<std::string> log;
        bool unloaded;
    };
    // A cancelled QueryUnload stops before Unload is raised; a cancelled Unload has both in the
    // log but keeps the form. No Resize appears because these forms are loaded without being
    // shown.
    const Case cases[] = {
        {false, false, {"Load", "QueryUnload 1", "Unload"}, true},
        {true, false, {"Load", "QueryUnload 1"}, false},
        {false, true, {"Load", "QueryUnload 1", "Unload"}, false},
    };
    for (const Case& c : cases) {
        LoggingForm f("Logging");
        f.cancelQuery = c.cancelQuery;
        f.cancelUnload = c.cancelUnload;
        f.Load();
        EXPECT_EQ(f.Unload(), c.unloaded);
        EXPECT_EQ(f.log, c.log);
        // In the two cancelled cases the form is still loaded when its destructor runs.
        EXPECT_EQ(f.Loaded(), !c.unloaded);
    }
}

TEST(Form, CloseFromTheControlMenuPassesItsMode) {
    LoggingForm f("Logging");
    f.Show();
    // SendMessageA returns after the message is handled, so the log is complete without pumping.
    SendMessageA(f.Hwnd(), WM_CLOSE, 0, 0);
    // Resize comes once the form appears, never before Load.
    EXPECT_EQ(f.log, (std::vector<std::string>{"Load", "Resize", "QueryUnload 0", "Unload"}));
    EXPECT_FALSE(f.Loaded());
}

constexpr const char* kDescribedForm = R"(# a test window
Form Described
    Caption = "Hello ""there"""
    ClientWidth = 4500
    ClientHeight = 3000
    BorderStyle = 1
    Begin PictureBox Picture1
        Left = 150
        Top = 300
        Width = 1500
        Height = 750
        BorderStyle = 0
        AutoRedraw = True
        BackColor = 0x00FF0000
        Begin PictureBox Inner(0)
            Left = 15
            Width = 300
            Height = 150
        End
    End
End
)";

TEST(Form, LoadsControlsWhereTheDescriptionPutsThem) {
    forms::Form f("Described");
    f.SetDescription("Described.form", kDescribedForm);
    f.Load();
    EXPECT_EQ(f.Caption(), "Hello \"there\"");
    // Descriptions count in twips, 15 to a pixel at 96 dpi: the client area is 300 by 200 pixels.
    EXPECT_EQ(f.ClientRect().right, 4500 / 15);
    EXPECT_EQ(f.ClientRect().bottom, 3000 / 15);
    // Written in lower case on purpose: control names are found without regard to case.
    auto& box = f.Get<forms::PictureBox>("picture1");
    // 150 / 15 = 10 and 300 / 15 = 20; the right edge is (150 + 1500) / 15 = 110.
    EXPECT_EQ(box.PixelBounds().left, 10);
    EXPECT_EQ(box.PixelBounds().top, 20);
    EXPECT_EQ(box.PixelBounds().right, 110);
    EXPECT_EQ(box.Height(), 750);
    // The point is given in twips and means pixel (10, 10). The value is in COLORREF order,
    // 0x00BBGGRR, so it is pure blue.
    EXPECT_EQ(box.Surface().Point(10 * 15, 10 * 15), 0x00FF0000);
    auto& inner = f.Get<forms::PictureBox>("Inner", 0);
    EXPECT_EQ(GetParent(inner.Hwnd()), box.Hwnd());
    // Counts from Picture1, the parent, and not from the form: 15 / 15 = 1.
    EXPECT_EQ(inner.PixelBounds().left, 1);
}

TEST(Form, ControlsStartWithTheFormsFont) {
    forms::Form f("Fonts");
    f.SetDescription("Fonts.form", R"(Form Fonts
    Font = "Tahoma" 9 Bold
    Begin PictureBox Inherits
    End
    Begin PictureBox Own
        Font = "Arial" 10
    End
    Begin Timer NoFont
    End
End
)");
    // The Timer names no font and just has to load without an error.
    f.Load();
    EXPECT_EQ(f.Get<forms::PictureBox>("Inherits").Font().Description().name, "Tahoma");
    EXPECT_TRUE(f.Get<forms::PictureBox>("Inherits").Font().Description().bold);
    EXPECT_EQ(f.Get<forms::PictureBox>("Own").Font().Description().name, "Arial");
}

TEST(Form, ControlArrayElementsLoadFromElementZero) {
    forms::Form f("Described");
    f.SetDescription("Described.form", kDescribedForm);
    f.Load();
    auto& first = f.Get<forms::PictureBox>("Inner", 0);
    // The new element takes parent and size from element 0 but starts hidden, so a caller has to
    // show it. The cast holds because element 0 is a PictureBox.
    auto& second = static_cast<forms::PictureBox&>(f.LoadElement("Inner", 1));
    EXPECT_EQ(GetParent(second.Hwnd()), GetParent(first.Hwnd()));
    EXPECT_EQ(second.Width(), 300);
    EXPECT_FALSE(second.Visible());
    EXPECT_EQ(f.Elements("Inner").size(), 2u);
    // Index 1 is taken, so loading it again throws.
    EXPECT_THROW(f.LoadElement("Inner", 1), base::RuntimeError);
    // The reference second must not be used after this call.
    f.UnloadElement("Inner", 1);
    EXPECT_EQ(f.Find("Inner", 1), nullptr);
}

TEST(Form, DescriptionErrorsNameFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"Form Bad\n  Colour = 1\nEnd\n", "Bad.form:2: unknown property 'Colour' for Form"},
        {"Form Bad\n  Begin Gizmo G1\n  End\nEnd\n", "Bad.form:2: unknown control type 'Gizmo'"},
        {"Form Bad\n  Begin PictureBox P\n    Left = wide\n  End\nEnd\n",
         "Bad.form:3: expected a whole number of twips for 'Left', found 'wide'"},
        {"Form Bad\n  Begin PictureBox P\n    Zoom = 2\n  End\nEnd\n",
         "Bad.form:3: unknown property 'Zoom' for PictureBox"},
        {"Form Other\nEnd\n", "Bad.form:1: describes 'Other', expected 'Bad'"},
        {"Form Bad\n  Begin PictureBox A\n  End\n  Begin PictureBox B\n    Zoom = 1\n  End\nEnd\n",
         "Bad.form:5: unknown property 'Zoom' for PictureBox"},
    };
    for (const Case& c : cases) {
        forms::Form f("Bad");
        f.SetDescription("Bad.form", c.text);
        try {
            f.Load();
            // Records the failure without leaving the loop, so the remaining checks and cases
            // still run.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.Description(), c.message);
        }
        EXPECT_FALSE(f.Loaded());
        EXPECT_EQ(f.Items().size(), 0u);  // nothing half-built is kept
    }
}

// Opens a modal form from inside DoEvents and closes it from a later message.
class Opener : public forms::Window {
public:
    forms::Form modal{"Modal"};
    std::vector<std::string> log;

protected:
    // WM_APP enters ShowModal, which does not return until the form is closed. The next message,
    // WM_APP + 1, must therefore be dispatched by the modal form's own loop while this first call
    // is still waiting.
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_APP) {
            log.push_back("open");
            modal.ShowModal();
            log.push_back("returned");
            return 0;
        }
        if (msg == WM_APP + 1) {
            // Tells whether the message came while ShowModal was waiting or after it had returned.
            log.push_back(modal.IsModal() ? "close while modal" : "close too late");
            modal.Unload();
            return 0;
        }
        return Window::OnMessage(msg, wp, lp);
    }
};

TEST(Form, ModalFormInsideDoEventsHoldsTheCallerUntilClosed) {
    forms::Form main("Main");
    main.Show();
    Opener opener;
    // Serves as a target for messages and is not made visible.
    ASSERT_TRUE(opener.Create({.ownClass = forms::WindowClass::Plain, .style = WS_POPUP}));
    // Both messages are queued before pumping, so the one that closes the form is already waiting
    // when the modal loop starts. Without it that loop would have nothing to end it.
    PostMessageA(opener.Hwnd(), WM_APP, 0, 0);
    PostMessageA(opener.Hwnd(), WM_APP + 1, 0, 0);
    forms::PumpPendingMessages();
    EXPECT_EQ(opener.log, (std::vector<std::string>{"open", "close while modal", "returned"}));
    // The main window has to accept input again once the modal form is gone.
    EXPECT_TRUE(IsWindowEnabled(main.Hwnd()));
}

TEST(Form, TwipsGeometryFollowsTheScreen) {
    // The pixel sums in this file rest on this value, which means 96 dpi: 1440 twips per inch / 96
    // = 15.
    EXPECT_EQ(forms::Screen::TwipsPerPixelX(), 15);
    forms::Form f("Geometry");
    f.Load();
    // All four are multiples of 15, so no rounding to whole pixels disturbs the values read back.
    f.Move(1500, 750, 3000, 1500);
    EXPECT_EQ(f.Left(), 1500);
    EXPECT_EQ(f.Top(), 750);
    EXPECT_EQ(f.Width(), 3000);
    f.CenterOnScreen();
    // On a screen 1920 pixels wide that is (28800 - 3000) / 2 = 12900 twips, or pixel 860.
    EXPECT_EQ(f.Left(), (forms::Screen::Width() - 3000) / 2);
}

}  // namespace

namespace {

TEST(Form, BorderStylesControlBoxAndTaskBarMakeTheirWindowKinds) {
    struct Case {
        const char* settings;
        // Bits that must all be set, bits that must all be clear, and extended bits that must be
        // set.
        DWORD styleOn, styleOff, exOn;
        // A window with an owner gets no button on the task bar, which is how ShowInTaskbar =
        // False shows up here.
        bool owned;
    };
    const Case cases[] = {
        {"BorderStyle = 2", WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX, 0, 0, false},
        {"BorderStyle = 1\nMaxButton = False", WS_CAPTION, WS_THICKFRAME | WS_MAXIMIZEBOX, 0,
         false},
        {"BorderStyle = 3", WS_CAPTION, WS_MINIMIZEBOX, WS_EX_DLGMODALFRAME, false},
        {"BorderStyle = 4\nControlBox = False\nShowInTaskbar = False", WS_CAPTION, WS_SYSMENU,
         WS_EX_TOOLWINDOW, true},
        {"BorderStyle = 5", WS_THICKFRAME, 0, WS_EX_TOOLWINDOW, false},
        {"BorderStyle = 0", WS_POPUP, WS_CAPTION, 0, false},
    };
    for (const Case& c : cases) {
        forms::Form f("Kind");
        // The settings go in between the first and last line, so a line break inside them makes
        // two properties.
        f.SetDescription("Kind.form", std::string("Form Kind\n") + c.settings + "\nEnd\n");
        f.Load();
        const DWORD style = GetWindowLongA(f.Hwnd(), GWL_STYLE);
        const DWORD ex = GetWindowLongA(f.Hwnd(), GWL_EXSTYLE);
        // Compared with the mask itself and not with zero, because WS_CAPTION is made of two bits
        // and one alone would not be enough.
        EXPECT_EQ(style & c.styleOn, c.styleOn) << c.settings;
        EXPECT_EQ(style & c.styleOff, 0u) << c.settings;
        EXPECT_EQ(ex & c.exOn, c.exOn) << c.settings;
        EXPECT_EQ(GetWindow(f.Hwnd(), GW_OWNER) != nullptr, c.owned) << c.settings;
    }
}

}  // namespace
