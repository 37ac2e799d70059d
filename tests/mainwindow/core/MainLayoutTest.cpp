/*
 * Checks the main window's layout as plain arithmetic in twips: sizes go in through LayoutInput,
 * ComputeLayout works out the rest, and the tests read the outcome by control name and index with
 * Final. The tests begin with the same restored window and change only the inputs they are about.
 * A position or size that the layout does not set comes back without a value, and the tests check
 * that too.
 */
#include "mainwindow/core/MainLayout.h"

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

// A restored window of 13,665 x 8,820 twips with the design sizes of Form1.
LayoutInput Restored() {
    LayoutInput in;
    in.formWidth = 13665;
    in.formHeight = 8820;
    // The row stands 2,100 above the bottom of the window: 8,820 - 2,100 = 6,720. Tests that
    // change the height set this again to keep that distance.
    in.buttonRowTop = 6720;
    in.buttonRowWidth = 13545;
    return in;
}

TEST(MainLayout, GrowsToTheMinimumSizeAndMovesTheButtonRowWithIt) {
    struct Case {
        double width, height;
        std::optional<double> grownWidth, grownHeight;
    } cases[] = {
        {13665, 8820, {}, {}},
        {13665, 7000, {}, 7350},        // 14 toolbars of 525
        {10000, 8820, 10851.75, {}},    // 2.65 side bars of 4,095, in single precision
        {10000, 7000, 10851.75, 7350},
        {10851.75, 7350, {}, {}},
    };
    for (const Case& c : cases) {
        LayoutInput in = Restored();
        in.formWidth = c.width;
        in.formHeight = c.height;
        in.buttonRowTop = c.height - 2100;
        const LayoutResult r = ComputeLayout(in);
        // No value means the size was large enough, so a window exactly at 10,851.75 x 7,350 must
        // not be grown again.
        EXPECT_EQ(r.formWidth, c.grownWidth) << c.width << " x " << c.height;
        EXPECT_EQ(r.formHeight, c.grownHeight) << c.width << " x " << c.height;
        // The places are measured from the height after growing. For 7,000 that is 7,350, so
        // Picture5 gets 7,350 - 255 - 2,200 = 4,895 and the tree 7,350 - 2,100 - 360 - 525 + 40 =
        // 4,405.
        const double h = c.grownHeight.value_or(c.height);
        EXPECT_EQ(r.Final("Picture5", 0).height, h - 255 - 2200);
        // The tree ends 360 + TB above the button row, which moved down with the window.
        EXPECT_EQ(r.Final("FolderTreeview1").height, h - 2100 - 360 - 525 + 40);
    }
}

TEST(MainLayout, PlacesThePanesTheTreeTheListsAndTheButtons) {
    const LayoutResult r = ComputeLayout(Restored());
    struct Row {
        const char* name;
        int index;
        // Empty braces in a row are an expectation too: the layout must leave that value unset,
        // since the optionals are compared whole.
        std::optional<double> left, top, width, height;
    } rows[] = {
        {"Picture5", 0, 120, 700, 13425, 6365},
        {"Picture5", 1, 120, 700, 13425, 6365},
        {"FolderTreeview1", -1, 0, 20, 3135, 5835 + 40},
        {"lvDir", -1, 3255, 20, 9930, 5135},
        {"ListView1", -1, 4095, 40, 9090, 5505},
        {"Label70", -1, 8270, {}, {}, {}},
        {"LabelLast", -1, 7710, {}, {}, {}},
        {"LabelFirst", -1, 7050, {}, {}, {}},
        {"Combo1", -1, 4950, 5290, 8175, {}},
        {"Label8", -1, 3315, 5290, {}, {}},
        {"ZelButton3", -1, 7755, {}, {}, {}},
        {"ZelButton2", -1, 10650, 240, {}, {}},
        {"ZelButton1", -1, 4860, 240, {}, {}},
        {"ZelButton6", -1, 7755, 240, {}, {}},
        {"ZelButton4", -1, 4860, 240, {}, {}},
        {"ZelButton5", -1, 10650, 240, {}, {}},
        {"Picture1", -1, 4095, 40, 9090, 5135},
        {"ListView2", -1, 240, 3000, 8610, 1160},
        {"Picture11", -1, 240, 120, 8610, 2640},
        {"Shape6", -1, 0, 0, 8610, 2640},
        {"ZelkBar1", -1, {}, {}, 8250, {}},
        {"Label3", -1, {}, {}, 8370, {}},
        {"Label1", -1, {}, {}, 6090, {}},
        {"ZelButton7", -1, 6710, 4655, {}, {}},
        {"ZelButton8", -1, 4025, 4655, {}, {}},
        {"ZelButton9", -1, 4985, 4655, {}, {}},
        {"Label6", -1, {}, 4220, {}, {}},
        {"Label10", -1, 480, 4220, {}, {}},
        {"Label11", -1, 840, 4220, {}, {}},
        {"Picture8", -1, 4095, 5555, 9030, {}},
        {"Shape2", -1, 4075, 30, 9130, 5865},
        {"Shape3", -1, -20, 10, 3195, 5875},
        {"Shape4", -1, 3235, 10, 9970, 5875},
        {"Frame1", -1, 5992.5, 1922.5, {}, {}},
        {"Picture9", -1, 3135, -17640, {}, 44100},
        {"Picture10", -1, 2895, 5890, {}, {}},
    };
    for (const Row& row : rows) {
        const Placement p = r.Final(row.name, row.index);
        EXPECT_EQ(p.left, row.left) << row.name;
        EXPECT_EQ(p.top, row.top) << row.name;
        EXPECT_EQ(p.width, row.width) << row.name;
        EXPECT_EQ(p.height, row.height) << row.name;
    }
    // Shares of the 8,610 width of ListView2. They add up to 0.94, so the columns take 8,093.4 and
    // leave 516.6 free. The products are not exact in binary, hence the comparison with a
    // tolerance.
    const double shares[] = {0.27, 0.07, 0.13, 0.27, 0.2};
    for (int c = 0; c < 5; ++c) {
        EXPECT_DOUBLE_EQ(r.columnWidths[c], shares[c] * 8610);
    }
}

