// The layout applied to the window, the splitter drag and the tree's width.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include <commctrl.h>

#include "forms/Graphics.h"
#include "forms/ListView.h"
#include "forms/PictureBox.h"
#include "forms/Screen.h"
#include "mainwindow/MainWindow.h"
#include "services/Gradient.h"

namespace mainwindow {
namespace {

constexpr double kButtonRowFrom = 0xE8E8E8;  // light grey at the top
constexpr double kButtonRowTo = 0xFFFFFF;

int Twips(double v) { return static_cast<int>(std::lround(v)); }

// Pixels a report list needs to show its header and one whole row inside its borders.
int OneRowHigh(HWND list) {
    int row = GetSystemMetrics(SM_CYSMICON);
    if (HDC dc = GetDC(list)) {
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
        TEXTMETRICA metrics{};
        if (GetTextMetricsA(dc, &metrics)) row = std::max<int>(row, metrics.tmHeight);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
    }
    row += 2;  // the list's padding between rows
    int header = row + 6;
    if (HWND bar = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0))) {
        RECT r{};
        if (GetWindowRect(bar, &r) && r.bottom > r.top) header = r.bottom - r.top;
    }
    return header + row + 2 * GetSystemMetrics(SM_CYEDGE);
}

// A control's place in twips.
struct LayoutPlace {
    int left;
    int top;
    int width;
    int height;
};

// A step that places its control (one with no room leaves it where it is).
bool Moves(const Placement& p) {
    const bool noRoom = (p.width && *p.width < 0) || (p.height && *p.height < 0);
    return !noRoom && (p.left || p.top || p.width || p.height);
}

// Moves the item unless it already has that place: each move of a window costs a round of
// window messages, and the layout runs several times as the window starts.
void MoveIfChanged(forms::Item& item, const LayoutPlace& to) {
    const RECT now = item.PixelBounds();
    const int x = forms::TwipsToPixelsX(to.left);
    const int y = forms::TwipsToPixelsY(to.top);
    const int w = forms::TwipsToPixelsX(std::max(to.width, 0));
    const int h = forms::TwipsToPixelsY(std::max(to.height, 0));
    if (now.left != x || now.top != y || now.right - now.left != w || now.bottom - now.top != h) {
        item.Move(to.left, to.top, to.width, to.height);
    }
}

}  // namespace

LayoutInput MainWindow::ReadLayoutInput() const {
    LayoutInput in;
    in.formWidth = Width();
    in.formHeight = Height();
    const auto width = [this](const char* name, double fallback, int index = -1) {
        const forms::Item* item = Find(name, index);
        return item ? static_cast<double>(item->Width()) : fallback;
    };
    const auto height = [this](const char* name, double fallback) {
        const forms::Item* item = Find(name);
        return item ? static_cast<double>(item->Height()) : fallback;
    };
    const auto left = [this](const char* name, double fallback) {
        const forms::Item* item = Find(name);
        return item ? static_cast<double>(item->Left()) : fallback;
    };
    const auto top = [this](const char* name, double fallback) {
        const forms::Item* item = Find(name);
        return item ? static_cast<double>(item->Top()) : fallback;
    };
    in.toolbarHeight = height("ZelkToolbar1", in.toolbarHeight);
    in.statusBarHeight = height("StatusBar1", in.statusBarHeight);
    in.buttonRowTop = top("Picture7", in.buttonRowTop);
    in.buttonRowWidth = width("Picture7", in.buttonRowWidth);
    in.sideBarLeft = left("KelvoraBar1", in.sideBarLeft);
    in.sideBarWidth = width("KelvoraBar1", in.sideBarWidth);
    in.treeWidth = width("FolderTreeview1", in.treeWidth);
    in.label70Width = width("Label70", in.label70Width);
    in.labelLastWidth = width("LabelLast", in.labelLastWidth);
    in.labelFirstWidth = width("LabelFirst", in.labelFirstWidth);
    in.label8Width = width("Label8", in.label8Width);
    in.combo1Height = height("Combo1", in.combo1Height);
    in.zelButton1Width = width("ZelButton1", in.zelButton1Width);
    in.zelButton2Width = width("ZelButton2", in.zelButton2Width);
    in.zelButton3Width = width("ZelButton3", in.zelButton3Width);
    in.zelButton5Width = width("ZelButton5", in.zelButton5Width);
    in.zelButton3Top = top("ZelButton3", in.zelButton3Top);
    in.listView2Left = left("ListView2", in.listView2Left);
    if (listView2Top_ < 0) {
        listView2Top_ = static_cast<int>(top("ListView2", in.listView2Top));
    }
    in.listView2Top = listView2Top_;
    if (const auto* results = dynamic_cast<const forms::ListView*>(Find("ListView2")); results && results->Hwnd()) {
        in.listView2MinHeight = forms::PixelsToTwipsY(OneRowHigh(results->Hwnd()));
    }
    in.progressContentBottom = top("ZelkBar1", 0) + height("ZelkBar1", in.progressContentBottom);
    in.zelButton7Width = width("ZelButton7", in.zelButton7Width);
    in.zelButton7Height = height("ZelButton7", in.zelButton7Height);
    in.zelButton8Width = width("ZelButton8", in.zelButton8Width);
    in.zelButton9Width = width("ZelButton9", in.zelButton9Width);
    in.picture8Height = height("Picture8", in.picture8Height);
    in.frame1Width = width("Frame1", in.frame1Width);
    in.frame1Height = height("Frame1", in.frame1Height);
    in.label1Left = left("Label1", in.label1Left);
    in.zelkBar1Left = left("ZelkBar1", in.zelkBar1Left);
    in.label6Left = left("Label6", in.label6Left);
    in.label6Width = width("Label6", in.label6Width);
    in.label10Width = width("Label10", in.label10Width);
    in.maximized = WindowState() == forms::WindowState::Maximized;
    in.browsePaneShown = BrowsePaneShown;
    return in;
}

