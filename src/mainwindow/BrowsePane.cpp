#include "mainwindow/BrowsePane.h"

#include <windows.h>

#include <set>

#include "base/RuntimeError.h"
#include "controls/foldertree/ZelkViewFolder.h"
#include "forms/DoEvents.h"
#include "forms/FileLists.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/Menu.h"
#include "forms/Picture.h"
#include "forms/Screen.h"
#include "forms/StatusBar.h"
#include "mainwindow/MainWindow.h"
#include "forms/MsgBox.h"
#include "scan/FileSystem.h"
#include "scan/Scanner.h"
#include "services/FileList.h"

namespace mainwindow {
namespace {

// Entries added between two yields of a fill; from the first such run on the list is not redrawn.
constexpr int kFillBatch = 250;

constexpr const char* kViewMenus[] = {"icons_view_menu", "list_view_menu", "details_view_menu"};

std::string WithBackslash(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

// Keeps a list from laying itself out and drawing at every entry a fill adds: it draws when
// shown, and again once the fill ends, however it ends (a later fill or an emptied list may have
// taken over during a yield; releasing the redraw lock is then harmless).
class DrawingPaused {
public:
    explicit DrawingPaused(HWND list) : list_(list) { SendMessageA(list_, WM_SETREDRAW, FALSE, 0); }
    ~DrawingPaused() {
        LockWindowUpdate(nullptr);  // also a lock taken by a fill this one has replaced
        Draw();
    }
    DrawingPaused(const DrawingPaused&) = delete;
    DrawingPaused& operator=(const DrawingPaused&) = delete;

    // Draws the list as it stands (before a yield), then pauses again.
    void Show() {
        Draw();
        UpdateWindow(list_);
        SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    }

private:
    void Draw() {
        SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list_, nullptr, TRUE);
    }

    HWND list_;
};

}  // namespace

base::NumberSymbols UserNumberSymbols() {
    base::NumberSymbols symbols;
    char text[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, text, sizeof text) > 1) symbols.thousands = text[0];
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, sizeof text) > 1) symbols.decimal = text[0];
    return symbols;
}

BrowsePane::BrowsePane(MainWindow& form) : form_(form) { WireHandlers(); }

void BrowsePane::WireHandlers() {
    if (auto* tree = dynamic_cast<controls::ZelkViewFolder*>(form_.Find("FolderTreeview1"))) {
        tree->onChange = [this] { FolderTreeview1_Change(); };
        tree->onKeyDown = [this](int key, int) {
            if (key == VK_F5) Refresh();
        };
        tree->onDriveNotReady = [tree](const std::string&) { tree->SetPath("c:"); };
    }
    if (auto* dir1 = dynamic_cast<forms::DirListBox*>(form_.Find("Dir1"))) {
        dir1->onChange = [this, dir1] {
            try {
                auto& files = form_.Get<forms::FileListBox>("File1");
                files.SetPath(dir1->Path());
                files.Refresh();
            } catch (const base::RuntimeError&) {
            }
        };
    }
    if (auto* dir3 = dynamic_cast<forms::DirListBox*>(form_.Find("Dir3"))) {
        dir3->onChange = [this] { FillFolderFileList(); };
    }
    if (auto* filter = dynamic_cast<forms::ComboBox*>(form_.Find("Combo1"))) {
        filter->onClick = [this] { Combo1_Click(); };
    }
    if (auto* list = dynamic_cast<forms::ListView*>(form_.Find("lvDir"))) {
        list->onColumnClick = [this](int column) { lvDir_ColumnClick(column); };
        list->onKeyDown = [this](int key, int) {
            if (key == VK_F5) Refresh();
        };
        list->onContextMenu = [this, list](std::optional<POINT> at) {
            // The list takes the focus before its menu opens, as a left click gives it; from the
            // keyboard the menu opens at the selected file.
            list->SetFocus();
            if (!at) {
                list->EnsureVisible(list->SelectedItem());  // the menu opens beside it
            }
            if (auto* menu = form_.Menus().Find("hide_menu2")) {
                form_.PopupMenu(*menu, at ? *at : list->ItemScreenPoint(list->SelectedItem()));
            }
        };
        if (auto* headers = dynamic_cast<forms::ImageList*>(form_.Find("ImageList3"))) list->SetColumnHeaderIcons(headers);
    }
    auto wire = [this](const char* name, std::function<void()> handler) {
        if (auto* menu = form_.Menus().Find(name)) menu->onClick = std::move(handler);
    };
    wire("select_all_menu", [this] { SelectAll(true); });
    wire("select_none_menu", [this] { SelectAll(false); });
    wire("details_view_menu", [this] { SetFileListView(3); });
    wire("list_view_menu", [this] { SetFileListView(2); });
    wire("icons_view_menu", [this] { SetFileListView(1); });
}

