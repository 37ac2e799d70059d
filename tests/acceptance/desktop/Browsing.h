#pragma once
// The saved-finds browser of a running program, as the desktop tests use it: finds written into
// the store before the start, File > Saved Files, a format's page from the side bar, and the
// screen points of a find's check box and picture.

#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>

#include "Desktop.h"
#include "Driver.h"

namespace acceptance {

namespace fs = std::filesystem;

inline bool ListViewItemRect(HWND list, int item, RECT& r) {
    return SendRemote(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), r) != 0;
}
inline LVHITTESTINFO ListViewHitTest(HWND list, POINT p) {
    LVHITTESTINFO hit{};
    hit.pt = p;
    hit.iItem = -1;  // kept when the list cannot be asked
    SendRemote(list, LVM_HITTEST, 0, hit);
    return hit;
}

// Find `number` (1 to 200) of a format, written into the store before the program starts.
inline fs::path AddFind(const Installed& installed, const std::string& code, int number,
                 const std::string& bytes) {
    const fs::path folder = fs::path(installed.ProgramFolder()) / code / "1_200";
    fs::create_directories(folder);
    const fs::path file = folder / (std::to_string(number) + "_src." + code);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// The running program's main window, its saved-finds list and side bar.
class Browsing {
public:
    explicit Browsing(const Installed& installed) : program_(installed.Exe()) {
        main_ = program_.WaitForWindow(kMainTitle);
    }
    Program& P() { return program_; }
    HWND Main() const { return main_; }

    // The list of saved finds: the icon-view list of the main window.
    HWND Finds() const {
        for (HWND w : Children(main_)) {
            if (ClassName(w) == "SysListView32" &&
                (GetWindowLongPtrA(w, GWL_STYLE) & LVS_TYPEMASK) == LVS_ICON) {
                return w;
            }
        }
        return nullptr;
    }

    // File > Saved Files, with the pointer on the menu bar and the keyboard in the menu.
    bool ShowSavedFiles() {
        POINT client{0, 0};
        ClientToScreen(main_, &client);
        if (!WaitFor([&] { return ForegroundWindow() == main_; })) return false;
        ClickAt(client.x + 14, client.y - GetSystemMetrics(SM_CYMENU) / 2);
        if (!WaitFor(MenuShown)) return false;
        Key("Down");
        Key("Return");
        // The list shows before the side bar in the same step, and the browse pane's tree, at
        // the same edge, would pass for the side bar until it is hidden.
        return WaitFor([&] {
            const HWND tree = FindChild(main_, WC_TREEVIEWA);
            return Finds() && IsWindowVisible(Finds()) && !(tree && IsWindowVisible(tree)) && SideBar();
        });
    }

    // Clicks the side bar's item `item` of the first group (ICO 0, CUR 1, ANI 2, BMP 3 ...) and
    // waits for its page of `count` finds.
    bool ShowFormat(int item, int count) {
        // Its items take clicks once they are painted.
        HWND bar = nullptr;
        if (!WaitFor([&] { return (bar = SideBar()) != nullptr; }) || !Settled(main_)) return false;
        const POINT p = SideBarItem(bar, item);
        ClickAt(p.x, p.y);
        const bool ok = WaitFor([&] { return ListViewCount(Finds()) == count && IsWindowEnabled(Finds()); });
        if (!ok) std::printf("screenshot: %s\n", Screenshot("browser-format-not-shown").c_str());
        return ok;
    }

    HWND SideBar() const { return acceptance::SideBar(main_); }

    // The screen point of item `i` (from 0): its check box, or the middle of its picture.
    POINT CheckBoxOf(int i) const { return Point(i, LVHT_ONITEMSTATEICON); }
    POINT PictureOf(int i) const { return Point(i, LVHT_ONITEMICON); }

    // Left click on a find's picture (selects it), then the Edit menu as a popup over it, whose
    // entry `downs` presses of Down (or `ups` presses of Up) away runs.
    void PopupCommand(int i, int downs, int ups = 0) {
        const POINT p = PictureOf(i);
        ClickAt(p.x, p.y);
        ClickAt(p.x, p.y, 3);
        WaitFor(MenuShown);
        for (int k = 0; k < downs; ++k) Key("Down");
        for (int k = 0; k < ups; ++k) Key("Up");
        Key("Return");
        WaitFor([] { return !MenuShown(); });
    }

private:
    // The centre of the points of item `i` that the list's hit test puts on `part`.
    POINT Point(int i, UINT part) const {
        HWND list = Finds();
        RECT bounds{LVIR_BOUNDS, 0, 0, 0};
        if (!ListViewItemRect(list, i, bounds)) return {-1, -1};
        long sx = 0, sy = 0, n = 0;
        for (int y = bounds.top; y < bounds.bottom; y += 2) {
            for (int x = bounds.left; x < bounds.right; x += 2) {
                const LVHITTESTINFO hit = ListViewHitTest(list, POINT{x, y});
                if (hit.iItem == i && (hit.flags & part)) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        }
        if (!n) return {-1, -1};
        POINT p{sx / n, sy / n};
        ClientToScreen(list, &p);
        return p;
    }

    Program program_;
    HWND main_ = nullptr;
};

}  // namespace acceptance
