// List view, tree view, image list and status bar over comctl32 6.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "DibSurface.h"
#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"
#include "forms/StatusBar.h"
#include "forms/TreeView.h"

namespace {

// One form holds the four controls under test, and gtest makes a new one for each TEST_F, so no
// test sees another's items. The tests work through the wrapper classes and check some results
// against the native control by message. The wrappers count items from 1, while the native
// messages and structures count from 0.
constexpr const char* kCommonForm = R"(Form Common
    ClientWidth = 6000
    ClientHeight = 4500
    Begin ListView ListView1
        View = 3
        Checkboxes = True
        Width = 3000
        Height = 2000
    End
    Begin TreeView TreeView1
        Left = 3000
        Width = 3000
        Height = 2000
    End
    Begin StatusBar StatusBar1
        Height = 300
    End
    Begin ImageList ImageList1
        ImageWidth = 16
        ImageHeight = 16
    End
End
)";

class CommonControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetDescription("Common.form", kCommonForm);
        form.Show();
    }
    // The form outlives the locals of a test body. The handlers capture those locals by reference,
    // so none of them may run once the body has returned.
    forms::Form form{"Common"};
};

// Positions shift with inserts, sorts and removals, so each step relies on the order the one
// before has left.
TEST_F(CommonControlsTest, ListViewKeepsKeysTagsSubItemsAndChecks) {
    auto& lv = form.Get<forms::ListView>("ListView1");
    EXPECT_EQ(lv.AddColumn("File", 1500), 1);
    EXPECT_EQ(lv.AddColumn("Size", 900, 1), 2);
    EXPECT_EQ(lv.AddItem("b.gif", "K2"), 1);
    EXPECT_EQ(lv.AddItem("A.ico", "K1"), 2);
    EXPECT_EQ(lv.AddItem("c.bmp", "", 0, 0, 1), 1);  // inserted first
    // Keys are compared without regard to case, so "k1" clashes with "K1". The failed add must
    // leave no row behind, hence still three items.
    EXPECT_THROW(lv.AddItem("dup", "k1"), base::RuntimeError);
    EXPECT_EQ(lv.Count(), 3);
    // The insert at 1 has pushed b.gif to position 2 and A.ico to 3.
    lv.SetSubItem(2, 1, "120");
    lv.SetTag(2, "C:\\x\\b.gif");
    EXPECT_EQ(lv.IndexOf("k2"), 2);
    EXPECT_EQ(lv.SubItem(2, 1), "120");

    int ticks = 0;
    lv.onItemCheck = [&](int) { ++ticks; };
    lv.SetChecked(3, true);
    EXPECT_TRUE(lv.Checked(3));
    EXPECT_FALSE(lv.Checked(1));
    EXPECT_EQ(ticks, 0);  // only the user's ticks raise the event

    // Ascending order turns c.bmp, b.gif, A.ico into A.ico, b.gif, c.bmp. The tick set on item 3
    // must therefore show up on item 1.
    lv.Sort(1);
    EXPECT_EQ(lv.Text(1), "A.ico");
    EXPECT_EQ(lv.Text(2), "b.gif");
    EXPECT_EQ(lv.Tag(2), "C:\\x\\b.gif");  // tags travel with their items
    EXPECT_TRUE(lv.Checked(1));
    // The second argument reverses the order to c.bmp, b.gif, A.ico, which makes b.gif item 2 for
    // the steps below.
    lv.Sort(1, true);
    EXPECT_EQ(lv.Text(1), "c.bmp");

    lv.SetSelected(2, true);
    EXPECT_EQ(lv.SelectedItem(), 2);
    std::string clicks;
    lv.onItemClick = [&](int i) { clicks += "item " + std::to_string(i) + " "; };
    lv.onClick = [&] { clicks += "list"; };
    NMITEMACTIVATE click{};
    click.hdr = {lv.Hwnd(), 0, static_cast<UINT>(NM_CLICK)};
    // The notification counts rows from zero, so 1 here is item 2 for the handler.
    click.iItem = 1;
    // A list view reports clicks to its parent, so the message goes to the form, which has to pass
    // it on to the control named in the header. The string also fixes the order: the item's event
    // comes before the list's.
    SendMessageA(form.Hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(clicks, "item 2 list");
    lv.EnsureVisible(3);
    // Removing c.bmp moves b.gif (K2) to 1 and A.ico (K1) to 2.
    lv.Remove(1);
    EXPECT_EQ(lv.Count(), 2);
    EXPECT_EQ(lv.IndexOf("K2"), 1);
    lv.Remove(lv.IndexOf("k1"));  // a removed key is gone and free again
    EXPECT_EQ(lv.IndexOf("K1"), 0);
    EXPECT_EQ(lv.AddItem("again", "K1"), 2);
    lv.Clear();
    EXPECT_EQ(lv.Count(), 0);
}

// The references returned by Add are used after later adds and compared by address, so a node must
// stay where it is in memory until it is removed.
TEST_F(CommonControlsTest, TreeViewKeepsOrderParentsAndRemovesSubtrees) {
    auto& tv = form.Get<forms::TreeView>("TreeView1");
    forms::TreeNode& root = tv.Add(nullptr, forms::Relation::Child, "C:", "C:\\");
    forms::TreeNode& b = tv.Add(&root, forms::Relation::Child, "b", "Beta");
    // FirstChild goes in front of the existing children and Next right after the given sibling.
    // Under the root this gives a, b, c, with inner below b.
    forms::TreeNode& a = tv.Add(&root, forms::Relation::FirstChild, "a", "Alpha");
    forms::TreeNode& inner = tv.Add(&b, forms::Relation::Child, "b1", "Inner");
    forms::TreeNode& c = tv.Add(&b, forms::Relation::Next, "c", "Gamma");
    EXPECT_THROW(tv.Add(nullptr, forms::Relation::Child, "A", "again"), base::RuntimeError);

    EXPECT_EQ(tv.NodeAt(2), &b);  // order of addition
    EXPECT_EQ(root.Child(), &a);  // order on screen
    EXPECT_EQ(a.Next(), &b);
    EXPECT_EQ(b.Next(), &c);
    // Only direct children count: a, b and c, but not inner.
    EXPECT_EQ(root.Children(), 3);
    EXPECT_EQ(inner.Parent(), &b);
    EXPECT_EQ(tv.Node("B1"), &inner);
    EXPECT_EQ(b.Text(), "Beta");
    inner.tag = "x";

    std::vector<std::string> events;
    tv.onExpand = [&](forms::TreeNode& n) { events.push_back("expand " + n.Key()); };
    tv.onNodeClick = [&](forms::TreeNode& n) { events.push_back("click " + n.Key()); };
    // Expanding and selecting from code do raise events, unlike ticking a list view item from
    // code.
    b.SetExpanded(true);
    EXPECT_TRUE(b.Expanded());
    inner.Select();
    EXPECT_TRUE(inner.Selected());
    inner.EnsureVisible();
    // Selecting a node inside a closed one opens it.
    EXPECT_EQ(events, (std::vector<std::string>{"expand b", "expand C:", "click b1"}));

    // Removing b takes inner with it, so five nodes become three: root, a and c. The references b
    // and inner must not be used from here on.
    tv.Remove(b);
    EXPECT_EQ(tv.Count(), 3);
    EXPECT_EQ(tv.Node("b1"), nullptr);
    EXPECT_EQ(a.Next(), &c);
    tv.Clear();
    EXPECT_EQ(tv.Count(), 0);
}

TEST_F(CommonControlsTest, ImageListKeysIgnoreCase) {
    auto& images = form.Get<forms::ImageList>("ImageList1");
    // The stock icon is shared and must not be destroyed, so each picture gets a copy of its own.
    const auto icon = [] {
        return forms::Picture::FromIcon(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION)));
    };
    EXPECT_EQ(images.Add(icon(), "Folder"), 1);
    EXPECT_EQ(images.Add(icon(), "File"), 2);
    EXPECT_EQ(images.IndexOf("FOLDER"), 1);
    EXPECT_EQ(images.IndexOf("none"), 0);
    EXPECT_THROW(images.Add(icon(), "file"), base::RuntimeError);
    // The size comes from the list's ImageWidth, not from the icon that was added.
    EXPECT_EQ(images.ExtractIcon(2).WidthPixels(), 16);
    images.Remove(1);
    EXPECT_EQ(images.IndexOf("File"), 1);
    images.Reserve(300);  // a list holding images keeps them
    EXPECT_EQ(images.Count(), 1);
    EXPECT_EQ(ImageList_GetImageCount(images.Handle()), 1);
    images.Clear();
    // Reserved room must not count as images. The first Add still returns 1, and after twenty adds
    // the native count is 20, not 300.
    images.Reserve(300);
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(images.Add(icon()), i);
    EXPECT_EQ(ImageList_GetImageCount(images.Handle()), 20);
    EXPECT_EQ(images.ExtractIcon(20).WidthPixels(), 16);
}