void BrowsePane::FolderTreeview1_Change() {
    auto& list = form_.Get<forms::ListView>("lvDir");
    try {
        const std::string folder = form_.Get<controls::ZelkViewFolder>("FolderTreeview1").Path();
        if (LeftGoneFolder(folder)) return;
        form_.Get<forms::FileListBox>("File1").SetPath(folder);
        form_.Get<forms::DirListBox>("Dir3").SetPath(folder);  // its change fills the list
        form_.Get<forms::StatusBar>("StatusBar1").SetPanelText(1, folder);
    } catch (const base::RuntimeError&) {
        ++fills_;  // a fill still yielding must not go on into the emptied list
        list.Clear();
        // Nor leave the list disabled and the pointer busy, as it would have at its end.
        list.SetEnabled(true);
        forms::Screen::SetMousePointer(forms::MousePointer::Default);
    }
}

bool BrowsePane::LeftGoneFolder(std::string folder) {
    if (folder.empty() || scan::fs::FolderExists(folder)) return false;
    // A drive without its medium, or a node that is no folder, has no parent to go to: the
    // lists are emptied as for any folder that cannot be listed.
    const std::string parent = NearestExistingFolder(folder, scan::fs::FolderExists);
    if (parent.empty()) return false;
    auto& tree = form_.Get<controls::ZelkViewFolder>("FolderTreeview1");
    // The gone folder's node leaves the tree; the parent's Change lists it everywhere.
    tree.RefreshFolders();
    tree.SetPath(parent);
    forms::MsgBox("Can't find '" + folder + "'.", MB_OK | MB_ICONEXCLAMATION);
    return true;
}

void BrowsePane::Combo1_Click() {
    auto& filter = form_.Get<forms::ComboBox>("Combo1");
    auto& files = form_.Get<forms::FileListBox>("File1");
    const std::string pattern(FilterPattern(filter.ListIndex(), files.Pattern()));
    files.SetPattern(pattern);
    form_.Get<forms::FileListBox>("File2").SetPattern(files.Pattern());
    FillFolderFileList();
}

