// The folder tree's inner tree view.

#include "controls/foldertree/FolderTreeView.h"

#include "forms/Input.h"

namespace controls::foldertree {
namespace {

// The tree's background and text colours as it draws them (-1 stands for the system's).
COLORREF TreeBackColor(HWND tree) {
    // CLR_NONE has the same bits as the -1 the tree answers when no colour of its own is set.
    const auto c = static_cast<COLORREF>(SendMessageA(tree, TVM_GETBKCOLOR, 0, 0));
    return c == CLR_NONE ? GetSysColor(COLOR_WINDOW) : c;
}

COLORREF TreeTextColor(HWND tree) {
    const auto c = static_cast<COLORREF>(SendMessageA(tree, TVM_GETTEXTCOLOR, 0, 0));
    return c == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : c;
}

// The fill of the picked folder while the tree has no focus: the highlight colour lightened
// towards the background, clearly apart from both.
COLORREF InactiveSelectionColor(COLORREF highlight, COLORREF back) {
    // Two parts highlight to three parts background: a channel of 0 against 255 gives (0 + 765) /
    // 5 = 153.
    const auto mix = [](int a, int b) { return (a * 2 + b * 3) / 5; };
    return RGB(mix(GetRValue(highlight), GetRValue(back)), mix(GetGValue(highlight), GetGValue(back)),
               mix(GetBValue(highlight), GetBValue(back)));
}

}  // namespace

// Without a window the request is dropped and not remembered, so styles have to be set after the
// tree has been placed.
void FolderTreeView::SetStyleBits(DWORD bits, bool on) {
    if (!Hwnd()) {
        return;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongA(Hwnd(), GWL_STYLE));
    const DWORD next = on ? style | bits : style & ~bits;
    // Setting a style that is already there costs no repaint, but it also has no effect on the
    // control.
    if (next != style) {
        SetWindowLongA(Hwnd(), GWL_STYLE, static_cast<LONG>(next));
        InvalidateRect(Hwnd(), nullptr, TRUE);
    }
}

bool FolderTreeView::HasStyleBits(DWORD bits) const {
    // True only when all of the given bits are set; false while there is no window.
    return Hwnd() && (static_cast<DWORD>(GetWindowLongA(Hwnd(), GWL_STYLE)) & bits) == bits;
}

// Serves both ends of a caption edit. At the start, a result of TRUE forbids the edit; at the end,
// FALSE makes the control discard its own text, so an accepted name is written to the item here.
bool FolderTreeView::LabelEdit(UINT code, LPARAM lp, LRESULT& result) {
    auto* info = reinterpret_cast<NMTVDISPINFOA*>(lp);
    std::int16_t cancel = 0;
    if (code == TVN_BEGINLABELEDITA) {
        RaiseEvent(onBeforeLabelEdit, cancel);
        result = cancel ? TRUE : FALSE;
        return true;
    }
    // No text: the edit was cancelled and the caption stays.
    if (!info->item.pszText) {
        result = FALSE;
        return true;
    }
    // A copy, because the handler may change the name and may make it longer than the edit buffer.
    std::string newName = info->item.pszText;
    RaiseEvent(onAfterLabelEdit, cancel, newName);
    if (cancel) {
        result = FALSE;
        return true;
    }
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = info->item.hItem;
    item.pszText = newName.data();
    SendMessageA(Hwnd(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    result = FALSE;  // the text is in already, as the handler left it
    return true;
}

bool FolderTreeView::OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
        switch (hdr->code) {
            case TVN_SELCHANGEDA: {
                const auto* tv = reinterpret_cast<const NMTREEVIEWA*>(lp);
                // Selections made by code arrive with another action value and so do not reach
                // onUserSelect.
                const bool byUser = tv->action == TVC_BYMOUSE || tv->action == TVC_BYKEYBOARD;
                // The base class handles the change before onUserSelect is raised, and its answer
                // is the one returned.
                const bool handled = forms::TreeView::OnReflect(msg, wp, lp, result);
                if (byUser) {
                    TVITEMA item{};
                    item.mask = TVIF_PARAM;
                    item.hItem = tv->itemNew.hItem;
                    // The node comes from the item's lParam, which holds a TreeNode pointer. An
                    // empty new selection or an item without a node raises nothing.
                    if (SendMessageA(Hwnd(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) &&
                        item.lParam) {
                        RaiseEvent(onUserSelect, *reinterpret_cast<forms::TreeNode*>(item.lParam));
                    }
                }
                return handled;
            }
            case TVN_BEGINLABELEDITA:
            case TVN_ENDLABELEDITA:
                return LabelEdit(hdr->code, lp, result);
            case NM_CLICK:
                RaiseEvent(onClick);
                result = 0;
                return true;
            case NM_CUSTOMDRAW:
                // CustomDraw changes the colours in the notification's own structure, from which
                // the control then paints.
                result = CustomDraw(*reinterpret_cast<NMTVCUSTOMDRAW*>(lp));
                return true;
            default:
                break;
        }
    }
    return forms::TreeView::OnReflect(msg, wp, lp, result);
}

LRESULT FolderTreeView::CustomDraw(NMTVCUSTOMDRAW& draw) const {
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Without this answer the control sends no notification for the single items, and the
        // colours below would never be applied.
        return CDRF_NOTIFYITEMDRAW;
    }
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) {
        return CDRF_DODEFAULT;
    }
    // The folder picked is the one highlighted, whichever item the last click was on, and it
    // stays clearly highlighted while another control has the focus.
    const auto item = reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec);
    // The caret item is the selected one; the item's own state flags are not used, as they can
    // follow a click before the selection does.
    const auto current = reinterpret_cast<HTREEITEM>(SendMessageA(Hwnd(), TVM_GETNEXTITEM, TVGN_CARET, 0));
    const UINT drop = static_cast<UINT>(SendMessageA(Hwnd(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_DROPHILITED));
    // A drop target keeps the colours the control gives it.
    if (drop & TVIS_DROPHILITED) {
        return CDRF_DODEFAULT;
    }
    const bool focused = GetFocus() == Hwnd();
    // While unfocused, the selected item is marked only if TVS_SHOWSELALWAYS is set; otherwise it
    // is painted like any other item.
    if (item == current && (focused || HasStyleBits(TVS_SHOWSELALWAYS))) {
        draw.clrTextBk = focused ? GetSysColor(COLOR_HIGHLIGHT)
                                 : InactiveSelectionColor(GetSysColor(COLOR_HIGHLIGHT), TreeBackColor(Hwnd()));
        draw.clrText = focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : TreeTextColor(Hwnd());
    } else {
        draw.clrTextBk = TreeBackColor(Hwnd());
        // The item under the mouse keeps the control's hot colour when tracking is on, so only its
        // background is set.
        if (!(draw.nmcd.uItemState & CDIS_HOT) || !HasStyleBits(TVS_TRACKSELECT)) {
            draw.clrText = TreeTextColor(Hwnd());
        }
    }
    return CDRF_DODEFAULT;
}

LRESULT FolderTreeView::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // Raised before the base class handles the key, and not while the window is being torn down.
    if (msg == WM_KEYUP && !Destroying()) {
        RaiseEvent(onKeyUp, static_cast<int>(wp), forms::KeyShiftState());
    }
    return forms::TreeView::OnMessage(msg, wp, lp);
}

}  // namespace controls::foldertree