// A bitmap added as it stands draws as the same bitmap added as a picture, and stays the
// caller's to draw into again.
TEST_F(CommonControlsTest, ImageListAddBitmapMatchesAddOfThePicture) {
    auto& images = form.Get<forms::ImageList>("ImageList1");
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down. A row takes 16 * 3 = 48 bytes,
    // already a multiple of four, so there is no padding and fill can treat the pixels as one run
    // of 768 bytes.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    const auto fill = [&](int seed) {
        auto* p = static_cast<std::uint8_t*>(bits);
        // The cast keeps the low byte. For i = 100, seed 7 gives 706, stored as 194, and seed 3
        // gives 306, stored as 50.
        for (int i = 0; i < 16 * 16 * 3; ++i) p[i] = static_cast<std::uint8_t>(i * seed + (i >> 4));
    };
    const auto drawn = [&](int index) {
        // Each image is drawn on the same fresh background, so two results can differ only through
        // the images themselves.
        testing_support::DibSurface dib(16, 16, RGB(9, 200, 9));
        ImageList_Draw(images.Handle(), index - 1, dib.Dc(), 0, 0, ILD_NORMAL);
        std::vector<COLORREF> out;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) out.push_back(GetPixel(dib.Dc(), x, y));
        }
        return out;
    };
    fill(7);
    // The picture is built on a copy, which leaves the original bitmap free for the direct add and
    // the refill.
    EXPECT_EQ(images.Add(forms::Picture::FromBitmap(static_cast<HBITMAP>(
                  CopyImage(bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)))),
              1);
    EXPECT_EQ(images.AddBitmap(bitmap), 2);
    // Refilling the bitmap after the second add checks that the list copied its pixels: image 2
    // must still match image 1.
    fill(3);
    EXPECT_EQ(images.AddBitmap(bitmap), 3);
    EXPECT_EQ(drawn(2), drawn(1));
    EXPECT_NE(drawn(3), drawn(2));
    HBITMAP small = CreateBitmap(8, 8, 1, 32, nullptr);
    // A bitmap that can't be added yields 0 instead of an exception, and both counts stay at 3.
    EXPECT_EQ(images.AddBitmap(small), 0);  // another size
    EXPECT_EQ(images.AddBitmap(nullptr), 0);
    EXPECT_EQ(images.Count(), 3);
    EXPECT_EQ(ImageList_GetImageCount(images.Handle()), 3);
    DeleteObject(small);
    DeleteObject(bitmap);
}

