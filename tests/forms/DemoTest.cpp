// The demo window: built from its compiled-in description with one control of each kind.

#include <gtest/gtest.h>

#include "forms/Buttons.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/Graphics.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/PictureBox.h"
#include "forms/StatusBar.h"
#include "forms/Timer.h"
#include "forms/TreeView.h"

namespace {

// Fills the controls of the compiled-in "Demo" description with sample content once they exist.
// OnLoad paints the form's own surface, lets FillPicture and FillLists do the rest, and ties
// Command2 and the exit menu entry to Unload. One test checks the loaded form without showing it,
// the other shows it and runs the message loop.
class DemoForm : public forms::Form {
public:
    DemoForm() : Form("Demo") {}

protected:
    void OnLoad() override {
        forms::Surface& s = Surface();
        s.SetBackColor(forms::Rgb(236, 233, 216));
        // Has to come before the loop below, which counts its coordinates in pixels.
        s.SetScaleMode(forms::ScaleMode::Pixels);
        // A top-down gradient behind everything, as the program's dialogs have.
        for (int i = 0; i < 420; ++i) {
            // The colour darkens with the row: row 0 gives (255, 250, 235) and row 419 gives (186,
            // 167, 183), so no part leaves 0 to 255.
            s.Line(0, i, 600, i, forms::Rgb(255 - i / 6, 250 - i / 5, 235 - i / 8));
        }
        FillPicture();
        FillLists();
        // LoadIconA returns a shared system icon, which must not be destroyed, so the picture is
        // given a copy.
        Get<forms::Image>("Image1").SetPicture(
            forms::Picture::FromIcon(CopyIcon(LoadIconA(nullptr, IDI_INFORMATION))));
        Get<forms::CommandButton>("Command2").onClick = [this] { Unload(); };
        Menus().Find("exit_menu")->onClick = [this] { Unload(); };
    }

private:
    void FillPicture() {
        forms::Surface& p = Get<forms::PictureBox>("Picture1").Surface();
        for (int i = 0; i < 120; ++i) {
            // Stays within 0 to 255 for these 120 rows; the last one, i = 119, gives (136, 247,
            // 238).
            p.Line(0, i, 176, i, forms::Rgb(255 - i, 128 + i, 2 * i));
        }
        // The corner at (10, 10) is the pixel the test below reads back as red.
        p.Line(10, 10, 80, 60, forms::Rgb(255, 0, 0), forms::LineKind::Box);
        p.Line(90, 10, 160, 60, forms::Rgb(0, 0, 255), forms::LineKind::FilledBox);
        // Puts the text under the two boxes, which end at y = 60.
        p.SetCurrentX(10);
        p.SetCurrentY(80);
        p.SetForeColor(forms::Rgb(0, 0, 0));
        p.Print("Printed on a persistent surface");
    }

    void FillLists() {
        auto& combo = Get<forms::ComboBox>("Combo1");
        for (const char* f : {"ICO", "BMP", "GIF", "PNG"}) {
            combo.AddItem(f);
        }
        // Counts from 0, so this selects "GIF".
        combo.SetListIndex(2);
        auto& list = Get<forms::ListBox>("List1");
        for (const char* f :
             {"ICO - Icons", "CUR - Cursors", "ANI - Animated cursors", "BMP - Bitmaps"}) {
            list.AddItem(f);
        }
        auto& images = Get<forms::ImageList>("ImageList1");
        images.Add(forms::Picture::FromIcon(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION))), "file");
        auto& lv = Get<forms::ListView>("ListView1");
        lv.SetSmallIcons(&images);
        lv.AddColumn("File", 2000);
        lv.AddColumn("Type", 900);
        lv.AddColumn("Size", 1200, 1);
        for (const char* f : {"setup.exe", "shell32.dll", "readme.doc"}) {
            // The returned index addresses the row for its other columns; column 0 is the item's
            // own text.
            const int i = lv.AddItem(f, f, 0, 1);
            lv.SetSubItem(i, 1, "ICO");
            lv.SetSubItem(i, 2, "1,078");
        }
        lv.SetChecked(2, true);
        auto& tv = Get<forms::TreeView>("TreeView1");
        // The reference is used again after two more calls of Add, so nodes must stay in place
        // while others are added.
        forms::TreeNode& c = tv.Add(nullptr, forms::Relation::Child, "C:", "C:\\");
        tv.Add(&c, forms::Relation::Child, "win", "Windows");
        tv.Add(&c, forms::Relation::Child, "prog", "Program Files");
        c.SetExpanded(true);
        auto& bar = Get<forms::StatusBar>("StatusBar1");
        bar.AddPanel("Saved Files: 0", 3000, forms::PanelAutoSize::Spring);
        bar.AddPanel("Ready", 1500);
    }
};

TEST(DemoWindow, LoadsFromItsCompiledDescriptionWithControlsWhereItSays) {
    EXPECT_FALSE(forms::LoadFormResource("Demo").empty());
    DemoForm demo;
    demo.Load();
    EXPECT_EQ(demo.Caption(), "Forms layer demo");
    struct Case {
        const char* name;
        int index;
        // Relative to the container: Check1's top of 20 is less than Frame1's 28, yet it lies
        // inside the frame.
        RECT pixels;
    };
    const Case cases[] = {
        {"Frame1", -1, {8, 28, 188, 148}},
        {"Check1", -1, {10, 20, 163, 40}},  // inside the frame
        {"Option1", 1, {10, 70, 163, 90}},
        {"Command1", -1, {8, 304, 92, 329}},
        {"Picture1", -1, {200, 8, 380, 148}},
        {"Shape1", -1, {432, 8, 492, 68}},
        {"Label3", -1, {392, 284, 592, 344}},
    };
    for (const Case& c : cases) {
        forms::Item* item = demo.Find(c.name, c.index);
        // Must stop the test here, since the next line uses the pointer.
        ASSERT_NE(item, nullptr) << c.name;
        const RECT r = item->PixelBounds();
        EXPECT_EQ(r.left, c.pixels.left) << c.name;
        EXPECT_EQ(r.top, c.pixels.top) << c.name;
        EXPECT_EQ(r.right, c.pixels.right) << c.name;
        EXPECT_EQ(r.bottom, c.pixels.bottom) << c.name;
    }
    EXPECT_EQ(demo.Get<forms::ComboBox>("Combo1").List(2), "GIF");
    // The gradient would leave (245, 138, 20) here; red shows that the box was drawn over it and
    // that the surface keeps its drawing.
    EXPECT_EQ(demo.Get<forms::PictureBox>("Picture1").Surface().Point(10, 10),
              forms::Rgb(255, 0, 0));
    EXPECT_TRUE(demo.Menus().Find("thumbs_menu")->Checked());
}

// Shows the demo for a screenshot (run by hand under a display; closes itself after 4 s):
//   forms_tests.exe --gtest_also_run_disabled_tests --gtest_filter=DemoWindow.DISABLED_Show
TEST(DemoWindow, DISABLED_Show) {
    DemoForm demo;
    demo.Show();
    forms::Timer closer;
    closer.Place({});
    // Captures demo by reference, which holds because demo lives until after RunApplication
    // returns.
    closer.onTimer = [&] { demo.Unload(); };
    closer.SetInterval(4000);
    forms::RunApplication();
}

}  // namespace