void BrowsePane::FillFolderFileList() {
    const std::uint64_t fill = ++fills_;
    auto& list = form_.Get<forms::ListView>("lvDir");
    auto& files = form_.Get<forms::FileListBox>("File1");
    auto& icons = form_.Get<forms::ImageList>("ImgSmall");
    forms::Screen::SetMousePointer(forms::MousePointer::Hourglass);
    list.Clear();
    const std::string folder = WithBackslash(files.Path());
    list.SetEnabled(false);
    forms::DoEvents();
    if (Superseded(fill)) return;
    if (icons.IndexOf("EMPTY_FILE") == 0) {
        try {
            icons.Add(forms::Picture::Load(form_.Scan.store.AppFolder() + "FILE.ICO"), "EMPTY_FILE");
        } catch (const base::RuntimeError&) {
        }
    }
    list.SetSmallIcons(&icons);
    const base::NumberSymbols symbols = UserNumberSymbols();
    const std::vector<std::string> names = files.Names();  // a copy: the box may change in a yield
    services::ShellIconCache shellAnswers;
    int n = 0;
    {
        DrawingPaused paused(list.Hwnd());
        for (const std::string& name : names) {
            std::string lastName, key;
            services::AddFileListItem(name, folder, lastName, key, list, 2, icons, &shellAnswers);
            n = list.Count();
            list.SetSubItem(n, 1, FileListSizeText(scan::GetFileSize64(folder + name), symbols));
            if (n % kFillBatch == 0) {
                if (n == kFillBatch) {
                    paused.Show();  // the first entries show before the list is locked
                    forms::DoEvents();
                    if (Superseded(fill)) return;
                }
                LockWindowUpdate(list.Hwnd());
                forms::DoEvents();
                if (Superseded(fill)) return;
            }
        }
        if (sort_.sorted) list.Sort(sort_.column, sort_.descending);
    }
    list.SetEnabled(true);
    // While the saved finds or a scan show, the status bar tells theirs; Back tells the count.
    const forms::Item* savedFinds = form_.Find("Picture5", 0);
    if (!savedFinds || !savedFinds->Visible()) {
        form_.Get<forms::StatusBar>("StatusBar1")
            .SetPanelText(2, std::to_string(n) + " " + form_.LanguageMessages[5]);
    }
    forms::Screen::SetMousePointer(forms::MousePointer::Default);
}

void BrowsePane::Refresh() {
    auto& list = form_.Get<forms::ListView>("lvDir");
    std::set<std::string> ticked;
    for (int i = 1; i <= list.Count(); ++i) {
        if (list.Checked(i)) ticked.insert(list.Text(i));
    }
    const int selected = list.SelectedItem();
    const std::string selectedName = selected >= 1 ? list.Text(selected) : std::string();
    const bool focused = GetFocus() == list.Hwnd();
    try {
        if (LeftGoneFolder(form_.Get<controls::ZelkViewFolder>("FolderTreeview1").Path())) return;
        form_.Get<controls::ZelkViewFolder>("FolderTreeview1").RefreshFolders();
        form_.Get<forms::FileListBox>("File1").Refresh();
    } catch (const base::RuntimeError&) {
    }
    const std::uint64_t fill = fills_ + 1;
    FillFolderFileList();
    if (Superseded(fill)) return;  // another folder was chosen meanwhile
    for (int i = 1; i <= list.Count(); ++i) {
        if (ticked.count(list.Text(i))) list.SetChecked(i, true);
        if (!selectedName.empty() && list.Text(i) == selectedName) {
            list.SelectAlone(i);
            list.SetFocusedItem(i);
            list.EnsureVisible(i);
        }
    }
    if (focused) list.SetFocus();
}

void BrowsePane::lvDir_ColumnClick(int column) {
    auto& list = form_.Get<forms::ListView>("lvDir");
    int icon = 0;
    sort_ = ClickColumn(sort_, column, icon);
    for (int k = 1; k <= list.ColumnCount(); ++k) list.SetColumnIcon(k, 0);
    list.SetColumnIcon(column, icon);
    list.Sort(sort_.column, sort_.descending);
}

void BrowsePane::SetFileListView(int view) {
    form_.Get<forms::ListView>("lvDir").SetView(static_cast<forms::ListViewMode>(view));
    for (int v = 1; v <= 3; ++v) {
        if (auto* menu = form_.Menus().Find(kViewMenus[v - 1])) menu->SetChecked(v == view);
    }
}

void BrowsePane::SelectAll(bool on) {
    auto& list = form_.Get<forms::ListView>("lvDir");
    forms::Screen::SetMousePointer(forms::MousePointer::Hourglass);
    for (int i = 1; i <= list.Count(); ++i) list.SetChecked(i, on);
    forms::Screen::SetMousePointer(forms::MousePointer::Default);
}

}  // namespace mainwindow
