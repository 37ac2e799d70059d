// The side bar's life cycle, stored properties, property setters and its groups and items.

#include "controls/sidebar/KelvoraBar.h"

#include <algorithm>

#include "forms/ControlTypes.h"
#include "forms/DoEvents.h"

namespace controls {

using namespace sidebar;

KelvoraBar::KelvoraBar()
    : theme_(&SystemSideBarTheme()), sounds_(&SystemClickSoundPlayer()), hook_("KelvoraBar", this) {
    Surface().SetAutoRedraw(true);
    pairs_.resize(1);
    DrawButtonMask(buttonMask_);
}

KelvoraBar::~KelvoraBar() {
    *alive_ = false;
    hook_.EndAllSubclassing();
    if (Hwnd()) {
        KillTimer(Hwnd(), kAnimationTimer);
    }
}

void KelvoraBar::Register() {
    ThemedScrollBar::Register();
    forms::RegisterControlType("KelvoraBar", [] { return std::make_unique<KelvoraBar>(); });
}

void KelvoraBar::SetTheme(SideBarTheme* theme) {
    theme_ = theme ? theme : &SystemSideBarTheme();
    Refresh();
}

void KelvoraBar::SetSoundPlayer(ClickSoundPlayer* player) {
    sounds_ = player ? player : &SystemClickSoundPlayer();
}

void KelvoraBar::MakeChildren() {
    if (scroll_) {
        return;
    }
    scroll_ = std::make_unique<ThemedScrollBar>();
    scroll_->SetUserMode(UserMode());
    scroll_->SetVisible(false);
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    scroll_->SetPixelBounds(RECT{ScaleWidth(), 0, ScaleWidth() + w, std::max(ScaleHeight(), 1)});
    scroll_->Place(ChildPlace());
    auto restack = [this] { RepositionGroups(); };
    scroll_->onChange = restack;
    scroll_->onScroll = restack;
}

void KelvoraBar::InitProperties() {
    MakeChildren();
    font_ = Control::Font().Clone();
    SetFont(font_);
    if (UserMode()) {
        StartRunTime();
    }
}

void KelvoraBar::ReadProperties(const forms::PropertyBag& bag) {
    MakeChildren();
    p_ = ReadSideBarProperties(bag);
    const bool readLocked = p_.Locked;
    p_.Locked = true;  // no painting until every value is in
    SetFont(bag.ReadFont("Font", Control::Font()));
    p_.Locked = readLocked;
    animatedGroup_ = -1;
    Refresh();
    if (UserMode()) {
        EnforceAlignment();
        StartRunTime();
    }
}

void KelvoraBar::WriteProperties(forms::PropertyBag& bag) const {
    WriteSideBarProperties(bag, p_, font_);
}

void KelvoraBar::StartRunTime() {
    toolTip_.Create(Hwnd());
    trackUser32_ = services::cMessageHook::IsApiExported("TrackMouseEvent", "User32");
    if (hook_.IsStarted() || !hook_.sc_Subclass(Hwnd(), 0)) {
        return;
    }
    for (const LONG m : {WM_MOUSELEAVE, WM_CTLCOLORSCROLLBAR, WM_SYSCOLORCHANGE, WM_THEMECHANGED}) {
        hook_.AddSubclassMessage(Hwnd(), m, services::MSG_AFTER);
    }
}

void KelvoraBar::HandleSubclassedMessage(bool, bool&, LRESULT&, HWND lng_hWnd, UINT uMsg, WPARAM,
                                         LPARAM, LONG_PTR&) {
    if (lng_hWnd != Hwnd()) {
        return;
    }
    switch (uMsg) {
        case WM_MOUSELEAVE: return MouseLeft();
        case WM_SYSCOLORCHANGE:
        case WM_THEMECHANGED: return Refresh();
        default: return;
    }
}

LRESULT KelvoraBar::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && wp == kAnimationTimer) {
        OnAnimationTick();
        return 0;
    }
    if (msg == WM_SETCURSOR && LOWORD(lp) == HTCLIENT) {
        POINT pt{};
        GetCursorPos(&pt);
        ScreenToClient(Hwnd(), &pt);
        const BoxRef b = HitBox(pt);
        if (b.group >= 0 && Box(b).pointer == kHandPointer) {
            SetCursor(LoadCursorA(nullptr, IDC_HAND));
            return TRUE;
        }
    }
    return UserControl::OnMessage(msg, wp, lp);
}

