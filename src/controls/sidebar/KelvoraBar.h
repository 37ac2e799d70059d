#pragma once
// The side bar: a vertical stack of collapsible groups, each a header over a box of item rows or
// a detail pane, with hover looks, a sliding and fading expand/collapse animation, click sounds,
// its own scroll bar, and the events Collapse, Expand, GroupClick, ItemClick and the mouse's.
// The group boxes are places on the component's own surface, each with its own kept image.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/scrollbar/ThemedScrollBar.h"
#include "controls/sidebar/SideBarBox.h"
#include "controls/sidebar/SideBarModel.h"
#include "controls/sidebar/SideBarPaint.h"
#include "controls/sidebar/SideBarProperties.h"
#include "controls/sidebar/SideBarTheme.h"
#include "controls/sidebar/SideBarToolTip.h"
#include "forms/UserControl.h"
#include "services/MessageHook.h"

namespace controls {

class KelvoraBar : public forms::UserControl, private services::SubclassOwner {
   public:
    static constexpr UINT_PTR kAnimationTimer = 1;  // 20 ms, on the component's window
    static constexpr UINT kAnimationMs = 20;

    KelvoraBar();
    ~KelvoraBar() override;

    std::string_view TypeName() const override { return "KelvoraBar"; }
    // Mouse only: not a stop of the form's tab route.
    bool CanGetFocus() const override { return false; }
    static void Register();

    // Events, raised synchronously.
    std::function<void(std::int16_t index)> onCollapse;
    std::function<void(std::int16_t index)> onExpand;
    std::function<void(std::int16_t index, std::int32_t windowState)> onGroupClick;
    std::function<void(std::int16_t index, std::int16_t item)> onItemClick;
    using MouseHandler =
        std::function<void(std::int16_t button, std::int16_t shift, float x, float y)>;
    MouseHandler onMouseDown;
    MouseHandler onMouseMove;
    MouseHandler onMouseUp;

    // Groups and items.
    std::int16_t AddNormalGroup(std::string_view title, std::string_view toolTipText = {},
                                std::int32_t windowState = 0, const forms::Picture& bigIcon = {},
                                const forms::Picture& itemsBackground = {});
    std::int16_t AddSpecialGroup(std::string_view title, std::string_view toolTipText = {},
                                 std::int32_t windowState = 0, const forms::Picture& bigIcon = {},
                                 const forms::Picture& itemsBackground = {});
    std::int16_t AddDetailGroup(std::string_view title, std::string_view detailTitle,
                                std::string_view detailCaption, std::string_view toolTipText = {},
                                const forms::Picture& detailPicture = {},
                                std::int32_t windowState = 0, const forms::Picture& bigIcon = {},
                                const forms::Picture& itemsBackground = {});
    // -1 (nothing added) for a group that does not exist; 0 for a detail group.
    std::int16_t AddItem(std::int16_t index, std::string_view caption, std::string_view tag = {},
                         std::string_view toolTipText = {}, bool isHyperlink = true,
                         const forms::Picture& smallIcon = {}, bool active = false);
    std::int16_t DeleteGroup(std::int16_t index);
    std::int16_t DeleteItem(std::int16_t index, std::int16_t item);
    void ClearAllGroupItems(std::int16_t index);
    void ClearAllGroups();
    std::int16_t GetGroupCount() const { return model_.GroupCount(); }

    std::string GetGroupTitle(std::int16_t index) const;
    std::string GetDetailCaption(std::int16_t index) const;
    forms::Picture GetGroupIcon(std::int16_t index) const;
    std::int32_t GetWindowState(std::int16_t index) const { return model_.GetWindowState(index); }
    std::int32_t GetItemCount(std::int16_t index) const { return model_.GetItemCount(index); }
    std::string GetItemCaption(std::int16_t index, std::int16_t item, bool stripTab = false) const {
        return model_.GetItemCaption(index, item, stripTab);
    }
    std::string GetItemTag(std::int16_t index, std::int16_t item) const;
    bool GetItemActive(std::int16_t index, std::int16_t item) const;
    bool GetItemHyperlink(std::int16_t index, std::int16_t item) const;
    forms::Picture GetItemIcon(std::int16_t index, std::int16_t item) const;
    bool FullTextShowed(std::int16_t index, std::int16_t item = -1) const {
        return model_.FullTextShowed(index, item);
    }

