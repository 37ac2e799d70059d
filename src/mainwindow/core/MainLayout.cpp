/*
 * Works out where the main window's controls go and returns it as an ordered list of steps,
 * without touching a window. ComputeLayout first settles the window size, then derives the tree,
 * the file list, the results list and the scan panel from one another, so a box has to be computed
 * before those that lean on it. Steps appends each result to LayoutResult::steps, where a control
 * may appear several times. Final folds those entries into the control's end state.
 */
#include "mainwindow/core/MainLayout.h"

#include <algorithm>

namespace mainwindow {
namespace {

constexpr double kPaneLeft = 120;
constexpr double kPaneTop = 700;
constexpr double kPaneMarginX = 240;
constexpr double kPaneMarginY = 2200;
constexpr double kTreeTop = 20;
constexpr double kTreeToButtons = 360;
constexpr double kFileListShorter = 700;
constexpr double kButtonGap = 180;
constexpr double kProgressBoxMargin = 120;  // below the progress box's lowest bar
constexpr double kColumnShares[5] = {0.27, 0.07, 0.13, 0.27, 0.2};

struct Box {
    double left = 0, top = 0, width = 0, height = 0;
};

// Appends to the caller's vector, which must outlive it. The order of the calls becomes the order
// of the steps.
class Steps {
public:
    explicit Steps(std::vector<Placement>& out) : out_(out) {}
    void Set(std::string_view name, const Box& b, int index = -1) {
        out_.push_back({.name = name, .index = index, .left = b.left, .top = b.top,
                        .width = b.width, .height = b.height});
    }
    void At(std::string_view name, double left, double top) {
        out_.push_back({.name = name, .left = left, .top = top});
    }
    void Show(std::string_view name, bool on, int index = -1) {
        out_.push_back({.name = name, .index = index, .visible = on});
    }
    // The reference holds only until the next step is added, since the vector may then move its
    // elements. Assigning a whole Placement to it overwrites the name too, so such callers give
    // the name again.
    Placement& Add(std::string_view name) {
        out_.push_back({.name = name});
        return out_.back();
    }

private:
    std::vector<Placement>& out_;
};

}  // namespace

Placement LayoutResult::Final(std::string_view name, int index) const {
    Placement merged{.name = name, .index = index};
    for (const Placement& p : steps) {
        if (p.name != name || p.index != index) {
            continue;
        }
        // Tests whether the value is set, not what it is: a left of 0 or a visible of false still
        // replaces the earlier one. A property no step sets stays unset.
        merged.left = p.left ? p.left : merged.left;
        merged.top = p.top ? p.top : merged.top;
        merged.width = p.width ? p.width : merged.width;
        merged.height = p.height ? p.height : merged.height;
        merged.visible = p.visible ? p.visible : merged.visible;
    }
    return merged;
}

SplitterResult SplitAt(double splitterLeft) {
    // Dropped at 3255, the tree becomes 3135 wide and the list starts at 3315. ComputeLayout then
    // puts the list at 3135 + 120 = 3255, the place of the drop.
    return {.treeWidth = splitterLeft - 120, .fileListLeft = splitterLeft + 60};
}

LayoutResult ComputeLayout(const LayoutInput& in) {
    LayoutResult r;
    Steps s(r.steps);
    double W = in.formWidth;
    double H = in.formHeight;
    s.Show("FolderTreeview1", true);  // 1

    // 2, 3: the window grows to its minimum; the docked button row moves down with it.
    const double minHeight = kMinHeightInToolbars * in.toolbarHeight;
    // With the default toolbar height the least height is 14 x 525 = 7350. H and W are replaced
    // here, before anything is derived from them.
    if (minHeight > H) {
        r.formHeight = minHeight;
        H = minHeight;
    }
    // The minimum width is a single-precision product (2.65f is not 2.65).
    const float minWidthSingle = kMinWidthInSideBars * static_cast<float>(in.sideBarWidth);
    const double minWidth = minWidthSingle;
    if (minWidth > W) {
        r.formWidth = minWidth;
        W = minWidth;
    }
    // The row's top and width were read at the old window size, so the growth is added; it is 0
    // when the window was large enough.
    const double B = in.buttonRowTop + (H - in.formHeight);
    const double rowWidth = in.buttonRowWidth + (W - in.formWidth);

    // Both panes are hidden while they are placed; step 41 shows just one of them again.
    s.Show("Picture5", false, 1);  // 4
    s.Show("Picture5", false, 0);
    const Box pane{kPaneLeft, kPaneTop, W - kPaneMarginX, H - in.statusBarHeight - kPaneMarginY};
    s.Set("Picture5", pane, 0);  // 5
    s.Set("Picture5", pane, 1);  // 6

    // With B at 8000 the tree is 8000 - 360 - 525 = 7115 high and the file list 700 less, 6415.
    const Box tree{0, kTreeTop, in.treeWidth, B - kTreeToButtons - in.toolbarHeight};  // 8
    s.Set("FolderTreeview1", tree);
    Box lvDir{tree.width + 120, tree.top, 0, tree.height - kFileListShorter};  // 9
    lvDir.width = pane.width - lvDir.left - 240;
    s.Set("lvDir", lvDir);
    // The height stays 0 until step 35; the steps in between use only the left, top and width.
    Box lv1{in.sideBarLeft + in.sideBarWidth, lvDir.top + 20, 0, 0};  // 10
    lv1.width = pane.width - lv1.left - 240;
    s.Add("ListView1") = {.name = "ListView1", .left = lv1.left, .top = lv1.top, .width = lv1.width};

    // Placed from the right edge inwards, each label needing the left of the one before. At a list
    // width of 6000 the lefts are 5180, 4620 and 3960.
    const double label70 = lv1.width - in.label70Width - 40;  // 11-13
    const double labelLast = label70 - in.labelLastWidth - 60;
    const double labelFirst = labelLast - in.labelFirstWidth - 60;
    s.Add("Label70").left = label70;
    s.Add("LabelLast").left = labelLast;
    s.Add("LabelFirst").left = labelFirst;

    Box combo{lvDir.left + in.label8Width, lvDir.top + lvDir.height + in.combo1Height - 180, 0, 0};
    combo.width = lvDir.left + lvDir.width - combo.left - 60;  // 14
    s.Add("Combo1") = {.name = "Combo1", .left = combo.left, .top = combo.top, .width = combo.width};
    s.At("Label8", combo.left - in.label8Width + 60, combo.top);  // 15

    // In a row 12000 wide the middle button starts at 6210, the right one at 9105 and the left one
    // at 3315, so the right one ends 180 before the row does. Buttons 4 to 6 take the places of 1
    // to 3, with button 5 lined up on button 2's right edge.
    const double middle = rowWidth - 2 * in.zelButton3Width - 360;  // 16-21
    const double top = in.zelButton3Top;
    const double right = middle + in.zelButton3Width + kButtonGap;
    const double left = middle - in.zelButton1Width - kButtonGap;
    s.Add("ZelButton3").left = middle;
    s.At("ZelButton2", right, top);
    s.At("ZelButton1", left, top);
    s.At("ZelButton6", middle, top);
    s.At("ZelButton4", left, top);
    s.At("ZelButton5", right + in.zelButton2Width - in.zelButton5Width, top);

    Box panel{lv1.left, lv1.top, lv1.width, lvDir.height};  // 22
    const double lv2Width = lv1.width - 480;  // 23
    double lv2Top = in.listView2Top;
    // For a panel 4000 high, the defaults leave 4000 - 3000 - 375 - 600 = 25 for the list. Growing
    // the panel by 680 gives 705, and lifting the list's top by 45, to 2955, reaches the minimum
    // of 750.
    double lv2Height = panel.height - lv2Top - in.zelButton7Height - 600;
    if (lv2Height < in.listView2MinHeight) {
        // Too low for a row of results: the panel first grows down to the tree's bottom, over the
        // paging bar, then the progress box gives up the room below its bars. The buttons and
        // the totals keep their places at the panel's bottom.
        const double grow = std::min(in.listView2MinHeight - lv2Height, tree.height - kTreeTop - panel.height);
        if (grow > 0) {
            panel.height += grow;
            lv2Height += grow;
        }
        // With its top here, 2565 by default, the list leaves the progress box 2205 high: 2085 of
        // content and the margin of 120.
        const double lowestTop = in.progressContentBottom + kProgressBoxMargin + 360;
        const double lift = std::min(in.listView2MinHeight - lv2Height, lv2Top - lowestTop);
        if (lift > 0) {
            lv2Top -= lift;
            lv2Height += lift;
        }
        // If both sources of room run out, the height could still be negative.
        lv2Height = std::max(lv2Height, 0.0);
    }
    s.Set("Picture1", panel);
    s.Set("ListView2", Box{in.listView2Left, lv2Top, lv2Width, lv2Height});
    // Derived after the adjustment above, so the box shrinks by as much as the list was lifted.
    const Box progress{in.listView2Left, 120, lv2Width, lv2Top - 360};  // 24
    s.Set("Picture11", progress);
    s.Set("Shape6", Box{0, 0, progress.width, progress.height});  // 25
    const double barWidth = progress.width - 360;  // 26
    s.Add("ZelkBar2").width = barWidth;
    s.Add("ZelkBar1").width = barWidth;
    s.Add("Label3").width = progress.width - 240;  // 27
    s.Add("Label1").width = progress.width - 240 - in.label1Left;  // 28
    const double okTop = panel.height - 480;  // 29
    // Lines the button's right edge up with that of the progress bars.
    const double okLeft = in.zelkBar1Left + barWidth - in.zelButton7Width;
    s.At("ZelButton7", okLeft, okTop);
    const double htmlLeft = okLeft - in.zelButton8Width - 60;  // 30
    s.At("ZelButton8", htmlLeft, okTop);
    // The shares add up to 0.94, so 6% of the list's width is left without a column.
    for (int i = 0; i < 5; ++i) {  // 31
        r.columnWidths[i] = kColumnShares[i] * lv2Width;
    }
    const double label6Top = lv2Top + lv2Height + 60;  // 32
    s.Add("Label6").top = label6Top;
    const double label10Left = in.label6Left + in.label6Width + 240;  // 33
    s.At("Label10", label10Left, label6Top);

    // Must come before Shape2 and Frame1, which use this height. The step in which it is set
    // changes nothing else on the list.
    lv1.height = tree.height - in.picture8Height - 20;  // 35
    s.Add("ListView1").height = lv1.height;
    const Box bar{lv1.left, lv1.height + 50, lv1.width - 60, in.picture8Height};  // 36
    s.Add("Picture8") = {.name = "Picture8", .left = bar.left, .top = bar.top, .width = bar.width};
    s.Set("Shape2", Box{lv1.left - 20, lv1.top - 10, lv1.width + 40, bar.top + bar.height});  // 37
    const Box shape3{tree.left - 20, tree.top - 10, tree.width + 60, tree.height + 40};  // 38
    s.Set("Shape3", shape3);
    // Both boxes start at the same top, so sharing the height makes the two outlines end level.
    s.Set("Shape4", Box{lvDir.left - 20, lvDir.top - 10, lvDir.width + 40, shape3.height});  // 39
    if (in.maximized) {  // 40
        s.Set("Shape5", Box{panel.left - 20, panel.top - 20, panel.width + 60, panel.height + 40});
        s.Show("Shape5", true);
    } else {
        s.Show("Shape5", false);
    }
    if (in.browsePaneShown == 1) {  // 41
        s.Show("Picture5", true, 1);
    } else {
        s.Show("Picture5", true, 0);
    }
    s.At("Frame1", lv1.left + (lv1.width - in.frame1Width) / 2,  // 42
         lv1.top + (lv1.height - in.frame1Height) / 2);
    s.At("ZelButton9", htmlLeft + in.zelButton8Width - in.zelButton9Width, okTop);  // 43
    s.At("Label11", label10Left + in.label10Width + 360, label6Top);  // 44
    s.Show("FolderTreeview1", true);  // 45
    const double splitter = tree.left + tree.width;  // 46
    // Reaches from two window heights above the top to three below it, so the splitter line spans
    // the window at any height.
    s.Add("Picture9") = {.name = "Picture9", .left = splitter, .top = -2 * H, .height = 5 * H};
    s.At("Picture10", splitter - 240, tree.top + tree.height + 35);  // 47
    // Adds 40 to the height from step 8. The boxes above were derived from the smaller value,
    // while Final reports this one.
    s.Add("FolderTreeview1").height = tree.height + 40;  // 48
    return r;
}

}  // namespace mainwindow
