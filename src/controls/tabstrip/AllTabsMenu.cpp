// The all-tabs popup menu.

#include "controls/tabstrip/AllTabsMenu.h"

namespace controls::tabstrip {

// Collects one caption per menu entry, then builds a popup menu from the non-empty ones, waits for
// the choice and destroys the menu again.
std::vector<std::string> MenuCaptions(const std::function<std::string(int tab)>& captionOf) {
    std::vector<std::string> captions(kMenuEntries);
    for (int k = 0; k < kMenuEntries; ++k) {
        captions[k] = captionOf(k + 1);
    }
    return captions;
}

int PopUpAllTabsMenu(HWND owner, const std::vector<std::string>& captions, POINT screen) {
    HMENU menu = CreatePopupMenu();
    if (!menu) {
        return -1;
    }
    bool any = false;
    for (std::size_t k = 0; k < captions.size(); ++k) {
        if (!captions[k].empty()) {
            // Ids from 1: TrackPopupMenu answers 0 when nothing was chosen.
            AppendMenuA(menu, MF_STRING, k + 1, captions[k].c_str());
            any = true;
        }
    }
    int chosen = 0;
    if (any) {
        // TPM_RETURNCMD makes the call return the chosen id itself, and TPM_NONOTIFY keeps menu
        // notifications from the owner.
        chosen = TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                screen.x, screen.y, 0, owner, nullptr);
    }
    DestroyMenu(menu);
    // Turns the id back into an index that still counts hidden entries: id 3 gives 2, and 0, for
    // no choice, gives -1.
    return chosen - 1;
}

}  // namespace controls::tabstrip