    bool SetDetailCaption(std::int16_t index, std::string_view newCaption);
    bool SetDetailPicture(std::int16_t index, const forms::Picture& newPicture = {});
    bool SetDetailTitle(std::int16_t index, std::string_view newTitle);
    bool SetGroupBigIcon(std::int16_t index, const forms::Picture& newIcon = {});
    bool SetGroupTitle(std::int16_t index, std::string_view newTitle = {});
    bool SetItemActive(std::int16_t index, std::int16_t item, bool newActive = false);
    bool SetItemCaption(std::int16_t index, std::int16_t item, std::string_view newCaption = {});
    bool SetItemBackgroundPicture(std::int16_t index, const forms::Picture& newPicture = {});
    bool SetItemHyperlink(std::int16_t index, std::int16_t item, bool newHypelink = false);
    bool SetItemSmallIcon(std::int16_t index, std::int16_t item, const forms::Picture& icon = {});
    bool SetItemTag(std::int16_t index, std::int16_t item, std::string_view newTag = {});
    bool SetToolTipText(std::int16_t index, std::int16_t item = -1,
                        std::string_view toolTipText = {});
    bool SetWindowState(std::int16_t index, std::int32_t newWindowState = 0);

    // Repaints the whole bar; nothing while Locked or while an animation runs.
    void Refresh();

    // Properties.
    const sidebar::SideBarProperties& Properties() const { return p_; }
    std::int32_t Animation() const { return p_.Animation; }
    void SetAnimation(std::int32_t v);
    forms::Font& Font() { return font_; }
    // Sizes below 8 or above 10 points are clamped, in the given font object too.
    void SetFont(forms::Font v);
    bool Locked() const { return p_.Locked; }
    void SetLocked(bool v);
    // Every colour property by name ("BackColor", "NormalItemForeColor", ...); false for a
    // name that is not one.
    bool SetColor(std::string_view name, forms::Color v);
    std::optional<forms::Color> GetColor(std::string_view name) const;
    void SetNormalItemForeColor(forms::Color v) { SetColor("NormalItemForeColor", v); }
    void SetBackColor(forms::Color v) { SetColor("BackColor", v); }
    // The six header-button pictures by name ("NormalButtonPictureUp", ...).
    bool SetButtonPicture(std::string_view name, const forms::Picture& v);
    void SetGradientSwap(bool v);
    void SetHeaderHeight(std::int32_t v);
    void SetOpenOneGroupOnly(bool v);
    void SetShowBorder(bool v);
    void SetSoundGroupClicked(bool v);
    void SetSoundItemClicked(bool v);
    void SetUseAlphaBlend(bool v);
    void SetUseWindowTheme(bool v);

    // Seams: the theme and the sound player (the system's unless a test sets them), and real
    // window timers for the animation (tests turn them off and send WM_TIMER themselves).
    void SetTheme(sidebar::SideBarTheme* theme);
    void SetSoundPlayer(sidebar::ClickSoundPlayer* player);
    void UseWindowTimers(bool on);

    // Inspection, for tests and hosts.
    const sidebar::SideBarModel& Model() const { return model_; }
    const sidebar::SideBarBox& HeaderBox(int index) const { return pairs_.at(index).header; }
    const sidebar::SideBarBox& ItemsBox(int index) const { return pairs_.at(index).items; }
    ThemedScrollBar& ScrollBar() { return *scroll_; }
    // The tooltip text shown for the box under the pointer.
    const std::string& ShownToolTip() const { return toolTip_.Text(); }
    bool AnimationRunning() const { return animationRunning_; }
    std::int16_t AnimatedGroup() const { return animatedGroup_; }
    int FadeAlpha() const { return fadeAlpha_; }
    int ScaleWidth() const;
    int ScaleHeight() const;

   protected:
    void InitProperties() override;
    void ReadProperties(const forms::PropertyBag& bag) override;
    void WriteProperties(forms::PropertyBag& bag) const override;
    void OnResize() override;
    void OnShow() override { Refresh(); }
    void OnMouseDown(const forms::MouseEvent& e) override;
    void OnMouseMove(const forms::MouseEvent& e) override;
    void OnMouseUp(const forms::MouseEvent& e) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

