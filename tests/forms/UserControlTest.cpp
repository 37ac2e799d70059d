// The user-control host: stored properties in and out, events to the host, extender geometry.

#include <gtest/gtest.h>

#include "forms/ControlTypes.h"
#include "forms/Form.h"
#include "forms/UserControl.h"

namespace {

// A small control that records what its host does to it. A click or an access key goes through
// SetValue, which asks the host first and reports the change afterwards.
class Dial : public forms::UserControl {
public:
    int value = 0;
    std::string caption;
    bool initialised = false;
    std::function<void(int, bool&)> onChanging;  // by-reference answer from the host

    void SetValue(int v) {
        bool cancel = false;
        // The handler receives cancel by reference. If it sets it, the value stays as it was and
        // no change is reported; without a handler cancel stays false and the change goes ahead.
        RaiseEvent(onChanging, v, cancel);
        if (cancel) {
            return;
        }
        value = v;
        PropertyChanged("Value");
    }
    std::string_view TypeName() const override { return "Dial"; }

protected:
    void InitProperties() override { initialised = true; }
    // The defaults here must equal those in WriteProperties: a value at its default isn't stored,
    // so reading has to supply the same one.
    void ReadProperties(const forms::PropertyBag& bag) override {
        value = bag.ReadLong("Value", 0);
        caption = bag.ReadString("Caption", "none");
    }
    void WriteProperties(forms::PropertyBag& bag) const override {
        bag.WriteLong("Value", value, 0);
        bag.WriteString("Caption", caption, "none");
    }
    void OnClick() override { SetValue(value + 1); }
    void OnAccessKeyPress(int key) override { SetValue(key); }
    void OnShow() override { shown = true; }
    void OnHide() override { shown = false; }

public:
    bool shown = false;
};

// Dial1 stores properties of its own, spelled in another case to show that case is ignored. Dial2
// has only Align and Height, which belong to the host, so it counts as a new instance.
constexpr const char* kHost = R"(Form DialHost
    Begin Dial Dial1
        Left = 300
        Top = 150
        Width = 600
        Height = 450
        value = 7
        CAPTION = "Seven"
        Tag = "t"
        Default = True
    End
    Begin Dial Dial2
        Align = 1
        Height = 300
    End
End
)";

TEST(UserControl, ReadsStoredPropertiesOrInitialisesANewInstance) {
    // The type must be known before Load, which creates the controls that the description names.
    forms::RegisterControlType("Dial", [] { return std::make_unique<Dial>(); });
    forms::Form f("DialHost");
    f.SetDescription("DialHost.form", kHost);
    f.Load();
    auto& d1 = f.Get<Dial>("Dial1");
    auto& d2 = f.Get<Dial>("Dial2");
    EXPECT_EQ(d1.value, 7);
    EXPECT_EQ(d1.caption, "Seven");
    EXPECT_FALSE(d1.initialised);
    EXPECT_TRUE(d2.initialised);
    EXPECT_EQ(d1.Tag(), "t");
    EXPECT_EQ(d1.Left(), 300);
    // 600 twips at 15 per pixel.
    EXPECT_EQ(d1.ClientRect().right, 40);                     // pixels inside the control
    EXPECT_EQ(d2.PixelBounds().right, f.ClientRect().right);  // docked to the top

    d1.caption = "none";
    const forms::PropertyBag saved = d1.SaveProperties();
    EXPECT_EQ(saved.ReadLong("value", 0), 7);
    EXPECT_FALSE(saved.Contains("Caption"));  // back at its default
}

TEST(UserControl, RaisesEventsWithByReferenceAnswers) {
    forms::RegisterControlType("Dial", [] { return std::make_unique<Dial>(); });
    forms::Form f("DialHost");
    f.SetDescription("DialHost.form", kHost);
    f.Load();
    auto& d = f.Get<Dial>("Dial1");
    std::vector<std::string> changed;
    d.onPropertyChanged = [&](std::string_view name) { changed.emplace_back(name); };
    // Starting at 7, the first click gives 8 and is allowed. The next two both ask for 9 and are
    // refused, so there is just one change report.
    d.onChanging = [](int v, bool& cancel) { cancel = v > 8; };
    for (int i = 0; i < 3; ++i) {
        // A click takes both messages: the button goes down and comes up inside the control.
        SendMessageA(d.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageA(d.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }
    EXPECT_EQ(d.value, 8);
    EXPECT_EQ(changed, std::vector<std::string>{"Value"});
    EXPECT_TRUE(d.DisplayAsDefault());
    // VK_RETURN is 13, which the handler would refuse as greater than 8.
    d.onChanging = nullptr;
    // Enter reaches Dial1 as an access key because the description marks it as the default
    // control.
    SendMessageA(f.Hwnd(), WM_COMMAND, IDOK, 0);  // Enter in the form
    EXPECT_EQ(d.value, VK_RETURN);
    d.SetVisible(false);
    EXPECT_FALSE(d.shown);
    d.SetVisible(true);
    EXPECT_TRUE(d.shown);
}

}  // namespace

// The bar is hidden while the form loads, so SetVisible has to dock it. It then fills the left
// edge: 4500 twips, or 300 pixels, high.
TEST(UserControl, AHiddenDockedControlDocksWhenShown) {
    forms::RegisterControlType("Dial", [] { return std::make_unique<Dial>(); });
    forms::Form f("DockHost");
    f.SetDescription("DockHost.form", R"(Form DockHost
    ClientWidth = 6000
    ClientHeight = 4500
    Begin Dial Dial1
        Align = 3
        Width = 1500
        Visible = False
    End
End
)");
    f.Load();
    auto& bar = f.Get<Dial>("Dial1");
    bar.SetVisible(true);
    const RECT r = bar.PixelBounds();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom - r.top, f.ClientRect().bottom);  // the whole left edge
    f.Unload();
}
