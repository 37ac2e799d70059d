// The tab strip's tabs: adding and removing them, their layout, hover look, selection, close
// pictures and the all-tabs menu.

#include <algorithm>
#include <optional>
#include <vector>

#include "controls/tabstrip/AllTabsMenu.h"
#include "controls/tabstrip/TabLayout.h"
#include "controls/tabstrip/TabSkin.h"
#include "controls/tabstrip/ZelkTab.h"
#include "forms/Screen.h"

namespace controls {

using tabstrip::Skin;

namespace {

// Moves a part only when its pixels change: every move repaints its old and new place, and a
// layout touches every tab.
void MoveIfChanged(forms::Item& item, int left, int top, std::optional<int> width = {},
                   std::optional<int> height = {}) {
    // Compared in pixels because several twips share one pixel: at 96 dpi a pixel is 15 twips. A
    // width or height left out stands for the current one, so that only the position can differ.
    const RECT now = item.PixelBounds();
    const int x = forms::TwipsToPixelsX(left);
    const int y = forms::TwipsToPixelsY(top);
    const int w = width ? forms::TwipsToPixelsX(*width) : now.right - now.left;
    const int h = height ? forms::TwipsToPixelsY(*height) : now.bottom - now.top;
    if (now.left != x || now.top != y || now.right - now.left != w || now.bottom - now.top != h) {
        item.Move(left, top, width, height);
    }
}

}  // namespace

// Uses find, not the index operator, which would add an empty tab with null parts for an unknown
// number. The pointer stays valid while other tabs come and go, until this tab is erased.
ZelkTab::Tab* ZelkTab::Find(int n) {
    const auto it = tabs_.find(n);
    return it == tabs_.end() ? nullptr : &it->second;
}

const ZelkTab::Tab* ZelkTab::Find(int n) const {
    const auto it = tabs_.find(n);
    return it == tabs_.end() ? nullptr : &it->second;
}

// The map is sorted, so its last key is the highest number in use, not the count: tabs 1 and 3
// give 3.
std::int16_t ZelkTab::TabUBound() const {
    return tabs_.empty() ? 0 : static_cast<std::int16_t>(tabs_.rbegin()->first);
}

forms::Image* ZelkTab::TabPart(std::int16_t Index, Part part) {
    Tab* t = Find(Index);
    if (!t) {
        return nullptr;
    }
    switch (part) {
        case Part::LeftEdge:
            return t->leftEdge.get();
        case Part::Middle:
            return t->middle.get();
        case Part::RightEdge:
            return t->rightEdge.get();
        case Part::Close:
            return t->close.get();
    }
    return nullptr;
}

forms::Label* ZelkTab::TabLabel(std::int16_t Index) {
    Tab* t = Find(Index);
    return t ? t->caption.get() : nullptr;
}

// The new number is one past the highest, so gaps are not refilled: with tabs 1 and 3 the next is
// 4. Once the highest tab is removed, its number is given out again.
std::int16_t ZelkTab::AddTab(std::string_view Caption) {
    Initialize();
    const int n = TabUBound() + 1;
    if (n > INT16_MAX) {
        return 0;  // tab numbers are 16-bit
    }
    // Each part is raised as it is made, so the order of creation is the stacking order: edges and
    // middle, then the close picture, then the caption on top.
    const auto image = [this](const forms::Picture& picture, bool stretch, bool visible) {
        auto i = std::make_unique<forms::Image>();
        i->SetPicture(picture);
        i->SetStretch(stretch);
        i->SetVisible(visible);
        i->Place(ChildPlace());
        i->ZOrder();
        return i;
    };
    Tab& tab = tabs_[n];
    tab.leftEdge = image(Skin().leftEdge, false, true);
    tab.middle = image(Skin().middle, true, true);
    tab.rightEdge = image(Skin().rightEdge, false, true);
    tab.close = image(Skin().hoverClose, true, closeButton_);
    // The only place the close picture gets its size; LayoutTabs measures it and later changes
    // just its position.
    tab.close->Move(0, 0, 210, 210);
    for (auto* part : {tab.leftEdge.get(), tab.middle.get(), tab.rightEdge.get()}) {
        part->SetIdentity("i", n);
    }
    tab.caption = std::make_unique<forms::Label>();
    forms::FontDescription font;
    font.name = fontName_;
    tab.caption->SetFont(forms::Font(font));  // each caption its own font: bold differs
    tab.caption->SetAutoSize(true);
    tab.caption->SetBackStyle(0);
    tab.caption->SetIdentity("l1", n);
    tab.caption->Place(ChildPlace());
    tab.caption->ZOrder();
    WireTab(n, tab);
    ShowTabNormal(n);
    tab.caption->SetCaption(Caption.empty() ? "Tab " + std::to_string(n) : std::string(Caption));
    LayoutTabs();
    return static_cast<std::int16_t>(n);
}

void ZelkTab::AddTabs(const std::vector<std::string>& Caption) {
    for (const std::string& c : Caption) {
        AddTab(c);
    }
}

// The other tabs keep their numbers. Because the selection stays too, a tab added later under the
// removed active number shows as selected at once. An unknown number erases nothing but still runs
// the layout.
void ZelkTab::RemoveTab(std::int16_t Index) {
    // The parts go with the tab; the selection and hover numbers stay as they were.
    if (Index != 0) {
        tabs_.erase(Index);
    }
    LayoutTabs();
}

void ZelkTab::RemoveAllTabs() {
    // The counter is an int, since a 16-bit one could not get past an upper number of 32767. Gaps
    // are harmless, as RemoveTab accepts missing numbers.
    const int upper = TabUBound();
    for (int n = 1; n <= upper; ++n) {
        RemoveTab(static_cast<std::int16_t>(n));
    }
}

// The handlers capture the number and look the tab up when they run, so they hold no pointer into
// the map. The close picture gets a click handler of its own and therefore does not select the
// tab.
void ZelkTab::WireTab(int n, Tab& tab) {
    for (forms::Graphic* part : std::initializer_list<forms::Graphic*>{
             tab.leftEdge.get(), tab.middle.get(), tab.rightEdge.get(), tab.caption.get()}) {
        part->onMouseMove = [this, n](const forms::MouseEvent&) { Hovered(n); };
        part->onClick = [this, n] { Select(n); };
        part->onDblClick = [this, n] { Raise(onDblClick, n); };
        part->onMouseDown = [this, n](const forms::MouseEvent& e) {
            if (e.button == 2) {
                Raise(onRightClick, n);
            }
        };
    }
    tab.close->onClick = [this, n] { CloseClicked(n); };
}

// The common end of most changes: it fixes the row height, moves the frame, brings each caption to
// its selected or normal look, measures, and then places the parts. Before Initialize it does
// nothing.
void ZelkTab::LayoutTabs() {
    if (!initialized_) {
        return;
    }
    th_ = tabstrip::RowHeight(th_);
    const tabstrip::TwipsBox page = tabstrip::PageBox(th_, Width(), Height());
    box_.Move(page.left, page.top, page.width, page.height);
    // The frame is raised before the selected tab's parts, so that tab lies over the frame and the
    // other tabs under it.
    box_.ZOrder();
    std::vector<tabstrip::TabMeasure> measures;
    for (auto& [n, tab] : tabs_) {
        const bool selected = n == activeTab_;
        // Must come before the measuring below, since bold changes the width of the auto-sized
        // label and with it the places of the tabs.
        if (tab.caption->Font().Description().bold != selected) {
            tab.caption->Font().SetBold(selected);
            tab.caption->SetCaption(tab.caption->Caption());  // fits the label to the new look
        }
        const forms::Color color = selected ? activeForeColor_ : blurForeColor_;
        // A new tab has no captionColor yet, so its first layout sets the colour even if it is 0.
        if (!tab.captionColor || *tab.captionColor != color) {
            tab.caption->SetForeColor(color);
            tab.captionColor = color;
        }
        measures.push_back({n, tab.caption->Width(), tab.caption->Height(), tab.close->Width(),
                            tab.close->Height()});
    }
    for (const tabstrip::TabPlacement& p :
         tabstrip::PlaceTabs(measures, th_, activeTab_, closeButton_)) {
        // The number has to be one of those measured above; any other would create a tab with null
        // parts here, and the next lines dereference them.
        Tab& tab = tabs_[p.number];
        const auto place = [](forms::Item& item, const tabstrip::TwipsBox& b) {
            MoveIfChanged(item, b.left, b.top, b.width, b.height);
        };
        place(*tab.leftEdge, p.leftEdge);
        MoveIfChanged(*tab.caption, p.captionLeft, p.captionTop);
        place(*tab.middle, p.middle);
        place(*tab.rightEdge, p.rightEdge);
        // The selected tab comes to the front; the others keep their caption and close picture
        // over their middle since they were added, and raising those again would only repaint.
        if (p.selected) {
            // Raised from back to front: the caption must follow the middle that it lies on. The
            // close picture comes last, below.
            tab.leftEdge->ZOrder();
            tab.middle->ZOrder();
            tab.caption->ZOrder();
            tab.rightEdge->ZOrder();
        }
        if (tab.close->Visible() != closeButton_) {
            tab.close->SetVisible(closeButton_);
        }
        if (closeButton_) {
            MoveIfChanged(*tab.close, p.close.left, p.close.top);
            if (p.selected) {
                tab.close->ZOrder();
            }
        }
    }
    // A long row would otherwise cover the all-tabs button, the one way to the hidden tabs.
    allTabs_.ZOrder();
    // Captions may have moved or changed width, so the tooltip areas are rebuilt from their new
    // bounds.
    UpdateTips();
}

void ZelkTab::UpdateTips() {
    std::vector<tabstrip::CaptionTip> tips;
    for (auto& [n, tab] : tabs_) {
        if (!tab.caption->ToolTipText().empty()) {
            tips.push_back({n, tab.caption->PixelBounds(), tab.caption->ToolTipText()});
        }
    }
    tips_.Update(Hwnd(), tips);
}

// The active tab has no hover look.
void ZelkTab::ShowTabHover(int n) {
    Tab* tab = Find(n);
    if (n == 0 || n == activeTab_ || !tab) {
        return;
    }
    tab->leftEdge->SetPicture(Skin().hoverLeftEdge);
    tab->middle->SetPicture(Skin().hoverMiddle);
    tab->rightEdge->SetPicture(Skin().hoverRightEdge);
    tab->close->SetPicture(Skin().hoverClose);
}

// Unlike ShowTabHover this accepts the active tab, because Select uses it to take the hover look
// off the tab just clicked.
void ZelkTab::ShowTabNormal(int n) {
    Tab* tab = Find(n);
    if (n == 0 || !tab) {
        return;
    }
    tab->leftEdge->SetPicture(Skin().leftEdge);
    tab->middle->SetPicture(Skin().middle);
    tab->rightEdge->SetPicture(Skin().rightEdge);
    tab->close->SetPicture(Skin().normalClose);
}

// The pointer over a tab's edge, middle or caption.
void ZelkTab::Hovered(int n) {
    // With two or more tabs, further moves over the same tab stop here. A lone tab gives 1 + 1 >
    // 2, which is false, and goes through the picture change on each move.
    if (n == hoverTab_ && tabs_.size() + 1 > 2) {
        return;
    }
    if (hoverTab_ == 0) {
        hoverTab_ = 1;
    }
    // The old tab is reset before the new one is lit. When both are the same tab, the reverse
    // order would wipe the hover look.
    ShowTabNormal(hoverTab_);
    ShowTabHover(n);
    hoverTab_ = static_cast<std::int16_t>(n);
    // ShowTabHover skips the active tab, so this is what lights its close picture.
    if (closeButton_) {
        if (Tab* tab = Find(n)) {
            tab->close->SetPicture(Skin().hoverClose);
        }
    }
}

// The event comes last: the handler already sees the new ActiveTab, and it may destroy the strip,
// so no member is used afterwards. A click on the tab that is already active raises onClick again.
void ZelkTab::Select(int n) {
    box_.SetVisible(true);
    box_.ZOrder();
    if (Tab* tab = Find(n)) {
        tab->leftEdge->ZOrder();
        tab->middle->ZOrder();
        tab->rightEdge->ZOrder();
        tab->caption->ZOrder();
    }
    ShowTabNormal(n);
    ShowTabNormal(hoverTab_);
    activeTab_ = static_cast<std::int16_t>(n);
    LayoutTabs();
    Raise(onClick, n);
}

// Raises no onClick, so a click handler can call this without being entered again.
void ZelkTab::SetActiveTab(std::int16_t Index) {
    activeTab_ = Index;
    if (Tab* tab = Find(Index)) {
        tab->leftEdge->ZOrder();
        tab->middle->ZOrder();
        tab->rightEdge->ZOrder();
        tab->close->ZOrder();
    }
    LayoutTabs();
}

// The strip removes nothing itself: without a handler that removes the tab, the layout shows
// its close picture again.
void ZelkTab::CloseClicked(int n) {
    if (Tab* tab = Find(n)) {
        tab->close->SetVisible(false);
    }
    // The handler may have removed the tab, so the pointer from above is not reused; LayoutTabs
    // goes through the tabs that are left. False means the strip itself is gone.
    if (Raise(onTabClose, n)) {
        LayoutTabs();
    }
}

// TabCaption answers an empty text for a missing number, and the chooser hides empty entries, so
// gaps in the numbering do not show in the menu.
void ZelkTab::ShowAllTabsMenu() {
    const std::vector<std::string> captions = tabstrip::MenuCaptions(
        [this](int tab) { return TabCaption(static_cast<std::int16_t>(tab)); });
    POINT at{allTabs_.PixelBounds().left, allTabs_.PixelBounds().top};
    ClientToScreen(Hwnd(), &at);
    const int chosen = chooser_ ? chooser_(captions, at) : -1;
    // Entry 0 stands for tab 1, hence the added 1. The answer -1, for no choice, fails the first
    // test.
    if (chosen >= 0 && chosen < tabstrip::kMenuEntries) {
        Select(chosen + 1);
    }
}

void ZelkTab::SetMenuChooser(MenuChooser chooser) { chooser_ = std::move(chooser); }

// Number 0 is the template and reads as empty; AddTab numbers from 1.
std::string ZelkTab::TabCaption(std::int16_t Index) const {
    const Tab* tab = Index == 0 ? nullptr : Find(Index);
    return tab ? tab->caption->Caption() : std::string();
}

// The label's width follows its text, so the tabs have to be placed again.
void ZelkTab::SetTabCaption(std::int16_t Index, std::string_view Text) {
    if (Tab* tab = Index == 0 ? nullptr : Find(Index)) {
        tab->caption->SetCaption(Text);
    }
    LayoutTabs();
}

std::string ZelkTab::TabTag(std::int16_t Index) const {
    const Tab* tab = Index == 0 ? nullptr : Find(Index);
    return tab ? tab->caption->Tag() : std::string();
}

void ZelkTab::SetTabTag(std::int16_t Index, std::string_view Text) {
    if (Tab* tab = Index == 0 ? nullptr : Find(Index)) {
        tab->caption->SetTag(std::string(Text));
    }
    LayoutTabs();
}

std::string ZelkTab::TabTooltip(std::int16_t Index) const {
    const Tab* tab = Index == 0 ? nullptr : Find(Index);
    return tab ? tab->caption->ToolTipText() : std::string();
}

// The text reaches the tooltip window through the layout, which ends in UpdateTips.
void ZelkTab::SetTabTooltip(std::int16_t Index, std::string_view Text) {
    if (Tab* tab = Index == 0 ? nullptr : Find(Index)) {
        tab->caption->SetToolTipText(Text);
    }
    LayoutTabs();
}

}  // namespace controls