int KelvoraBar::ScaleWidth() const {
    RECT r{};
    if (Hwnd()) {
        GetClientRect(Hwnd(), &r);
    }
    return r.right;
}

int KelvoraBar::ScaleHeight() const {
    RECT r{};
    if (Hwnd()) {
        GetClientRect(Hwnd(), &r);
    }
    return r.bottom;
}

// ---- Properties ----

void KelvoraBar::Changed(std::string_view name, bool repaint) {
    PropertyChanged(name);
    if (repaint) {
        Refresh();
    }
}

void KelvoraBar::SetAnimation(std::int32_t v) {
    p_.Animation = v;
    Changed("Animation", false);
}

void KelvoraBar::SetFont(forms::Font v) {
    const double size = v.Description().size;
    if (size < kMinFontSize || size > kMaxFontSize) {
        v.SetSize(std::clamp(size, kMinFontSize, kMaxFontSize));
    }
    font_.Set(v.Description());
    Surface().SetFont(font_);
    Changed("Font", true);
}

void KelvoraBar::SetLocked(bool v) {
    if (v == p_.Locked) {
        return;
    }
    p_.Locked = v;
    Changed("Locked", !v);
}

bool KelvoraBar::SetColor(std::string_view name, forms::Color v) {
    forms::Color* field = ColorField(p_, name);
    if (!field) {
        return false;
    }
    *field = v;
    // The border draws itself: no repaint of the groups for it.
    const bool border = ColorField(p_, "BorderColor") == field;
    PropertyChanged(name);
    if (border) {
        Compose();
    } else {
        Refresh();
    }
    return true;
}

std::optional<forms::Color> KelvoraBar::GetColor(std::string_view name) const {
    SideBarProperties copy = p_;
    const forms::Color* field = ColorField(copy, name);
    return field ? std::optional<forms::Color>(*field) : std::nullopt;
}

bool KelvoraBar::SetButtonPicture(std::string_view name, const forms::Picture& v) {
    const int slot = ButtonPictureSlot(name);
    if (slot < 0) {
        return false;
    }
    p_.ButtonPictures[slot] = v;
    Changed(ButtonPictureName(slot), true);
    return true;
}

void KelvoraBar::SetGradientSwap(bool v) {
    p_.GradientSwap = v;
    Changed("GradientSwap", true);
}

void KelvoraBar::SetHeaderHeight(std::int32_t v) {
    p_.HeaderHeight = v;
    Changed("HeaderHeight", true);
}

void KelvoraBar::SetOpenOneGroupOnly(bool v) {
    p_.OpenOneGroupOnly = v;
    Changed("OpenOneGroupOnly", true);
}

void KelvoraBar::SetShowBorder(bool v) {
    p_.ShowBorder = v;
    Compose();
}

void KelvoraBar::SetSoundGroupClicked(bool v) {
    p_.SoundGroupClicked = v;
    Changed("SoundGroupClicked", false);
}

void KelvoraBar::SetSoundItemClicked(bool v) {
    p_.SoundItemClicked = v;
    Changed("SoundItemClicked", false);
}

void KelvoraBar::SetUseAlphaBlend(bool v) {
    p_.UseAlphaBlend = v;
    Changed("UseAlphaBlend", false);
}

void KelvoraBar::SetUseWindowTheme(bool v) {
    p_.UseWindowTheme = v;
    Changed("UseWindowTheme", true);
}

// ---- Groups and items ----

void KelvoraBar::SyncPairs() {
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
        SyncPairs();
        Refresh();
    }
    return index;
}

std::int16_t KelvoraBar::AddNormalGroup(std::string_view title, std::string_view toolTipText,
                                        std::int32_t windowState, const forms::Picture& bigIcon,
                                        const forms::Picture& itemsBackground) {
    return AddGroupCore({.kind = kNormalGroup, .title = std::string(title),
                         .toolTipText = std::string(toolTipText), .windowState = windowState,
                         .bigIcon = bigIcon, .itemsBackground = itemsBackground});
}

