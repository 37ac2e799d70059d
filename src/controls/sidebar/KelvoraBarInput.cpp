// The side bar's answer to the pointer and to time: header and item hover, clicks, the events,
// the expand/collapse animation with its fade, click sounds and mouse-leave tracking.

#include "controls/sidebar/KelvoraBar.h"
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>

#include "controls/sidebar/SideBarLayout.h"
#include "forms/DoEvents.h"

namespace controls {

using namespace sidebar;

namespace {

// The right and bottom edges are outside, so two boxes that share an edge never both claim a
// point. In {0, 0, 10, 10}, x = 9 is inside and x = 10 is not, and an empty rectangle holds
// nothing.
bool Holds(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

constexpr int kLeftButton = 1;

}  // namespace

// Searches in the reverse of the order in which Compose draws, last group first and items before
// header, so where boxes overlap the one painted on top gets the pointer. A miss returns the
// default BoxRef, which callers recognise by its negative group.
KelvoraBar::BoxRef KelvoraBar::HitBox(POINT pt) const {
    for (int i = model_.GroupCount() - 1; i >= 0; --i) {
        const GroupBoxes& pair = pairs_[i];
        for (const bool items : {true, false}) {
            const SideBarBox& box = items ? pair.items : pair.header;
            const RECT r = box.Bounds();
            if (box.Visible() && Holds(r, pt.x, pt.y)) {
                return BoxRef{i, items};
            }
        }
    }
    return {};
}

void KelvoraBar::OnMouseDown(const forms::MouseEvent& e) {
    const POINT pt{static_cast<int>(e.x), static_cast<int>(e.y)};
    // The pressed box is remembered so that moves with the button down, and the release, go to it
    // even when the pointer has left it. A press on the bare surface overwrites any earlier
    // capture.
    captured_ = HitBox(pt);
    if (captured_.group >= 0) {
        BoxMouse(WM_LBUTTONDOWN, captured_, e);
    }
}

void KelvoraBar::OnMouseMove(const forms::MouseEvent& e) {
    const POINT pt{static_cast<int>(e.x), static_cast<int>(e.y)};
    // The upper bound matters because a handler may have removed groups since the press, and a
    // stale index must not reach pairs_.
    const bool held =
        e.button != 0 && captured_.group >= 0 && captured_.group < model_.GroupCount();
    const BoxRef target = held ? captured_ : HitBox(pt);
    // The window's leave notice ends every hover, however fast the pointer goes.
    if (!pointerTracked_) {
        // Windows drops a leave request once it has been answered, so PointerLeft clears this flag
        // and the next move asks again.
        pointerTracked_ = true;
        TrackMouseLeave();
    }
    // Over a header or the bare surface the argument is -1, which spares no group, so all item
    // highlights end.
    ClearItemsHover(target.items ? target.group : -1);
    if (target.group < 0) {
        toolTip_.SetText({});
        onSurface_ = true;
        // Arms one call of MouseLeft, made either when the pointer next moves onto a box or when
        // it leaves the component from the surface.
        leaveTracking_ = true;
        ResetHeaderHover();
        return;
    }
    if (onSurface_ && leaveTracking_) {
        // Moving from the component's own surface onto a box counts as leaving the surface;
        // leaving the component from the box then counts no more.
        onSurface_ = false;
        MouseLeft();
        // MouseLeft raises an event, and its handler may have removed the group that was hit, so
        // the index is tested again before use.
        if (target.group >= model_.GroupCount()) {
            return;
        }
    }
    onSurface_ = false;
    BoxMouse(WM_MOUSEMOVE, target, e);
    ShowToolTipAt(pt);
}

void KelvoraBar::PointerLeft() {
    pointerTracked_ = false;
    ClearItemsHover(-1);
    ResetHeaderHover();
    toolTip_.SetText({});
    if (leaveTracking_) {
        MouseLeft();
    }
}

// Takes hovered items from state 2 back to 1 and leaves other states alone. A group is redrawn
// only if one of its items changed, and a collapsed one is not drawn at all, since RedrawItems
// would lay out its items box again.
void KelvoraBar::ClearItemsHover(int except) {
    for (int index = 0; index < model_.GroupCount(); ++index) {
        SideBarGroup* g = model_.Group(index);
        if (index == except || !g) {
            continue;
        }
        bool changed = false;
        for (SideBarItem& it : g->Items) {
            if (it.State == 2) {
                it.State = 1;
                changed = true;
            }
        }
        pairs_[index].items.pointer = 0;
        pairs_[index].items.toolTip.clear();
        if (changed && g->WindowState != kCollapsed) {
            RedrawItems(index);
        }
    }
}

void KelvoraBar::ShowToolTipAt(POINT pt) {
    // Hit-tests afresh instead of using the move's target, so during a drag the tip belongs to the
    // box under the pointer and not to the captured one.
    const BoxRef b = HitBox(pt);
    toolTip_.SetText(b.group >= 0 ? Box(b).toolTip : std::string());
}

void KelvoraBar::OnMouseUp(const forms::MouseEvent& e) {
    const POINT pt{static_cast<int>(e.x), static_cast<int>(e.y)};
    const bool valid = captured_.group >= 0 && captured_.group < model_.GroupCount();
    const BoxRef target = valid ? captured_ : HitBox(pt);
    // Cleared before the event goes out, so a handler that causes further mouse input does not
    // meet the old capture.
    captured_ = {};
    if (target.group >= 0) {
        BoxMouse(WM_LBUTTONUP, target, e);
    }
}

// One mouse event of a header or items box, in the box's own pixels.
void KelvoraBar::BoxMouse(UINT kind, const BoxRef& b, const forms::MouseEvent& e) {
    const SideBarBox& box = Box(b);
    // With a box at Left 12, a component x of 30 becomes 18. For a captured box the result can be
    // negative or beyond its size, so the methods called below test against their own rectangles.
    const int x = static_cast<int>(e.x) - box.Left();
    const int y = static_cast<int>(e.y) - box.Top();
    const auto button = static_cast<std::int16_t>(e.button);
    const auto shift = static_cast<std::int16_t>(e.shift);
    if (kind == WM_LBUTTONUP) {
        // Releases branch off before the common Raise because both methods raise onMouseUp
        // themselves, the header one only after checking where the release fell.
        b.items ? ItemRelease(b.group, button, shift, x, y)
                : HeaderRelease(b.group, button, shift, x, y);
        return;
    }
    const bool move = kind == WM_MOUSEMOVE;
    // The order counts: when Raise returns false nothing more of the component is touched, and
    // only after a true result is the group looked up again, as the handler may have removed it.
    if (!Raise(move ? onMouseMove : onMouseDown, button, shift, static_cast<float>(x),
               static_cast<float>(y)) ||
        !model_.ValidGroup(b.group)) {
        return;
    }
    if (b.items) {
        UpdateItemsHover(b.group, x, y, move);
    } else {
        UpdateHeaderState(b.group, button, x, y, move);
    }
}

// Reports the state the group is in now. A fixed group matches neither branch and raises nothing.
void KelvoraBar::RaiseStateEvent(int index) {
    const SideBarGroup* g = model_.Group(index);
    if (!g) {
        return;
    }
    const auto i = static_cast<std::int16_t>(index);
    if (g->WindowState == kCollapsed) {
        Raise(onCollapse, i);
    } else if (g->WindowState == kExpanded) {
        Raise(onExpand, i);
    }
}

// Sets the header's state from the pointer in box pixels. Inside the clickable part, no button
// gives hot and the left button gives pressed, while other buttons leave the state as it was. A
// plain move repaints this header alone; otherwise the whole bar is refreshed and the state event
// follows.
void KelvoraBar::UpdateHeaderState(int index, int button, int x, int y, bool moveOnly) {
    SideBarGroup* g = model_.Group(index);
    if (!g) {
        return;
    }
    SideBarBox& box = pairs_[index].header;
    const RECT clickable{0, ClickableTop(p_.HeaderHeight), box.Width(), box.Height()};
    // Stays true when the pointer is outside the clickable part, so that path always repaints.
    bool changed = true;
    if (Holds(clickable, x, y)) {
        box.toolTip = TabsToSpaces(g->ToolTipText);
        lastHoverGroup_ = static_cast<std::int16_t>(index);
        const int before = g->HeaderState;
        if (button == 0) {
            g->HeaderState = kHeaderHot;
        } else if (button == kLeftButton) {
            g->HeaderState = kHeaderPressed;
        }
        changed = g->HeaderState != before;
        box.pointer = kHandPointer;
    } else {
        box.toolTip.clear();
        g->HeaderState = kHeaderNormal;
        box.pointer = 0;
    }
    if (!changed) {
        return;
    }
    if (moveOnly) {
        RedrawHeader(index);
        return;
    }
    Refresh();
    RaiseStateEvent(index);
}

void KelvoraBar::HeaderRelease(int index, int button, int shift, int x, int y) {
    SideBarGroup* g = model_.Group(index);
    // A group with nothing to show cannot be toggled, and its header swallows the release without
    // raising onMouseUp.
    if (!g || (g->Items.empty() && g->Kind != kDetailGroup)) {
        return;
    }
    const SideBarBox& box = pairs_[index].header;
    const RECT clickable{0, ClickableTop(p_.HeaderHeight), box.Width(), box.Height()};
    if (!Holds(clickable, x, y)) {
        g->HeaderState = kHeaderNormal;
        UpdateHeaderState(index, 0, x, y, false);
        return;
    }
    // The group is fetched again after the event because the handler may have changed the groups
    // and left the old pointer dangling.
    if (!Raise(onMouseUp, static_cast<std::int16_t>(button), static_cast<std::int16_t>(shift),
               static_cast<float>(x), static_cast<float>(y)) ||
        button != kLeftButton || !(g = model_.Group(index))) {
        return;
    }
    if (g->WindowState != kFixed) {
        animatedGroup_ = static_cast<std::int16_t>(index);
        if (g->WindowState == kExpanded) {
            // Hot is also what the closing UpdateHeaderState would set, so it normally finds no
            // change and does not refresh over the collapse started here.
            g->HeaderState = kHeaderHot;
            g->WindowState = kCollapsed;
            BeginCollapse(index);
        } else {
            // Normal differs from the hot state set by the closing UpdateHeaderState, so that call
            // sees a change, refreshes and raises onExpand. The refresh draws the items and
            // thereby reaches BeginExpand.
            g->HeaderState = kHeaderNormal;
            g->WindowState = kExpanded;
            CollapseOtherGroups(index);
        }
    }
    // Copied before the event, since g may no longer be valid once the click handler has run.
    const std::int32_t state = g->WindowState;
    if (!Raise(onGroupClick, static_cast<std::int16_t>(index), state)) {
        return;
    }
    if (p_.SoundGroupClicked && state != kFixed) {
        sounds_->Play(1);
    }
    UpdateHeaderState(index, 0, x, y, false);
}

void KelvoraBar::ResetHeaderHover() {
    SideBarGroup* g = model_.Group(lastHoverGroup_);
    if (!g) {
        return;
    }
    g->HeaderState = kHeaderNormal;
    RedrawHeader(lastHoverGroup_);
}

void KelvoraBar::UpdateItemsHover(int index, int x, int y, bool moveOnly) {
    if (!model_.ValidGroup(index)) {
        return;
    }
    // Makes this group's header the one that ResetHeaderHover returns to normal, so going down
    // from a header to its own items ends its highlight.
    lastHoverGroup_ = static_cast<std::int16_t>(index);
    ResetHeaderHover();
    SideBarGroup& g = *model_.Group(index);
    SideBarBox& box = pairs_[index].items;
    box.toolTip.clear();
    bool overLink = false;
    bool changed = false;
    if (g.Kind != kDetailGroup && g.WindowState != kCollapsed) {
        for (SideBarItem& it : g.Items) {
            const bool inside = Holds(it.HitRect, x, y);
            // A link under the pointer becomes 2, plain text under it keeps its state, and
            // anything else becomes 1. Moving from link 0 to link 1 turns the first from 2 to 1
            // and the second from 1 to 2, with a single redraw after the loop.
            const int state = inside && it.IsHyperlink ? 2 : inside ? it.State : 1;
            changed = changed || state != it.State;
            it.State = state;
            if (inside) {
                overLink = overLink || it.IsHyperlink;
                if (!it.ToolTipText.empty()) {
                    box.toolTip = TabsToSpaces(it.ToolTipText);
                }
            }
        }
    }
    box.pointer = overLink ? kHandPointer : 0;
    if (changed) {
        moveOnly ? RedrawItems(index) : Refresh();
    }
}

void KelvoraBar::ItemRelease(int index, int button, int shift, int x, int y) {
    if (!Raise(onMouseUp, static_cast<std::int16_t>(button), static_cast<std::int16_t>(shift),
               static_cast<float>(x), static_cast<float>(y))) {
        return;
    }
    // Looked up after the event, so a group removed by the handler is noticed here.
    const SideBarGroup* g = model_.Group(index);
    if (!g || g->Kind == kDetailGroup || g->WindowState == kCollapsed) {
        return;
    }
    // The first link under the point takes the release, whatever the button, but only the left
    // button counts as a click.
    for (std::size_t j = 0; j < g->Items.size(); ++j) {
        const SideBarItem& it = g->Items[j];
        if (!it.IsHyperlink || !Holds(it.HitRect, x, y)) {
            continue;
        }
        if (button == kLeftButton) {
            if (!Raise(onItemClick, static_cast<std::int16_t>(index),
                       static_cast<std::int16_t>(j))) {
                return;
            }
            if (p_.SoundItemClicked) {
                sounds_->Play(2);
            }
            // The handler may have changed items or groups, so hover is worked out anew; the
            // method validates the index itself, and neither g nor it is used again.
            UpdateItemsHover(index, x, y, false);
        }
        return;
    }
}

void KelvoraBar::RedrawHeader(int index) {
    if (!model_.ValidGroup(index)) {
        return;
    }
    // DrawGroupHeader places the box kHeaderOverhang above the y it is given, so adding the
    // overhang back leaves the header where it is.
    DrawGroupHeader(index, pairs_[index].header.Top() + kHeaderOverhang);
    Compose();
}

void KelvoraBar::RedrawItems(int index) {
    const SideBarGroup* g = model_.Group(index);
    if (!g) {
        return;
    }
    const SideBarBox& header = pairs_[index].header;
    // This equals the y that DrawGroupHeader returned when the header was laid out, so the items
    // box is redrawn in its place without a layout of the other groups.
    const int y = header.Top() + header.Height() + kHeaderOverhang;
    g->Kind == kDetailGroup ? DrawDetailGroup(index, y) : DrawGroupItems(index, y);
    Compose();
}

void KelvoraBar::MouseLeft() {
    // Cleared first, so that a handler run from here cannot bring about a second notice for the
    // same leave.
    leaveTracking_ = false;
    if (!model_.ValidGroup(0)) {
        return;
    }
    pairs_[0].header.toolTip.clear();
    pairs_[0].header.pointer = 0;
    model_.Group(0)->HeaderState = kHeaderNormal;
    Refresh();
    RaiseStateEvent(0);
}

void KelvoraBar::TrackMouseLeave(bool cancel) {
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof(tme);
    // With TME_CANCEL the pending leave request is withdrawn instead of a new one being made.
    tme.dwFlags = cancel ? TME_LEAVE | TME_CANCEL : TME_LEAVE;
    tme.hwndTrack = Hwnd();
    if (trackUser32_) {
        TrackMouseEvent(&tme);
    } else {
        _TrackMouseEvent(&tme);
    }
}

}  // namespace controls
