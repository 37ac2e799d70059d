// The tab strip's life cycle, stored properties and property setters.

#include "controls/tabstrip/ZelkTab.h"

#include "controls/tabstrip/AllTabsMenu.h"
#include "controls/tabstrip/TabLayout.h"
#include "forms/ControlTypes.h"

namespace controls {
namespace {

// Written as unsigned and cast, since the set top bit makes these negative as 32-bit signed longs.
// ReadProperties falls back to them when a key is absent.
constexpr std::int32_t kDefaultBackColor = static_cast<std::int32_t>(0x8000000Fu);
constexpr std::int32_t kDefaultAllTabsForeColor = static_cast<std::int32_t>(0x80000007u);
constexpr const char* kDefaultFontName = "MS Shell Dlg";
constexpr forms::Color kBoxBorder = forms::Rgb(0x80, 0x80, 0x80);

// Colours are stored as signed longs and keep their bits both ways: 0x8000000F is stored as the
// text -2147483633 and reads back as the same colour.
std::int32_t AsLong(forms::Color c) { return static_cast<std::int32_t>(c); }
forms::Color AsColor(std::int32_t v) { return static_cast<forms::Color>(v); }

// A value stored whatever it is: these keys have no write default.
void StoreLong(forms::PropertyBag& bag, std::string_view key, std::int32_t v) {
    bag.SetText(key, std::to_string(v));
}

forms::FontDescription Marlett() {
    forms::FontDescription d;
    d.name = "Marlett";
    d.size = 8.25;
    d.charset = SYMBOL_CHARSET;
    return d;
}

}  // namespace

// Sets only what the parts can hold without a window; Initialize places them later.
ZelkTab::ZelkTab() {
    box_.SetIdentity("Box", -1);
    box_.SetBorderColor(kBoxBorder);
    background_.SetIdentity("imgBack", -1);
    background_.SetStretch(true);
    allTabs_.SetIdentity("lblAllTabs", -1);
    allTabs_.SetFont(forms::Font(Marlett()));
    allTabs_.SetBackStyle(0);
    allTabs_.SetAutoSize(true);
    allTabs_.SetCaption("u");  // Marlett's small down arrow
    allTabs_.SetForeColor(allTabsForeColor_);
    // The window handle is asked for when the menu opens, not when the chooser is made.
    chooser_ = [this](const std::vector<std::string>& captions, POINT at) {
        return tabstrip::PopUpAllTabsMenu(Hwnd(), captions, at);
    };
}

// Raise holds a weak reference to this flag, so after an event it can tell that a handler
// destroyed the strip.
ZelkTab::~ZelkTab() { *alive_ = false; }

void ZelkTab::Register() {
    forms::RegisterControlType("ZelkTab", [] { return std::make_unique<ZelkTab>(); });
}

// The fixed parts go on the strip's surface once its window exists.
void ZelkTab::Initialize() {
    // InitProperties, ReadProperties and AddTab all call this, and the first one does the work. A
    // second pass would place the parts again and reset the row height.
    if (initialized_) {
        return;
    }
    initialized_ = true;
    const forms::PlaceArgs here = ChildPlace();
    background_.Place(here);
    box_.Place(here);
    allTabs_.Place(here);
    allTabs_.onClick = [this] { ShowAllTabsMenu(); };
    // The background picture covers the tab row, so its right presses are passed on as tab 0, just
    // as OnMouseDown does for the bare strip.
    background_.onMouseDown = [this](const forms::MouseEvent& e) {
        if (e.button == 2) {
            Raise(onRightClick, 0);
        }
    };
    box_.SetVisible(true);
    th_ = tabstrip::kDefaultRowHeight;
}

void ZelkTab::InitProperties() {
    Initialize();
    Surface().SetBackColor(backColor_);
}

// Initialize has to come first, because it sets th_ to the default and would overwrite the stored
// height. Nothing is laid out here: the height takes effect at the next OnResize or LayoutTabs.
void ZelkTab::ReadProperties(const forms::PropertyBag& bag) {
    Initialize();
    backColor_ = AsColor(bag.ReadLong("BackColor", kDefaultBackColor));
    Surface().SetBackColor(backColor_);
    allTabsForeColor_ = AsColor(bag.ReadLong("AllTabsForeColor", kDefaultAllTabsForeColor));
    allTabs_.SetForeColor(allTabsForeColor_);
    blurForeColor_ = AsColor(bag.ReadLong("BlurForeColor", 0));
    activeForeColor_ = AsColor(bag.ReadLong("ActiveForeColor", 0));
    allTabs_.SetBackColor(backColor_);
    closeButton_ = bag.ReadBool("CloseButton", false);
    background_.SetPicture(bag.ReadPicture("picture", forms::Picture()));
    th_ = bag.ReadLong("TH", tabstrip::kDefaultRowHeight);
    fontName_ = bag.ReadString("FontName", kDefaultFontName);
}

void ZelkTab::WriteProperties(forms::PropertyBag& bag) const {
    // The colours and the close flag are always stored, whatever their value.
    StoreLong(bag, "BackColor", AsLong(backColor_));
    bag.SetText("CloseButton", closeButton_ ? "True" : "False");
    StoreLong(bag, "BlurForeColor", AsLong(blurForeColor_));
    StoreLong(bag, "ActiveForeColor", AsLong(activeForeColor_));
    bag.WritePicture("picture", background_.Picture());
    // The defaults given for TH and FontName are the ones ReadProperties falls back to; change
    // both places together, or an absent key would read back as another value.
    bag.WriteLong("TH", th_, tabstrip::kDefaultRowHeight);
    StoreLong(bag, "AllTabsForeColor", AsLong(allTabsForeColor_));
    bag.WriteString("FontName", fontName_, kDefaultFontName);
}

void ZelkTab::SetBackColor(forms::Color What) {
    backColor_ = What;
    Surface().SetBackColor(What);
    PropertyChanged("BackColor");
}

void ZelkTab::SetAllTabsForeColor(forms::Color What) {
    allTabsForeColor_ = What;
    allTabs_.SetForeColor(What);
    PropertyChanged("AllTabsForeColor");
}

// LayoutTabs passes the height through tabstrip::RowHeight and keeps the result in th_, so TH()
// can then answer another number than was set.
void ZelkTab::SetTH(std::int32_t What) {
    th_ = What;
    LayoutTabs();
}

void ZelkTab::SetCloseButton(bool Really) {
    closeButton_ = Really;
    PropertyChanged("CloseButton");
    LayoutTabs();
}

// Only stored here; the captions take the colour at the next LayoutTabs, which compares it with
// each tab's captionColor.
void ZelkTab::SetActiveForeColor(forms::Color What) {
    activeForeColor_ = What;
    PropertyChanged("ActiveForeColor");
}

void ZelkTab::SetBlurForeColor(forms::Color What) {
    blurForeColor_ = What;
    PropertyChanged("BlurForeColor");
}

void ZelkTab::SetPicture(const forms::Picture& What) {
    background_.SetPicture(What);
    PropertyChanged("picture");
}

void ZelkTab::SetFont(std::string_view newFont) {
    fontName_ = std::string(newFont);
    PropertyChanged("FontName");
}

void ZelkTab::OnResize() { PlaceFixedParts(); }

// The page frame, the all-tabs button and the background follow the strip's size; the tabs
// stay where they are.
void ZelkTab::PlaceFixedParts() {
    // A resize can arrive before the parts are placed.
    if (!initialized_) {
        return;
    }
    const int w = Width();
    const int h = Height();
    box_.Move(0, th_, w, h - th_);
    // Right-aligned and centred in the tab row. It reads the frame's Top, so the frame must be
    // moved first: with a Top of 300 and a button 200 high, the button lands at 50.
    allTabs_.Move(w - allTabs_.Width(), (box_.Top() - allTabs_.Height()) / 2);
    background_.Move(0, 0, w, th_);
    allTabs_.ZOrder();
}

void ZelkTab::OnMouseDown(const forms::MouseEvent& e) {
    if (e.button == 2) {
        Raise(onRightClick, 0);
    }
}

// The weak reference lives on the stack, so it can still be read when the handler has deleted the
// strip. After a false result the caller must not touch any member. The index is a local copy, so
// a handler's change to it goes no further.
bool ZelkTab::Raise(const std::function<void(std::int16_t&)>& event, int n) {
    const std::weak_ptr<bool> alive = alive_;
    std::int16_t index = static_cast<std::int16_t>(n);
    RaiseEvent(event, index);
    return !alive.expired() && *alive.lock();
}

}  // namespace controls