std::int16_t KelvoraBar::AddSpecialGroup(std::string_view title, std::string_view toolTipText,
                                         std::int32_t windowState, const forms::Picture& bigIcon,
                                         const forms::Picture& itemsBackground) {
    return AddGroupCore({.kind = kSpecialGroup, .title = std::string(title),
                         .toolTipText = std::string(toolTipText), .windowState = windowState,
                         .bigIcon = bigIcon, .itemsBackground = itemsBackground});
}

std::int16_t KelvoraBar::AddDetailGroup(std::string_view title, std::string_view detailTitle,
                                        std::string_view detailCaption,
                                        std::string_view toolTipText,
                                        const forms::Picture& detailPicture,
                                        std::int32_t windowState, const forms::Picture& bigIcon,
                                        const forms::Picture& itemsBackground) {
    return AddGroupCore({.kind = kDetailGroup, .title = std::string(title),
                         .toolTipText = std::string(toolTipText), .windowState = windowState,
                         .bigIcon = bigIcon, .itemsBackground = itemsBackground,
                         .detailTitle = std::string(detailTitle),
                         .detailCaption = std::string(detailCaption),
                         .detailPicture = detailPicture});
}

std::int16_t KelvoraBar::AddItem(std::int16_t index, std::string_view caption,
                                 std::string_view tag, std::string_view toolTipText,
                                 bool isHyperlink, const forms::Picture& smallIcon, bool active) {
    const SideBarGroup* g = model_.Group(index);
    const bool detail = g && g->Kind == kDetailGroup;
    const std::int16_t item = model_.AddItem(
        index, {.caption = std::string(caption), .tag = std::string(tag),
                .toolTipText = std::string(toolTipText), .isHyperlink = isHyperlink,
                .smallIcon = smallIcon, .active = active});
    if (item >= 0 && !detail) {
        Refresh();
    }
    return item;
}

std::int16_t KelvoraBar::DeleteGroup(std::int16_t index) {
    const std::int16_t count = model_.DeleteGroup(index);
    if (count >= 0) {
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
    animatedGroup_ = -1;
    lastHoverGroup_ = 0;
    SyncPairs();
    Refresh();
}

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

bool KelvoraBar::Stored(bool ok, bool repaint) {
    if (ok && repaint) {
        Refresh();
    }
    return ok;
}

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

bool KelvoraBar::SetItemSmallIcon(std::int16_t index, std::int16_t item,
                                  const forms::Picture& v) {
    return Stored(model_.SetPicture(SetCode::ItemSmallIcon, index, item, v));
}

bool KelvoraBar::SetItemTag(std::int16_t index, std::int16_t item, std::string_view v) {
    return Stored(model_.SetText(SetCode::ItemTag, index, item, v));
}

bool KelvoraBar::SetToolTipText(std::int16_t index, std::int16_t item, std::string_view v) {
    return Stored(model_.SetText(SetCode::ToolTipText, index, item, v), false);
}

bool KelvoraBar::SetWindowState(std::int16_t index, std::int32_t newWindowState) {
    if (newWindowState < kExpanded || newWindowState > kFixed) {
        return false;
    }
    const std::shared_ptr<bool> alive = alive_;
    while (animationRunning_) {
        // The running animation finishes first; its ticks come through the message loop.
        if (windowTimers_) {
            forms::PumpPendingMessages();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kAnimationMs, QS_ALLINPUT);
        } else {
            OnAnimationTick();
        }
        if (!*alive) {
            return false;
        }
    }
    SideBarGroup* g = model_.Group(index);
    if (!g) {
        return false;
    }
    animatedGroup_ = index;
    if (newWindowState == kCollapsed) {
        g->HeaderState = kHeaderHot;
        g->WindowState = kCollapsed;
        BeginCollapse(index);
    } else {
        g->HeaderState = kHeaderNormal;
        g->WindowState = newWindowState;
        if (newWindowState == kExpanded) {
            CollapseOtherGroups(index);
        }
    }
    Refresh();
    return true;
}

}  // namespace controls
