// The side bar's groups and items.

#include "controls/sidebar/SideBarModel.h"

#include <algorithm>

namespace controls::sidebar {

// Keeps the groups in one vector and each group's items in a vector inside it, both addressed by
// zero-based index. Lookups check the indices first, and the other methods build on them,
// answering a bad index with null, -1, false or an empty string. Pointers handed out point into
// those vectors, so they must not be kept across an add or a delete. Two flags remember that open
// groups were added and steer the window state of later ones. Painting writes its measurements
// back into the same records, where FullTextShowed reads them.
std::string TabsToSpaces(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\t', ' ');
    return out;
}

bool SideBarModel::ValidItem(int index, int item) const {
    // The group test has to come first, because the item count is read from groups_[index].
    return ValidGroup(index) && item >= 0 && item < groups_[index].ItemCount();
}

SideBarItem* SideBarModel::Item(int index, int item) {
    return ValidItem(index, item) ? &groups_[index].Items[item] : nullptr;
}

const SideBarItem* SideBarModel::Item(int index, int item) const {
    return ValidItem(index, item) ? &groups_[index].Items[item] : nullptr;
}

std::int16_t SideBarModel::AddGroup(NewGroup g, bool openOneGroupOnly) {
    // The limit keeps every index and count within the 16-bit return type.
    if (groups_.size() >= kMaxCount) {
        return -1;
    }
    SideBarGroup group;
    if (g.kind == kSpecialGroup) {
        // Special groups are never forced shut.
        openSpecialAdded_ = openSpecialAdded_ || g.windowState == kExpanded;
    } else if (openOneGroupOnly && g.windowState == kExpanded) {
        // With the rule on, the first expanded normal group stays open and the second is stored
        // collapsed. An expanded special group added earlier has the same effect on normal ones.
        // Groups already in the list are not changed, and a fixed group is not affected.
        if (openSpecialAdded_ || openNormalAdded_) {
            g.windowState = kCollapsed;
        } else {
            openNormalAdded_ = true;
        }
    }
    // An unknown kind is stored as a normal group.
    group.Kind = g.kind == kSpecialGroup || g.kind == kDetailGroup ? g.kind : kNormalGroup;
    if (group.Kind == kDetailGroup) {
        group.DetailTitle = std::move(g.detailTitle);
        group.DetailCaption = std::move(g.detailCaption);
        group.DetailPicture = std::move(g.detailPicture);
    }
    group.BigIcon = std::move(g.bigIcon);
    group.ItemsBackground = std::move(g.itemsBackground);
    group.Title = std::move(g.title);
    group.ToolTipText = std::move(g.toolTipText);
    group.WindowState = g.windowState;
    groups_.push_back(std::move(group));
    return static_cast<std::int16_t>(groups_.size() - 1);
}

std::int16_t SideBarModel::AddItem(int index, NewItem n) {
    SideBarGroup* g = Group(index);
    if (!g) {
        return -1;
    }
    // Nothing is stored here, yet 0 is also the index of a first item, so a caller must know the
    // group's kind to read the result.
    if (g->Kind == kDetailGroup) {
        return 0;
    }
    if (g->Items.size() >= kMaxCount) {
        return -1;
    }
    SideBarItem item;
    item.Caption = std::move(n.caption);
    item.Tag = std::move(n.tag);
    item.IsHyperlink = n.isHyperlink;
    item.Active = n.active;
    // A tooltip passed for an item that is not a hyperlink is dropped here, though SetText can
    // still store one later.
    if (n.isHyperlink) {
        item.ToolTipText = std::move(n.toolTipText);
    }
    item.SmallIcon = std::move(n.smallIcon);
    g->Items.push_back(std::move(item));
    return static_cast<std::int16_t>(g->Items.size() - 1);
}

std::int16_t SideBarModel::DeleteGroup(int index) {
    if (!ValidGroup(index)) {
        return -1;
    }
    groups_.erase(groups_.begin() + index);
    // The result is the number of groups left, not an index. Groups behind the deleted one move
    // down by one, and the open-group flags stay as they were.
    return GroupCount();
}

std::int16_t SideBarModel::DeleteItem(int index, int item) {
    if (!ValidItem(index, item) || groups_[index].Kind == kDetailGroup) {
        return -1;
    }
    auto& items = groups_[index].Items;
    items.erase(items.begin() + item);
    return static_cast<std::int16_t>(items.size());
}

bool SideBarModel::ClearAllGroupItems(int index) {
    SideBarGroup* g = Group(index);
    if (!g || g->Kind == kDetailGroup) {
        return false;
    }
    g->Items.clear();
    return true;
}

void SideBarModel::ClearAllGroups() {
    groups_.clear();
    // With the flags reset, the next expanded group counts as the first again.
    openNormalAdded_ = openSpecialAdded_ = false;
}

std::string SideBarModel::GetItemCaption(int index, int item, bool stripTab) const {
    const SideBarItem* it = Item(index, item);
    if (!it) {
        return {};
    }
    // The stored caption keeps its TAB, which PaintItems needs to split it into two columns.
    return stripTab ? TabsToSpaces(it->Caption) : it->Caption;
}

std::int32_t SideBarModel::GetItemCount(int index) const {
    const SideBarGroup* g = Group(index);
    // -1 covers both a bad index and a detail group, so 0 means a group that can hold items but
    // has none.
    return !g || g->Kind == kDetailGroup ? -1 : g->ItemCount();
}

std::int32_t SideBarModel::GetWindowState(int index) const {
    const SideBarGroup* g = Group(index);
    return g ? g->WindowState : -1;
}

bool SideBarModel::FullTextShowed(int index, int item) const {
    // A negative item asks about the group's title. Both answers are false until the group or item
    // has been painted, since painting sets them.
    if (item < 0) {
        const SideBarGroup* g = Group(index);
        return g && g->TitleFits;
    }
    const SideBarItem* it = Item(index, item);
    return it && it->CaptionFits;
}

bool SideBarModel::SetText(SetCode code, int index, int item, std::string_view value) {
    SideBarGroup* g = Group(index);
    if (!g) {
        return false;
    }
    const bool detail = g->Kind == kDetailGroup;
    // Item codes fail for a detail group because the pointer stays null, while group codes ignore
    // the item index.
    SideBarItem* it = detail ? nullptr : Item(index, item);
    switch (code) {
        case SetCode::DetailCaption:
            // The comma expression assigns only if the left side holds, then yields true.
            return detail && (g->DetailCaption = value, true);
        case SetCode::DetailTitle:
            return detail && (g->DetailTitle = value, true);
        case SetCode::GroupTitle:
            g->Title = value;
            return true;
        case SetCode::ItemCaption:
            return it && (it->Caption = value, true);
        case SetCode::ItemTag:
            return it && (it->Tag = value, true);
        case SetCode::ToolTipText:
            // A negative item addresses the group's own tooltip, which detail groups accept too.
            if (item < 0) {
                g->ToolTipText = value;
                return true;
            }
            return it && (it->ToolTipText = value, true);
        default:
            return false;
    }
}

bool SideBarModel::SetPicture(SetCode code, int index, int item, const forms::Picture& value) {
    SideBarGroup* g = Group(index);
    if (!g) {
        return false;
    }
    const bool detail = g->Kind == kDetailGroup;
    switch (code) {
        case SetCode::DetailPicture:
            return detail && (g->DetailPicture = value, true);
        // The icon and the background picture are accepted for every kind of group, unlike the
        // detail picture and the item icon.
        case SetCode::GroupBigIcon:
            g->BigIcon = value;
            return true;
        case SetCode::ItemBackgroundPicture:
            g->ItemsBackground = value;
            return true;
        case SetCode::ItemSmallIcon: {
            SideBarItem* it = detail ? nullptr : Item(index, item);
            return it && (it->SmallIcon = value, true);
        }
        default:
            return false;
    }
}

bool SideBarModel::SetFlag(SetCode code, int index, int item, bool value) {
    const SideBarGroup* g = Group(index);
    SideBarItem* it = g && g->Kind != kDetailGroup ? Item(index, item) : nullptr;
    // The item is checked before the code, so an unknown code and a bad item both end in false.
    if (!it) {
        return false;
    }
    switch (code) {
        case SetCode::ItemActive:
            it->Active = value;
            return true;
        case SetCode::ItemHyperlink:
            it->IsHyperlink = value;
            return true;
        default:
            return false;
    }
}

}  // namespace controls::sidebar
