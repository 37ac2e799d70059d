// The side bar's public methods over its groups and items.

#include <algorithm>

#include "controls/sidebar/KelvoraBar.h"
#include "forms/DoEvents.h"

namespace controls {

using namespace sidebar;

// Serves the host's calls to add, remove, read and change groups and items. The data lives in
// model_, whose answer tells whether the group or item existed; a change that alters the picture
// is followed by Refresh. When the number of groups changes, SyncPairs brings pairs_ to the same
// length first, because boxes and groups are matched by index. SetWindowState also waits out a
// running animation before it starts another change.
void KelvoraBar::SyncPairs() {
    // One pair remains even without groups, and the loop then hides it. With three groups there
    // are three pairs and the loop has nothing to do.
    const std::size_t wanted = std::max<std::size_t>(1, model_.Groups().size());
    pairs_.resize(wanted);
    for (std::size_t i = model_.Groups().size(); i < pairs_.size(); ++i) {
        pairs_[i].header.SetVisible(false);
        pairs_[i].items.SetVisible(false);
    }
}

std::int16_t KelvoraBar::AddGroupCore(NewGroup g) {
    const std::int16_t index = model_.AddGroup(std::move(g), p_.OpenOneGroupOnly);
    if (index >= 0) {
        // pairs_ must grow before it is indexed. The group gets a cloned font, as SetFont later
        // writes into font_ itself.
        SyncPairs();
        pairs_[index].font = font_.Clone();
        Refresh();
    }
    return index;
}

std::int16_t KelvoraBar::AddNormalGroup(std::string_view title, std::string_view toolTipText,
                                        std::int32_t windowState, const forms::Picture& bigIcon,
                                        const forms::Picture& itemsBackground) {
    // The texts are copied, so the caller's buffers need not outlive the call. The designated
    // initializers must keep the order in which NewGroup declares its fields, or the code does not
    // compile.
    return AddGroupCore({.kind = kNormalGroup,
                         .title = std::string(title),
                         .toolTipText = std::string(toolTipText),
                         .windowState = windowState,
                         .bigIcon = bigIcon,
                         .itemsBackground = itemsBackground});
}

std::int16_t KelvoraBar::AddSpecialGroup(std::string_view title, std::string_view toolTipText,
                                         std::int32_t windowState, const forms::Picture& bigIcon,
                                         const forms::Picture& itemsBackground) {
    return AddGroupCore({.kind = kSpecialGroup,
                         .title = std::string(title),
                         .toolTipText = std::string(toolTipText),
                         .windowState = windowState,
                         .bigIcon = bigIcon,
                         .itemsBackground = itemsBackground});
}

std::int16_t KelvoraBar::AddDetailGroup(std::string_view title, std::string_view detailTitle,
                                        std::string_view detailCaption,
                                        std::string_view toolTipText,
                                        const forms::Picture& detailPicture,
                                        std::int32_t windowState, const forms::Picture& bigIcon,
                                        const forms::Picture& itemsBackground) {
    // The detail fields are filled only for this kind; the other two leave them at NewGroup's
    // defaults.
    return AddGroupCore({.kind = kDetailGroup,
                         .title = std::string(title),
                         .toolTipText = std::string(toolTipText),
                         .windowState = windowState,
                         .bigIcon = bigIcon,
                         .itemsBackground = itemsBackground,
                         .detailTitle = std::string(detailTitle),
                         .detailCaption = std::string(detailCaption),
                         .detailPicture = detailPicture});
}

std::int16_t KelvoraBar::AddItem(std::int16_t index, std::string_view caption, std::string_view tag,
                                 std::string_view toolTipText, bool isHyperlink,
                                 const forms::Picture& smallIcon, bool active) {
    const SideBarGroup* g = model_.Group(index);
    // A detail group's 0 would pass the item >= 0 test below, so the kind is looked up to avoid a
    // needless repaint. A missing group gives false here and -1 from the model.
    const bool detail = g && g->Kind == kDetailGroup;
    const std::int16_t item = model_.AddItem(index, {.caption = std::string(caption),
                                                     .tag = std::string(tag),
                                                     .toolTipText = std::string(toolTipText),
                                                     .isHyperlink = isHyperlink,
                                                     .smallIcon = smallIcon,
                                                     .active = active});
    if (item >= 0 && !detail) {
        Refresh();
    }
    return item;
}

std::int16_t KelvoraBar::DeleteGroup(std::int16_t index) {
    const std::int16_t count = model_.DeleteGroup(index);
    if (count >= 0) {
        // Deleting one of three groups leaves a count of 2: an animated index of 2 becomes -1 and
        // a last hover of 2 becomes 1. With no group left the hover index is 0, not -1.
        if (animatedGroup_ >= count) {
            animatedGroup_ = -1;  // its group is gone
        }
        lastHoverGroup_ = std::min<std::int16_t>(lastHoverGroup_, std::max(0, count - 1));
        SyncPairs();
        Refresh();
    }
    return count;
}

std::int16_t KelvoraBar::DeleteItem(std::int16_t index, std::int16_t item) {
    const std::int16_t count = model_.DeleteItem(index, item);
    // Zero items left is a success too; only a negative count means that nothing was deleted.
    if (count >= 0) {
        Refresh();
    }
    return count;
}

void KelvoraBar::ClearAllGroupItems(std::int16_t index) {
    if (model_.ClearAllGroupItems(index)) {
        Refresh();
    }
}

void KelvoraBar::ClearAllGroups() {
    model_.ClearAllGroups();
    // If an animation is running, its next tick finds no group and stops it through
    // SetAnimationRunning(false).
    animatedGroup_ = -1;
    lastHoverGroup_ = 0;
    SyncPairs();
    Refresh();
}

// An empty string stands both for a missing group and for a blank title; GetGroupCount can tell
// them apart.
std::string KelvoraBar::GetGroupTitle(std::int16_t index) const {
    const SideBarGroup* g = model_.Group(index);
    return g ? g->Title : std::string();
}

std::string KelvoraBar::GetDetailCaption(std::int16_t index) const {
    const SideBarGroup* g = model_.Group(index);
    return g ? g->DetailCaption : std::string();
}

forms::Picture KelvoraBar::GetGroupIcon(std::int16_t index) const {
    const SideBarGroup* g = model_.Group(index);
    return g ? g->BigIcon : forms::Picture();
}

std::string KelvoraBar::GetItemTag(std::int16_t index, std::int16_t item) const {
    const SideBarItem* it = model_.Item(index, item);
    return it ? it->Tag : std::string();
}

bool KelvoraBar::GetItemActive(std::int16_t index, std::int16_t item) const {
    const SideBarItem* it = model_.Item(index, item);
    return it && it->Active;
}

bool KelvoraBar::GetItemHyperlink(std::int16_t index, std::int16_t item) const {
    const SideBarItem* it = model_.Item(index, item);
    return it && it->IsHyperlink;
}

forms::Picture KelvoraBar::GetItemIcon(std::int16_t index, std::int16_t item) const {
    const SideBarItem* it = model_.Item(index, item);
    return it ? it->SmallIcon : forms::Picture();
}

// Passes the model's answer on for the setters to return; a refused change causes no repaint.
bool KelvoraBar::Stored(bool ok, bool repaint) {
    if (ok && repaint) {
        Refresh();
    }
    return ok;
}

// The -1 fills the item argument, since the caption belongs to the group as a whole.
bool KelvoraBar::SetDetailCaption(std::int16_t index, std::string_view v) {
    return Stored(model_.SetText(SetCode::DetailCaption, index, -1, v));
}

bool KelvoraBar::SetDetailPicture(std::int16_t index, const forms::Picture& v) {
    return Stored(model_.SetPicture(SetCode::DetailPicture, index, -1, v));
}

bool KelvoraBar::SetDetailTitle(std::int16_t index, std::string_view v) {
    return Stored(model_.SetText(SetCode::DetailTitle, index, -1, v));
}

bool KelvoraBar::SetGroupBigIcon(std::int16_t index, const forms::Picture& v) {
    return Stored(model_.SetPicture(SetCode::GroupBigIcon, index, -1, v));
}

bool KelvoraBar::SetGroupTitle(std::int16_t index, std::string_view v) {
    if (index == 0 && model_.GroupCount() == 0) {
        return true;  // a bar without groups takes a first title; the first group brings its own
    }
    return Stored(model_.SetText(SetCode::GroupTitle, index, -1, v));
}

bool KelvoraBar::SetItemActive(std::int16_t index, std::int16_t item, bool v) {
    return Stored(model_.SetFlag(SetCode::ItemActive, index, item, v));
}

bool KelvoraBar::SetItemCaption(std::int16_t index, std::int16_t item, std::string_view v) {
    return Stored(model_.SetText(SetCode::ItemCaption, index, item, v));
}

bool KelvoraBar::SetItemBackgroundPicture(std::int16_t index, const forms::Picture& v) {
    return Stored(model_.SetPicture(SetCode::ItemBackgroundPicture, index, -1, v));
}

bool KelvoraBar::SetItemHyperlink(std::int16_t index, std::int16_t item, bool v) {
    return Stored(model_.SetFlag(SetCode::ItemHyperlink, index, item, v));
}

bool KelvoraBar::SetItemSmallIcon(std::int16_t index, std::int16_t item, const forms::Picture& v) {
    return Stored(model_.SetPicture(SetCode::ItemSmallIcon, index, item, v));
}

bool KelvoraBar::SetItemTag(std::int16_t index, std::int16_t item, std::string_view v) {
    return Stored(model_.SetText(SetCode::ItemTag, index, item, v));
}

// The tip text is not part of the painted picture, so no repaint is asked for.
bool KelvoraBar::SetToolTipText(std::int16_t index, std::int16_t item, std::string_view v) {
    return Stored(model_.SetText(SetCode::ToolTipText, index, item, v), false);
}

bool KelvoraBar::SetWindowState(std::int16_t index, std::int32_t newWindowState) {
    // Relies on kExpanded being the lowest state and kFixed the highest.
    if (newWindowState < kExpanded || newWindowState > kFixed) {
        return false;
    }
    const std::shared_ptr<bool> alive = alive_;
    while (animationRunning_) {
        // The running animation finishes first; its ticks come through the message loop.
        if (windowTimers_) {
            forms::PumpPendingMessages();
            // Sleeps until input arrives or 20 ms pass, so the loop does not spin between ticks.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kAnimationMs, QS_ALLINPUT);
        } else {
            OnAnimationTick();
        }
        // A pumped handler can destroy the bar, so no member may be read before this test.
        if (!*alive) {
            return false;
        }
    }
    // Looked up only after the wait, because a handler run meanwhile may have changed the groups
    // and left an earlier pointer dangling.
    SideBarGroup* g = model_.Group(index);
    if (!g) {
        return false;
    }
    // Set before BeginCollapse, whose ticks find their group by it; for an opening group it is
    // what BeginExpand checks before it slides the box.
    animatedGroup_ = index;
    if (newWindowState == kCollapsed) {
        // The header state comes first because BeginCollapse starts by redrawing the header.
        g->HeaderState = kHeaderHot;
        g->WindowState = kCollapsed;
        BeginCollapse(index);
    } else {
        g->HeaderState = kHeaderNormal;
        g->WindowState = newWindowState;
        if (newWindowState == kExpanded) {
            // The new WindowState must already be stored, because CollapseOtherGroups reads it and
            // does nothing for a fixed group.
            CollapseOtherGroups(index);
        }
    }
    // Once an animated collapse has started this paints nothing; the repaint comes when the
    // animation ends.
    Refresh();
    return true;
}

}  // namespace controls
