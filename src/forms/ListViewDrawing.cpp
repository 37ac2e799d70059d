// The list's drawing held off while rows are added at its end, and drawn again in part.

#include "forms/ListView.h"

#include <commctrl.h>

#include <algorithm>
#include <array>

namespace forms {
namespace {

// Messages that only read the list: they change nothing drawn.
constexpr std::array<UINT, 36> kReadOnly = {
    LVM_GETITEMCOUNT,    LVM_GETITEMA,          LVM_GETITEMW,        LVM_GETITEMTEXTA,
    LVM_GETITEMTEXTW,    LVM_GETITEMSTATE,      LVM_GETNEXTITEM,     LVM_GETITEMRECT,
    LVM_GETSUBITEMRECT,  LVM_GETCOLUMNA,        LVM_GETCOLUMNW,      LVM_GETCOLUMNWIDTH,
    LVM_GETHEADER,       LVM_GETTOPINDEX,       LVM_GETCOUNTPERPAGE, LVM_GETSELECTEDCOUNT,
    LVM_GETEXTENDEDLISTVIEWSTYLE, LVM_FINDITEMA, LVM_FINDITEMW,      LVM_GETIMAGELIST,
    LVM_GETORIGIN,       LVM_GETVIEWRECT,       LVM_GETITEMPOSITION, LVM_HITTEST,
    LVM_SUBITEMHITTEST,  LVM_GETCOLUMNORDERARRAY, LVM_GETSELECTIONMARK, LVM_GETVIEW,
    LVM_GETBKCOLOR,      LVM_GETTEXTCOLOR,      LVM_GETTEXTBKCOLOR,  LVM_GETSTRINGWIDTHA,
    LVM_GETSTRINGWIDTHW, LVM_GETUNICODEFORMAT,  LVM_GETHOTITEM,      LVM_GETITEMSPACING,
};

bool ReadOnly(UINT msg) { return std::find(kReadOnly.begin(), kReadOnly.end(), msg) != kReadOnly.end(); }

struct Region {
    Region() : handle(CreateRectRgn(0, 0, 0, 0)) {}
    ~Region() {
        if (handle) DeleteObject(handle);
    }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;
    HRGN handle;
};

// The header's rectangle in the list's client area; empty when it is hidden.
RECT HeaderRect(HWND list, HWND header) {
    RECT r{};
    if (header && IsWindowVisible(header) && GetWindowRect(header, &r)) {
        MapWindowPoints(HWND_DESKTOP, list, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

}  // namespace

void ListView::PauseDrawing() {
    if (!Hwnd() || paused_) {
        return;
    }
    const bool shown = (GetWindowLongA(Hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
    SendMessageA(Hwnd(), WM_SETREDRAW, FALSE, 0);
    paused_ = true;
    pausedRows_ = Count();
    damage_ = CreateRectRgn(0, 0, 0, 0);
    // Where turning the drawing off hides the window, its paints go elsewhere: nothing to follow.
    pausedWhole_ = !damage_ || (shown && !(GetWindowLongA(Hwnd(), GWL_STYLE) & WS_VISIBLE));
}

void ListView::ResumeDrawing(int visibleRow) {
    if (!paused_) {
        return;
    }
    paused_ = false;
    HWND hwnd = Hwnd();
    if (hwnd && damage_ && !pausedWhole_ && IsWindowVisible(hwnd)) {
        ResumeInPart(visibleRow);
    } else if (hwnd) {
        SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);  // the list invalidates itself whole
        EnsureVisible(visibleRow);
    }
    if (damage_) {
        DeleteObject(damage_);
        damage_ = nullptr;
    }
    pausedWhole_ = false;
}

void ListView::ResumeInPart(int visibleRow) {
    HWND hwnd = Hwnd();
    HWND header = reinterpret_cast<HWND>(SendMessageA(hwnd, LVM_GETHEADER, 0, 0));
    // What still waits to be painted is kept: the steps below validate it.
    Region waiting;
    const bool pending = GetUpdateRgn(hwnd, waiting.handle, FALSE) > NULLREGION;
    if (pending) CombineRgn(damage_, damage_, waiting.handle, RGN_OR);
    Region headerDamage;
    const bool headerPending = header && GetUpdateRgn(header, headerDamage.handle, FALSE) > NULLREGION;
    constexpr LONG kBars = WS_HSCROLL | WS_VSCROLL;
    const LONG barsBefore = GetWindowLongA(hwnd, GWL_STYLE) & kBars;
    const RECT headerBefore = HeaderRect(hwnd, header);
    const LRESULT topBefore = SendMessageA(hwnd, LVM_GETTOPINDEX, 0, 0);

    // Turning the list's drawing on sets its scroll bars four times, painting each, and
    // invalidates it whole; a scroll paints it at once. Marked hidden meanwhile, it paints nothing.
    DefWindowProcA(hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
    EnsureVisible(visibleRow);
    DefWindowProcA(hwnd, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN | (pending ? 0 : RDW_NOFRAME));

    const RECT headerAfter = HeaderRect(hwnd, header);
    if ((GetWindowLongA(hwnd, GWL_STYLE) & kBars) != barsBefore || !EqualRect(&headerBefore, &headerAfter)) {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    InvalidateResumedRows(SendMessageA(hwnd, LVM_GETTOPINDEX, 0, 0) != topBefore, headerAfter.bottom);
    if (headerPending) RedrawWindow(header, nullptr, headerDamage.handle, RDW_INVALIDATE | RDW_ERASE);
    // The vertical bar's range or position changed: painted once.
    SCROLLINFO bar{};
    bar.cbSize = sizeof(bar);
    bar.fMask = SIF_POS;
    if (GetScrollInfo(hwnd, SB_VERT, &bar)) SetScrollInfo(hwnd, SB_VERT, &bar, TRUE);
}

void ListView::InvalidateResumedRows(bool scrolled, LONG headerBottom) {
    HWND hwnd = Hwnd();
    constexpr UINT kInvalidate = RDW_INVALIDATE | RDW_ERASE;
    // The rows below the header: those added meanwhile, or all of them when the list scrolled.
    // (The list does not clip its header: an erase over it would wipe it.)
    RECT rows = ClientRect();
    rows.top = std::max(rows.top, headerBottom);
    if (!scrolled) {
        RECT first{};
        first.left = LVIR_BOUNDS;
        const bool added = Count() > pausedRows_ && SendMessageA(hwnd, LVM_GETITEMRECT, static_cast<WPARAM>(pausedRows_),
                                                                 reinterpret_cast<LPARAM>(&first));
        rows.top = added ? std::max(rows.top, first.top) : rows.bottom;
    }
    if (rows.top < rows.bottom) RedrawWindow(hwnd, &rows, nullptr, kInvalidate | RDW_NOCHILDREN);
    RedrawWindow(hwnd, nullptr, damage_, kInvalidate | RDW_ALLCHILDREN);
}

void ListView::NoteWhilePaused(UINT msg, WPARAM wp, LPARAM lp) {
    const auto before = [this](int row) { return row < pausedRows_; };
    switch (msg) {
        case WM_PAINT: {
            // The list leaves it unpainted while paused: it is painted on resuming.
            Region region;
            if (GetUpdateRgn(Hwnd(), region.handle, FALSE) > NULLREGION) CombineRgn(damage_, damage_, region.handle, RGN_OR);
            return;
        }
        case LVM_INSERTITEMA:
        case LVM_INSERTITEMW:
        case LVM_SETITEMA:
        case LVM_SETITEMW:
            if (!lp || before(reinterpret_cast<const LVITEMA*>(lp)->iItem)) pausedWhole_ = true;
            return;
        case LVM_SETITEMTEXTA:
        case LVM_SETITEMTEXTW:
        case LVM_SETITEMSTATE:
            if (before(static_cast<int>(wp))) pausedWhole_ = true;
            return;
        case WM_NOTIFY: {
            const UINT code = reinterpret_cast<const NMHDR*>(lp)->code;
            if (code == HDN_ITEMCHANGEDA || code == HDN_ITEMCHANGEDW || code == HDN_ENDDRAG) pausedWhole_ = true;
            return;
        }
        default:
            // Anything else that may move, resize or restyle what is drawn: the whole list.
            if ((msg >= LVM_FIRST && msg < LVM_FIRST + 0x100 && !ReadOnly(msg)) || msg == WM_SIZE ||
                msg == WM_SETFONT || msg == WM_STYLECHANGED || msg == WM_HSCROLL || msg == WM_VSCROLL ||
                msg == WM_MOUSEWHEEL || msg == WM_SYSCOLORCHANGE || msg == WM_THEMECHANGED || msg == WM_ENABLE) {
                pausedWhole_ = true;
            }
            return;
    }
}

LRESULT ListView::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (paused_ && !pausedWhole_) {
        NoteWhilePaused(msg, wp, lp);
    }
    // The header hands its right-click on to the list: the list's menu is for its items.
    if (msg == WM_CONTEXTMENU && wp && !Destroying() &&
        reinterpret_cast<HWND>(wp) == reinterpret_cast<HWND>(SendMessageA(Hwnd(), LVM_GETHEADER, 0, 0))) {
        return 0;
    }
    if (msg == WM_NCDESTROY && damage_) {
        DeleteObject(damage_);
        damage_ = nullptr;
        paused_ = false;
    }
    if ((msg == WM_KEYDOWN || msg == WM_CHAR) && !Destroying()) {
        const HWND self = Hwnd();
        const int before = SelectedItem();
        const LRESULT result = Control::OnMessage(msg, wp, lp);
        if (IsWindow(self) && !Destroying() && SelectedItem() != before) {
            RaiseEvent(onSelectionKey);
        }
        return result;
    }
    return Control::OnMessage(msg, wp, lp);
}

}  // namespace forms