// In a low window the scan panel still shows a row of results, the totals under it and the
// buttons under those: the panel grows over the paging bar, then the progress box gives up the
// room under its bars.
TEST(MainLayout, ALowWindowKeepsARowOfResultsTheTotalsAndTheButtons) {
    // Starts at the minimum height, since below it ComputeLayout would grow the window and lay out
    // another height than the one tested. A double holds the steps of 75 exactly, so the last pass
    // is 9,000.
    for (double height = 7350; height <= 9000; height += 75) {
        LayoutInput in = Restored();
        in.formWidth = 10851.75;
        in.formHeight = height;
        in.buttonRowTop = height - 2100;
        const LayoutResult r = ComputeLayout(in);
        const Placement tree = r.Final("FolderTreeview1");
        const Placement panel = r.Final("Picture1");
        const Placement list = r.Final("ListView2");
        const Placement progress = r.Final("Picture11");
        const double ok = *r.Final("ZelButton7").top;
        const double totals = *r.Final("Label6").top;
        EXPECT_GE(*list.height, in.listView2MinHeight) << height;
        EXPECT_GE(*progress.height, in.progressContentBottom + 120) << height;
        // In the restored window the progress box ends at 120 + 2,640 = 2,760, the list starts 240
        // lower at 3,000 and ends at 4,160, and the totals stand 60 under it at 4,220.
        EXPECT_EQ(*progress.top + *progress.height + 240, *list.top) << height;
        EXPECT_EQ(totals, *list.top + *list.height + 60) << height;
        EXPECT_LE(totals + 255, ok) << height;
        EXPECT_LE(ok + in.zelButton7Height, *panel.height) << height;
        EXPECT_EQ(*r.Final("ZelButton8").top, ok) << height;
        // The panel ends where the tree ends, never lower.
        EXPECT_LE(*panel.top + *panel.height, *tree.top + *tree.height - 40) << height;
    }
}

TEST(MainLayout, ShowsThePaneOfTheModeAndTheScanFrameOnlyWhenMaximized) {
    for (const int shown : {0, 1}) {
        for (const bool maximized : {false, true}) {
            LayoutInput in = Restored();
            in.browsePaneShown = shown;
            in.maximized = maximized;
            const LayoutResult r = ComputeLayout(in);
            EXPECT_EQ(r.Final("Picture5", 1).visible, shown == 1);
            EXPECT_EQ(r.Final("Picture5", 0).visible, shown != 1);
            EXPECT_EQ(r.Final("Shape5").visible, maximized);
            // When the window is not maximized, Shape5 is not just hidden but gets no left edge at
            // all.
            EXPECT_EQ(r.Final("Shape5").left.has_value(), maximized);
        }
    }
}

TEST(MainLayout, TheSplitterDropGivesTheTreeAndTheFileListTheirPlaces) {
    const SplitterResult s = SplitAt(5000);
    EXPECT_EQ(s.treeWidth, 4880);
    EXPECT_EQ(s.fileListLeft, 5060);
    LayoutInput in = Restored();
    in.treeWidth = s.treeWidth;
    const LayoutResult r = ComputeLayout(in);
    EXPECT_EQ(r.Final("FolderTreeview1").width, 4880);
    // The layout puts lvDir 120 past the tree's width, 4,880 + 120 = 5,000, which is the drop
    // point and not the 5,060 that SplitAt gave. Taken from 5,060, the next drop would begin 60
    // further right.
    EXPECT_EQ(r.Final("lvDir").left, 5000);
    EXPECT_EQ(r.Final("Picture9").left, 4880);
    // Dropped again where it stands, the splitter stays put.
    EXPECT_EQ(SplitAt(*r.Final("lvDir").left).treeWidth, 4880);
}

}  // namespace
}  // namespace mainwindow