   private:
    struct GroupBoxes {
        sidebar::SideBarBox header;
        sidebar::SideBarBox items;
        forms::Font font;  // the component's font when the group was added
    };
    struct BoxRef {
        int group = -1;
        bool items = false;
    };

    void HandleSubclassedMessage(bool bBefore, bool& bHandled, LRESULT& lReturn, HWND lng_hWnd,
                                 UINT uMsg, WPARAM wParam, LPARAM lParam,
                                 LONG_PTR& lUserParam) override;
    void MakeChildren();
    void StartRunTime();
    std::int16_t AddGroupCore(sidebar::NewGroup g);
    void SyncPairs();
    bool Stored(bool ok, bool repaint = true);
    void Changed(std::string_view name, bool repaint);

    // Layout and painting (KelvoraBarLayout.cpp).
    sidebar::PaintContext Context(int group = -1);
    int AreaRight() const;
    int LayoutGroups();
    void PlaceScrollBar(int contentHeight);
    int DrawGroupHeader(int index, int y);
    int DrawGroupItems(int index, int y);
    int DrawDetailGroup(int index, int y);
    void RepositionGroups();
    void Compose();
    void DrawDesignCaption();
    void EnforceAlignment();

    // Input and animation (KelvoraBarInput.cpp).
    BoxRef HitBox(POINT pt) const;
    sidebar::SideBarBox& Box(const BoxRef& b) {
        return b.items ? pairs_[b.group].items : pairs_[b.group].header;
    }
    void BoxMouse(UINT kind, const BoxRef& b, const forms::MouseEvent& e);
    void UpdateHeaderState(int index, int button, int x, int y, bool moveOnly);
    void HeaderRelease(int index, int button, int shift, int x, int y);
    void ResetHeaderHover();
    void UpdateItemsHover(int index, int x, int y, bool moveOnly);
    void ItemRelease(int index, int button, int shift, int x, int y);
    void RedrawHeader(int index);
    void RedrawItems(int index);
    void CollapseOtherGroups(int index);
    void BeginCollapse(int index);
    void BeginExpand(int index);
    void SetAnimationRunning(bool running);
    void OnAnimationTick();
    void AnimationTick();
    void AnimateStep(int delta);
    void BlendItemsBox();
    // The surface's own leave: the first group's header back to normal and its state event.
    void MouseLeft();
    // The window's leave notice: no item or header stays hot.
    void PointerLeft();
    // Items of every group but `except` back from their hover look.
    void ClearItemsHover(int except);
    // Asks for one mouse-leave notification of the component's window, or withdraws it.
    void TrackMouseLeave(bool cancel = false);
    void RaiseStateEvent(int index);
    void ShowToolTipAt(POINT pt);
    // Scrolls by a wheel turn and moves the hover to what comes under the pointer.
    void OnMouseWheel(int delta);
    // Raises an event; false when its handler destroyed the control.
    template <class F, class... A>
    bool Raise(const F& event, A... args) {
        const std::shared_ptr<bool> alive = alive_;
        RaiseEvent(event, args...);
        return *alive;
    }

    sidebar::SideBarModel model_;
    sidebar::SideBarProperties p_;
    forms::Font font_;
    std::vector<GroupBoxes> pairs_;
    sidebar::SideBarBox background_;
    sidebar::SideBarBox snapshot_;
    sidebar::SideBarBox buttonMask_;
    std::unique_ptr<ThemedScrollBar> scroll_;
    sidebar::SideBarTheme* theme_;
    sidebar::ClickSoundPlayer* sounds_;
    sidebar::SideBarToolTip toolTip_;
    services::cMessageHook hook_;
    bool themeDrawn_ = false;
    bool alignForced_ = false;
    bool animationRunning_ = false;
    bool windowTimers_ = true;
    bool leaveTracking_ = false;  // a leave of the surface not yet counted
    bool pointerTracked_ = false;  // the window's leave notice is asked for
    bool trackUser32_ = true;
    bool onSurface_ = false;
    bool inTick_ = false;
    BoxRef captured_;
    std::int16_t animatedGroup_ = -1;
    std::int16_t lastHoverGroup_ = 0;
    int fadeAlpha_ = 0;
    int fadeStep_ = 0;
    int fullItemsHeight_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace controls
