#pragma once
// The tab strip of the settings window: a row of tabs built from edge, middle and close
// pictures and a caption label, a frame round the page area under it, a background picture
// and an all-tabs button that lists the tabs in a popup menu. It owns no pages: a click on a
// tab raises Click with the tab's number and the host shows its own page.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/tabstrip/TabTips.h"
#include "forms/Graphics.h"
#include "forms/UserControl.h"

namespace controls {

class ZelkTab : public forms::UserControl {
   public:
    ZelkTab();
    ~ZelkTab() override;

    std::string_view TypeName() const override { return "ZelkTab"; }
    // Mouse only: not a stop of the form's tab route.
    bool CanGetFocus() const override { return false; }
    // Makes "ZelkTab" known to window descriptions.
    static void Register();

    // Events, raised synchronously; the tab number is passed by reference.
    std::function<void(std::int16_t& tIndex)> onClick;
    std::function<void(std::int16_t& tIndex)> onDblClick;
    // 0 when pressed on the strip outside the tabs.
    std::function<void(std::int16_t& tIndex)> onRightClick;
    std::function<void(std::int16_t& tIndex)> onTabClose;

    // Properties. A number without a tab reads as an empty text and changes nothing but the
    // layout.
    std::int16_t ActiveTab() const { return activeTab_; }
    void SetActiveTab(std::int16_t Index);
    std::string TabCaption(std::int16_t Index) const;
    void SetTabCaption(std::int16_t Index, std::string_view Text);
    std::string TabTag(std::int16_t Index) const;
    void SetTabTag(std::int16_t Index, std::string_view Text);
    std::string TabTooltip(std::int16_t Index) const;
    void SetTabTooltip(std::int16_t Index, std::string_view Text);
    forms::Color BackColor() const { return backColor_; }
    void SetBackColor(forms::Color What);
    forms::Color AllTabsForeColor() const { return allTabsForeColor_; }
    void SetAllTabsForeColor(forms::Color What);
    std::int32_t TH() const { return th_; }
    void SetTH(std::int32_t What);
    bool CloseButton() const { return closeButton_; }
    void SetCloseButton(bool Really);
    forms::Color ActiveForeColor() const { return activeForeColor_; }
    void SetActiveForeColor(forms::Color What);
    forms::Color BlurForeColor() const { return blurForeColor_; }
    void SetBlurForeColor(forms::Color What);
    const forms::Picture& Picture() const { return background_.Picture(); }
    void SetPicture(const forms::Picture& What);
    // The font name new tabs' captions take.
    const std::string& Font() const { return fontName_; }
    void SetFont(std::string_view newFont);

    // Methods.
    std::int16_t AddTab(std::string_view Caption);
    void AddTabs(const std::vector<std::string>& Caption);
    void RemoveTab(std::int16_t Index);
    void RemoveAllTabs();
    std::int16_t TabUBound() const;
    std::int16_t TabLBound() const { return 0; }  // the template

    // The popup of the all-tabs menu: shows the entries (empty = hidden) at a screen point and
    // answers the chosen entry or -1. A test replaces it.
    using MenuChooser = std::function<int(const std::vector<std::string>& captions, POINT at)>;
    void SetMenuChooser(MenuChooser chooser);

    // The parts, for the host's and the tests' inspection.
    enum class Part { LeftEdge, Middle, RightEdge, Close };
    forms::Image* TabPart(std::int16_t Index, Part part);
    forms::Label* TabLabel(std::int16_t Index);
    forms::Shape& PageFrame() { return box_; }
    forms::Label& AllTabsButton() { return allTabs_; }
    forms::Image& Background() { return background_; }
    std::int16_t HoverTab() const { return hoverTab_; }
    // The caption tooltips' window; nullptr until a tab has a tooltip.
    HWND TipWindow() const { return tips_.Window(); }

   protected:
    void InitProperties() override;
    void ReadProperties(const forms::PropertyBag& bag) override;
    void WriteProperties(forms::PropertyBag& bag) const override;
    void OnResize() override;
    void OnMouseDown(const forms::MouseEvent& e) override;

   private:
    struct Tab {
        std::unique_ptr<forms::Image> leftEdge, middle, rightEdge, close;
        std::unique_ptr<forms::Label> caption;
        std::optional<forms::Color> captionColor;  // as last applied
    };

    void Initialize();
    void PlaceFixedParts();
    Tab* Find(int n);
    const Tab* Find(int n) const;
    void LayoutTabs();
    void UpdateTips();
    void ShowTabHover(int n);
    void ShowTabNormal(int n);
    void Hovered(int n);
    void Select(int n);
    void CloseClicked(int n);
    void ShowAllTabsMenu();
    void WireTab(int n, Tab& tab);
    // Raises a tab event; false when the handler destroyed the strip.
    bool Raise(const std::function<void(std::int16_t&)>& event, int n);

    std::map<int, Tab> tabs_;  // loaded tabs by number
    forms::Shape box_;
    forms::Image background_;
    forms::Label allTabs_;
    std::int16_t activeTab_ = 0;
    std::int16_t hoverTab_ = 0;
    bool closeButton_ = false;
    forms::Color activeForeColor_ = 0;
    forms::Color blurForeColor_ = 0;
    forms::Color backColor_ = forms::kButtonFace;
    forms::Color allTabsForeColor_ = forms::SystemColor(COLOR_MENUTEXT);
    std::int32_t th_ = 300;
    std::string fontName_ = "MS Shell Dlg";
    MenuChooser chooser_;
    bool initialized_ = false;
    tabstrip::TabTips tips_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace controls
