#pragma once
// The side bar's groups and items: a list of groups from the top, each a header over a box of
// item rows (normal and special groups) or a detail pane (detail groups). No window here.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Picture.h"

namespace controls::sidebar {

enum GroupKind : std::int32_t { kNormalGroup = 1, kSpecialGroup = 2, kDetailGroup = 3 };
enum WindowStateValue : std::int32_t { kExpanded = 0, kCollapsed = 1, kFixed = 2 };
enum HeaderLook : std::int32_t { kHeaderNormal = 1, kHeaderHot = 2, kHeaderPressed = 3 };

struct SideBarItem {
    std::int32_t State = 1;  // 1 normal, 2 hot
    RECT HitRect{};
    std::string Caption;
    bool CaptionFits = false;
    std::string Tag;
    std::string ToolTipText;
    bool IsHyperlink = true;
    bool Active = false;
    forms::Picture SmallIcon;
};

struct SideBarGroup {
    std::int32_t Kind = kNormalGroup;
    std::int32_t HeaderState = kHeaderNormal;
    forms::Picture BigIcon;
    std::string Title;
    bool TitleFits = false;
    std::string ToolTipText;
    std::vector<SideBarItem> Items;
    forms::Picture ItemsBackground;
    forms::Picture DetailPicture;
    std::string DetailTitle;
    std::string DetailCaption;
    std::int32_t WindowState = kExpanded;

    std::int16_t ItemCount() const { return static_cast<std::int16_t>(Items.size()); }
};

struct NewGroup {
    std::int32_t kind = kNormalGroup;
    std::string title{};
    std::string toolTipText{};
    std::int32_t windowState = kExpanded;
    forms::Picture bigIcon{};
    forms::Picture itemsBackground{};
    std::string detailTitle{};
    std::string detailCaption{};
    forms::Picture detailPicture{};
};

struct NewItem {
    std::string caption{};
    std::string tag{};
    std::string toolTipText{};
    bool isHyperlink = true;
    forms::Picture smallIcon{};
    bool active = false;
};

// Codes of the one setter every Set... method goes through.
enum class SetCode {
    DetailCaption = 0,
    DetailPicture,
    DetailTitle,
    GroupBigIcon,
    GroupTitle,
    ItemActive,
    ItemCaption,
    ItemBackgroundPicture,
    ItemHyperlink,
    ItemSmallIcon,
    ItemTag,
    ToolTipText,
    WindowState
};

class SideBarModel {
   public:
    // Counts stay below the 16-bit limit; an add beyond it is refused with -1.
    static constexpr std::size_t kMaxCount = 32766;

    std::int16_t GroupCount() const { return static_cast<std::int16_t>(groups_.size()); }
    bool ValidGroup(int index) const { return index >= 0 && index < GroupCount(); }
    bool ValidItem(int index, int item) const;
    SideBarGroup* Group(int index) { return ValidGroup(index) ? &groups_[index] : nullptr; }
    const SideBarGroup* Group(int index) const {
        return ValidGroup(index) ? &groups_[index] : nullptr;
    }
    SideBarItem* Item(int index, int item);
    const SideBarItem* Item(int index, int item) const;
    std::vector<SideBarGroup>& Groups() { return groups_; }

    // The one-open-group rule is applied to the new group's window state.
    std::int16_t AddGroup(NewGroup g, bool openOneGroupOnly);
    // -1 for a bad group index (nothing added); 0 for a detail group.
    std::int16_t AddItem(int index, NewItem item);
    std::int16_t DeleteGroup(int index);
    std::int16_t DeleteItem(int index, int item);
    bool ClearAllGroupItems(int index);
    void ClearAllGroups();

    std::string GetItemCaption(int index, int item, bool stripTab) const;
    std::int32_t GetItemCount(int index) const;
    std::int32_t GetWindowState(int index) const;
    bool FullTextShowed(int index, int item) const;

    // Stores one value (not the window state, which the control handles); false when the
    // indices or the group kind refuse it.
    bool SetText(SetCode code, int index, int item, std::string_view value);
    bool SetPicture(SetCode code, int index, int item, const forms::Picture& value);
    bool SetFlag(SetCode code, int index, int item, bool value);

    bool OpenNormalGroupAdded() const { return openNormalAdded_; }
    bool OpenSpecialGroupAdded() const { return openSpecialAdded_; }

   private:
    std::vector<SideBarGroup> groups_;
    bool openNormalAdded_ = false;
    bool openSpecialAdded_ = false;
};

// Every TAB becomes one space.
std::string TabsToSpaces(std::string_view text);

}  // namespace controls::sidebar
