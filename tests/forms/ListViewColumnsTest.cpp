// List view columns: header text, width, removal of one column and the header's sort images.

#include <gtest/gtest.h>

#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"
#include "forms/Picture.h"

namespace {

constexpr const char* kColumnsForm = R"(Form Columns
    ClientWidth = 6000
    ClientHeight = 3000
    Begin ListView ListView1
        View = 3
        Width = 6000
        Height = 3000
    End
    Begin ImageList ImageList3
        ImageWidth = 12
        ImageHeight = 11
    End
End
)";

// Each test starts with a shown form whose list has three columns of 1500 and one row reading
// a.exe, EXE, 2 KB. Rows and columns count from 1, but sub-items count from the cell after the
// first, so sub-item 2 sits in column 3.
class ListViewColumnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetDescription("Columns.form", kColumnsForm);
        form.Show();
        for (const char* text : {"File", "Type", "Size"}) lv().AddColumn(text, 1500);
        lv().AddItem("a.exe");
        lv().SetSubItem(1, 1, "EXE");
        lv().SetSubItem(1, 2, "2 KB");
    }
    forms::ListView& lv() { return form.Get<forms::ListView>("ListView1"); }
    forms::Form form{"Columns"};
};

TEST_F(ListViewColumnsTest, WidthsAndTextsPerColumn) {
    lv().SetColumnWidth(2, 3000);
    EXPECT_EQ(lv().ColumnWidth(2), 3000);
    EXPECT_EQ(lv().ColumnWidth(1), 1500);
    // A column past the last one, here 4 of 3, reads as width 0 instead of raising an error.
    EXPECT_EQ(lv().ColumnWidth(4), 0);
    lv().SetColumnWidth(9, 100);  // no such column: nothing happens
    lv().SetColumnText(3, "Bytes");
    EXPECT_EQ(lv().ColumnText(3), "Bytes");
}

TEST_F(ListViewColumnsTest, RemovingALastAddedColumnLeavesTheOthers) {
    EXPECT_EQ(lv().AddColumn("Preview", 1000), 4);
    lv().RemoveColumn(4);
    EXPECT_EQ(lv().ColumnCount(), 3);
    EXPECT_EQ(lv().ColumnText(3), "Size");
    EXPECT_EQ(lv().SubItem(1, 2), "2 KB");
    // Removing a middle column takes its cells along: "EXE" goes, and "2 KB" moves from sub-item 2
    // to sub-item 1.
    lv().RemoveColumn(2);
    EXPECT_EQ(lv().ColumnText(2), "Size");
    EXPECT_EQ(lv().SubItem(1, 1), "2 KB");
    // With two columns left, 0 and 7 lie on either side of the valid range and must both be
    // ignored.
    lv().RemoveColumn(0);
    lv().RemoveColumn(7);
    EXPECT_EQ(lv().ColumnCount(), 2);
}

TEST_F(ListViewColumnsTest, HeaderIconsComeAndGo) {
    auto& icons = form.Get<forms::ImageList>("ImageList3");
    // Null bits leave the pixels undefined, which is enough here: only the 12 by 11 size has to
    // match ImageList3.
    HBITMAP down = CreateBitmap(12, 11, 1, 32, nullptr);
    HBITMAP up = CreateBitmap(12, 11, 1, 32, nullptr);
    icons.Add(forms::Picture::FromBitmap(down));
    icons.Add(forms::Picture::FromBitmap(up));
    lv().SetColumnHeaderIcons(&icons);
    // Icon numbers count from 1 in the image list; 0 means that the column has no icon.
    lv().SetColumnIcon(3, 2);
    EXPECT_EQ(lv().ColumnIcon(3), 2);
    EXPECT_EQ(lv().ColumnIcon(1), 0);
    lv().SetColumnIcon(3, 0);
    EXPECT_EQ(lv().ColumnIcon(3), 0);
    lv().SetColumnIcon(1, 1);
    EXPECT_EQ(lv().ColumnIcon(1), 1);
    EXPECT_EQ(lv().ColumnText(1), "File");
}

}  // namespace