TEST_F(CommonControlsTest, StatusBarDocksBottomAndShowsPanels) {
    auto& bar = form.Get<forms::StatusBar>("StatusBar1");
    bar.AddPanel("Saved Files: 0", 1500, forms::PanelAutoSize::Spring);
    bar.AddPanel("Ready", 900);
    bar.SetPanelText(2, "Scanning");
    char text[64] = {};
    // The native message counts parts from zero, so part 1 is panel 2.
    SendMessageA(bar.Hwnd(), SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Scanning");
    // The description gives the bar only a height, so these edges must come from docking.
    EXPECT_EQ(bar.PixelBounds().bottom, form.ClientRect().bottom);
    EXPECT_EQ(bar.PixelBounds().right, form.ClientRect().right);
}

}  // namespace

namespace {

TEST(TreeViewChecks, ClickOnACheckBoxRaisesNodeCheckWithTheNewState) {
    forms::Form f("Checks");
    f.Show();
    auto tree = std::make_unique<forms::TreeView>();
    std::string error;
    // The property is set while the test still owns the control. AddControl then takes ownership,
    // and the reference it returns is used from there on.
    ASSERT_TRUE(tree->SetProperty("Checkboxes", "True", error));
    auto& tv = static_cast<forms::TreeView&>(f.AddControl(std::move(tree), "TreeView1"));
    forms::TreeNode& node = tv.Add(nullptr, forms::Relation::Child, "C:", "C:\\");
    node.SetChecked(true);
    EXPECT_TRUE(node.Checked());
    node.Select();
    std::vector<bool> seen;
    // Attached after SetChecked, so only the click can add to the list. The node starts ticked, so
    // the click must report false.
    tv.onNodeCheck = [&](forms::TreeNode& n) { seen.push_back(n.Checked()); };
    // The check box sits left of the text.
    RECT text{};
    const HTREEITEM item = node.Handle();
    std::memcpy(&text, &item, sizeof item);  // the message takes the item in the rectangle
    SendMessageA(tv.Hwnd(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text));
    // TRUE asked for the rectangle of the text alone, so going left from its left edge reaches the
    // check box, at half the height of the row.
    POINT box{text.left - 8, (text.top + text.bottom) / 2};
    // Posted: the control waits for the button's release in its own loop.
    PostMessageA(tv.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.x, box.y));
    PostMessageA(tv.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(box.x, box.y));
    forms::PumpPendingMessages();
    EXPECT_EQ(seen, std::vector<bool>{false});
}

}  // namespace
