#pragma once
// The main window's layout as one pure function: from the window's size and the design sizes
// of its controls to where every control goes, in twips, step by step as the window applies it.

#include <optional>
#include <string_view>
#include <vector>

namespace mainwindow {

// What the layout reads. Sizes in twips; positions relative to each control's container.
struct LayoutInput {
    double formWidth = 0;         // W: outer width of the window
    double formHeight = 0;        // H: outer height
    double toolbarHeight = 525;   // TB
    double statusBarHeight = 255; // SB
    double buttonRowTop = 0;      // B: top of the docked button row Picture7 in the client area
    double buttonRowWidth = 0;    // Picture7.Width
    double sideBarLeft = 0;
    double sideBarWidth = 4095;
    double treeWidth = 3135;      // FolderTreeview1.Width, set by the splitter
    double label70Width = 780;
    double labelLastWidth = 500;
    double labelFirstWidth = 600;
    double label8Width = 1695;
    double combo1Height = 315;
    double zelButton1Width = 2715;
    double zelButton2Width = 2715;
    double zelButton3Width = 2715;
    double zelButton5Width = 2715;
    double zelButton3Top = 240;
    double listView2Left = 240;
    double listView2Top = 3000;
    double listView2MinHeight = 750; // the results list's header and one row, borders included
    double progressContentBottom = 2085; // bottom of the lowest control in Picture11 (ZelkBar1)
    double zelButton7Width = 1660;
    double zelButton7Height = 375;
    double zelButton8Width = 2625;
    double zelButton9Width = 1665;
    double picture8Height = 310;
    double frame1Width = 5295;
    double frame1Height = 1740;
    double label1Left = 2280;
    double zelkBar1Left = 120;
    double label6Left = 240;
    double label6Width = 0;       // sizes itself to its text
    double label10Width = 0;
    bool maximized = false;
    int browsePaneShown = 0;      // 1: browse pane Picture5(1), otherwise saved-finds Picture5(0)
};

// One step: the properties it sets on one control (unset ones stay as they are).
struct Placement {
    std::string_view name;
    int index = -1;
    std::optional<double> left;
    std::optional<double> top;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<bool> visible;
};

struct LayoutResult {
    // The window's own size after steps 2 and 3 (both unset when it was large enough).
    std::optional<double> formWidth;
    std::optional<double> formHeight;
    // In the order the window applies them.
    std::vector<Placement> steps;
    // Widths of the five columns of ListView2 (step 31).
    double columnWidths[5] = {};

    // The last step's values for a control, merged over all its steps (tests read these).
    Placement Final(std::string_view name, int index = -1) const;
};

// Minimum size of the window: 14 toolbar heights high, 2.65 side-bar widths wide.
constexpr double kMinHeightInToolbars = 14;
constexpr float kMinWidthInSideBars = 2.65f;

LayoutResult ComputeLayout(const LayoutInput& in);

// Where the splitter leaves the tree and the file list: dropped at `splitterLeft` (twips), the
// tree is 120 narrower and the file list starts 60 further right (the layout then puts it at
// the splitter and the splitter at the tree's edge).
struct SplitterResult {
    double treeWidth = 0;
    double fileListLeft = 0;
};
SplitterResult SplitAt(double splitterLeft);

}  // namespace mainwindow