void MainWindow::Form_Resize() {
    if (laying_ || !Loaded() || IsIconic(Hwnd())) {
        return;  // a minimised window keeps its controls where they are
    }
    laying_ = true;
    LayoutResult r = ComputeLayout(ReadLayoutInput());
    if (r.formWidth || r.formHeight) {
        const int w = r.formWidth ? Twips(*r.formWidth) : Width();
        const int h = r.formHeight ? Twips(*r.formHeight) : Height();
        Move(Left(), Top(), w, h);
        r = ComputeLayout(ReadLayoutInput());  // the docked controls have followed
    }
    ApplyLayout(r);
    laying_ = false;
}

void MainWindow::ApplyLayout(const LayoutResult& r) {
    // A control placed by several steps goes straight to its last place: nothing is drawn or
    // read in between.
    std::map<std::pair<std::string_view, int>, LayoutPlace> places;
    for (const Placement& p : r.steps) {
        forms::Item* item = Find(p.name, p.index);
        if (!item || !Moves(p)) {
            continue;
        }
        auto [at, fresh] = places.try_emplace(
            {p.name, p.index}, LayoutPlace{item->Left(), item->Top(), item->Width(), item->Height()});
        LayoutPlace& place = at->second;
        place.left = p.left ? Twips(*p.left) : place.left;
        place.top = p.top ? Twips(*p.top) : place.top;
        place.width = p.width ? Twips(*p.width) : place.width;
        place.height = p.height ? Twips(*p.height) : place.height;
    }
    for (const Placement& p : r.steps) {
        forms::Item* item = Find(p.name, p.index);
        if (!item) {
            continue;
        }
        if ((p.width && *p.width < 0) || (p.height && *p.height < 0)) {
            continue;  // no room: the control stays as it was
        }
        if (Moves(p)) {
            MoveIfChanged(*item, places.at({p.name, p.index}));
        }
        if (p.visible) {
            item->SetVisible(*p.visible);
        }
        if (p.name == "Picture1") {
            // Over the saved finds' paging bar, which a low window lets it reach.
            if (auto* panel = dynamic_cast<forms::Control*>(item)) {
                panel->ZOrder();
            }
            if (auto* list = dynamic_cast<forms::ListView*>(Find("ListView2"))) {
                for (int c = 0; c < 5 && c < list->ColumnCount(); ++c) {
                    SendMessageA(list->Hwnd(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c),
                                 MAKELPARAM(forms::TwipsToPixelsX(Twips(r.columnWidths[c])), 0));
                }
            }
        }
    }
    if (auto* row = dynamic_cast<forms::PictureBox*>(Find("Picture7"))) {
        // The row keeps its drawing: it is painted again only at a new size.
        RECT client{};
        GetClientRect(row->Hwnd(), &client);
        const SIZE size{client.right, client.bottom};
        if (size.cx != buttonRowPainted_.cx || size.cy != buttonRowPainted_.cy) {
            services::PaintGradient(row->Surface(), kButtonRowFrom, kButtonRowTo, 1);
            row->Refresh();
            buttonRowPainted_ = size;
        }
    }
}

void MainWindow::ApplyFolderSplitter() {
    auto* splitter = Find("Picture9");
    auto* tree = Find("FolderTreeview1");
    auto* files = Find("lvDir");
    if (!splitter || !tree || !files) {
        return;
    }
    const SplitterResult s = SplitAt(splitter->Left());
    if (s.treeWidth >= 0) {
        tree->SetWidth(Twips(s.treeWidth));
    }
    files->SetLeft(Twips(s.fileListLeft));
    Form_Resize();
}

void MainWindow::DragSplitter(int button) {
    if ((button & 1) == 0) {
        return;
    }
    auto* splitter = dynamic_cast<forms::PictureBox*>(Find("Picture9"));
    if (!splitter) {
        return;
    }
    const int h = Height();
    splitter->Move(splitter->Left(), -2 * h, splitter->Width(), 5 * h);
    // The window system's own move loop drags the bar until the button is released. One loop
    // only: a second one, after the button is up, would wait for the next click and eat it.
    ReleaseCapture();
    SendMessageA(splitter->Hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    splitter->SetHeight(5 * h);
    ApplyFolderSplitter();
}

}  // namespace mainwindow
