/*
 * Turns a textual window description into a live form and looks after its controls from then on.
 * Load parses the text, applies the form's own properties, makes the controls, creates the window
 * and only then places the controls in it, since placing needs a parent window or canvas. items_
 * owns the controls in creation order, with described containers ahead of their children, and
 * placing and teardown both lean on that order. Each entry also keeps its type and property lines,
 * from which LoadElement makes further elements of a control array.
 */
#include "forms/Form.h"

#include <algorithm>
#include <variant>

#include "forms/Control.h"
#include "forms/ControlTypes.h"
#include "forms/DoEvents.h"
#include "forms/PictureBox.h"
#include "forms/Screen.h"
#include "forms/UserControl.h"
#include "forms/Values.h"

namespace forms {

namespace {

// Owner of the forms that stay out of the task bar.
HWND HiddenOwner() {
    // Made on first use and never deleted, so forms can keep it as their owner until the program
    // ends.
    static Window* owner = [] {
        auto* w = new Window();  // lives as long as the program
        w->Create({.ownClass = WindowClass::Plain, .text = "KgOwner", .style = WS_POPUP});
        return w;
    }();
    return owner->Hwnd();
}

struct StyleBits {
    DWORD style;
    DWORD exStyle;
};

StyleBits FormStyle(BorderStyle b, bool controlBox, bool minButton, bool maxButton) {
    // WS_EX_CONTROLPARENT lets keyboard navigation step into child windows; WS_CLIPCHILDREN keeps
    // the form's painting off them.
    StyleBits s{WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    switch (b) {
        case BorderStyle::None:
            s.style |= WS_POPUP;
            break;
        case BorderStyle::FixedSingle:
            s.style |= WS_CAPTION | WS_SYSMENU;
            break;
        case BorderStyle::Sizable:
            s.style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
            break;
        case BorderStyle::FixedDialog:
            s.style |= WS_CAPTION | WS_SYSMENU;
            s.exStyle |= WS_EX_DLGMODALFRAME;
            // Clears the requests, so the shared button tests below add nothing for this style.
            minButton = maxButton = false;
            break;
        case BorderStyle::FixedToolWindow:
        case BorderStyle::SizableToolWindow:
            s.style |=
                WS_CAPTION | WS_SYSMENU | (b == BorderStyle::SizableToolWindow ? WS_THICKFRAME : 0);
            s.exStyle |= WS_EX_TOOLWINDOW;
            minButton = maxButton = false;
            break;
    }
    if (b != BorderStyle::None && b != BorderStyle::FixedDialog && minButton) {
        s.style |= WS_MINIMIZEBOX;
    }
    if (b != BorderStyle::None && b != BorderStyle::FixedDialog && maxButton) {
        s.style |= WS_MAXIMIZEBOX;
    }
    // Comes last because the cases above set WS_SYSMENU. Without it the caption has no close,
    // minimize or maximize button.
    if (!controlBox) {
        s.style &= ~static_cast<DWORD>(WS_SYSMENU);
    }
    return s;
}

// Puts the place in front of the message, as in "Main.form:12: unknown control type 'X'", so the
// faulty line can be found.
[[noreturn]] void ThrowDescriptionError(const std::string& form, const std::string& file, int line,
                                        const std::string& message) {
    throw base::RuntimeError(380, form, file + ":" + std::to_string(line) + ": " + message);
}

}  // namespace

Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() {
    // Controls go first, while the window and canvas they were placed on still exist.
    DropControls();
    Destroy();  // while still a Form, so the count of loaded forms sees it
}

// Used by the next Load in place of the form's resource; a form that is already loaded does not
// change. An empty text means the resource after all.
void Form::SetDescription(std::string fileName, std::string text) {
    descriptionFile_ = std::move(fileName);
    descriptionText_ = std::move(text);
}

void Form::Load() {
    if (Loaded()) {
        return;
    }
    std::string file = descriptionFile_;
    std::string text = descriptionText_;
    if (text.empty()) {
        text = LoadFormResource(name_);
        file = name_ + ".form";
    }
    // Pairs of control and container, collected while no window exists yet. The pointers stay good
    // because items_ holds each entry through a unique_ptr.
    std::vector<std::pair<Item*, Item*>> placed;
    try {
        // With no text from either source the form is still created, from its member settings and
        // without described controls.
        if (!text.empty()) {
            BuildFromDescription(file, text, placed);
        }
        CreateFormWindow();
    } catch (...) {
        // Nothing half-built stays behind, so a later Load starts afresh.
        DropControls();
        throw;
    }
    // Runs in the order of BuildControls, so a container is placed before its children ask it for
    // ChildPlace.
    for (auto& [item, container] : placed) {
        PlaceItem(*item, container);
    }
    ApplyTabOrder();
    DockAligned();
    // Set before OnLoad, so code run from there already sees the flag on.
    loadedEventsOn_ = true;  // the controls exist from here on
    OnLoad();
}

void Form::BuildFromDescription(const std::string& file, const std::string& text,
                                std::vector<std::pair<Item*, Item*>>& placed) {
    auto parsed = ParseFormFile(file, text);
    if (auto* e = std::get_if<FormFileError>(&parsed)) {
        ThrowDescriptionError(name_, e->file, e->line, e->message);
    }
    const auto& d = std::get<FormDescription>(parsed);
    // The form's own properties come before the controls, because InheritFont needs describedFont_
    // to be known.
    ApplyDescription(d);
    BuildControls(d.controls, nullptr, file, placed);
}

void Form::DropControls() {
    // Children before their containers: a windowless control leaves its container's canvas.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        (*it)->item.reset();
    }
    // The entries were emptied one by one above and go only now. In between, lookups can meet
    // entries without an item, which is why they test e->item.
    items_.clear();
    menus_.Clear();
    // Restarts the ids, so a form that is loaded again numbers its controls from 100 as before.
    nextId_ = 100;
}

void Form::ApplyDescription(const FormDescription& d) {
    // The comparison is exact, including case: a description for another form is refused before
    // any property is applied.
    if (d.name != name_) {
        ThrowDescriptionError(name_, d.file, 1,
                              "describes '" + d.name + "', expected '" + name_ + "'");
    }
    for (const PropertyLine& p : d.properties) {
        std::string error;
        if (!ApplyFormProperty(p.key, p.value, error)) {
            ThrowDescriptionError(name_, d.file, p.line, error);
        }
    }
}

bool Form::ApplyFormProperty(std::string_view key, std::string_view value, std::string& error) {
    // The drawing surface gets the first look. An empty result means the key is not one of its
    // own; a false one means the key was known but the value was bad, and that ends the search.
    if (const auto r = ApplySurfaceProperty(canvas_.Surface(), key, value, error)) {
        return *r;
    }
    if (key == "Caption") {
        caption_ = Unquote(value);
        return true;
    }
    if (key == "MousePointer") {
        int pointer = 0;
        if (!ParseMousePointer(key, value, pointer, error)) {
            return false;
        }
        SetMousePointer(static_cast<forms::MousePointer>(pointer));
        return true;
    }
    if (key == "Icon") {
        Picture icon;
        if (!ParsePictureReference(value, icon)) {
            return ValueError(error, "Picture(\"RESOURCE\")", key, value);
        }
        icon_ = icon;
        return true;
    }
    if (key == "Font") {
        FontDescription f;
        if (!ParseFont(value, f)) {
            return ValueError(error, "a font (\"Name\" size styles)", key, value);
        }
        canvas_.Surface().SetFont(forms::Font(f));
        // The text is kept as well as the font, because InheritFont passes it to controls as an
        // ordinary Font property.
        describedFont_ = std::string(value);
        return true;
    }
    return ApplyWindowKindProperty(key, value, error);
}

bool Form::ApplyWindowKindProperty(std::string_view key, std::string_view value,
                                   std::string& error) {
    const bool flag = key == "ControlBox" || key == "ShowInTaskbar" || key == "MinButton" ||
                      key == "MaxButton" || key == "KeyPreview";
    if (flag) {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        (key == "ControlBox"      ? controlBox_
         : key == "ShowInTaskbar" ? showInTaskbar_
         : key == "MinButton"     ? minButton_
         : key == "MaxButton"     ? maxButton_
                                  : keyPreview_) = *v;
        return true;
    }
    // Parsed before the key is known, so a missing number is no error yet; each numeric key below
    // tests v itself.
    const auto v = ParseLong(value);
    if (key == "ClientWidth" || key == "ClientHeight" || key == "Left" || key == "Top") {
        if (!v || *v < 0) {
            return ValueError(error, "a number of twips", key, value);
        }
        if (key == "ClientWidth") {
            clientWidth_ = *v;
        } else if (key == "ClientHeight") {
            clientHeight_ = *v;
        } else if (key == "Left") {
            // Left and Top are turned into pixels at once, while the client size stays in twips
            // until CreateFormWindow converts it.
            bounds_.left = TwipsToPixelsX(*v);
        } else {
            bounds_.top = TwipsToPixelsY(*v);
        }
        return true;
    }
    if (key == "WindowState") {
        // The range test must precede the cast, which would accept any number; the same goes for
        // the two properties below.
        if (!v || *v < 0 || *v > 2) {
            return ValueError(error, "a window state 0..2", key, value);
        }
        pendingState_ = static_cast<forms::WindowState>(*v);
        return true;
    }
    if (key == "BorderStyle") {
        if (!v || *v < 0 || *v > 5) {
            return ValueError(error, "a border style 0..5", key, value);
        }
        borderStyle_ = static_cast<forms::BorderStyle>(*v);
        return true;
    }
    if (key == "StartUpPosition") {
        if (!v || *v < 0 || *v > 3) {
            return ValueError(error, "a start-up position 0..3", key, value);
        }
        startUp_ = static_cast<StartUpPosition>(*v);
        return true;
    }
    error = "unknown property '" + std::string(key) + "' for Form";
    return false;
}

void Form::InheritFont(Item& item) const {
    // Controls start with the form's font, as they were drawn with it; a Font of their own in
    // the description replaces it. Custom controls choose their own font.
    if (describedFont_.empty() || dynamic_cast<UserControl*>(&item)) {
        return;
    }
    std::string ignored;
    item.SetProperty("Font", describedFont_, ignored);  // types without a font say no
}

// Goes depth first: a control is stored and queued for placing before its children are built.
// Errors are thrown, and Load then drops whatever was made so far.
void Form::BuildControls(const std::vector<ControlDescription>& list, Item* container,
                         const std::string& file, std::vector<std::pair<Item*, Item*>>& placed) {
    for (const ControlDescription& c : list) {
        if (c.type == "Menu") {
            if (container) {
                ThrowDescriptionError(name_, file, c.line, "menus belong to the form itself");
            }
            BuildMenu(c, nullptr, file);
            continue;
        }
        // Name and index together must be new, so elements 0 and 1 of one control array can share
        // a name. Find ignores case, so "List1" and "LIST1" clash.
        if (Find(c.name, c.index)) {
            ThrowDescriptionError(name_, file, c.line, "'" + c.name + "' is described twice");
        }
        auto item = MakeControl(c.type);
        if (!item) {
            ThrowDescriptionError(name_, file, c.line, "unknown control type '" + c.type + "'");
        }
        item->SetIdentity(c.name, c.index);
        InheritFont(*item);
        for (const PropertyLine& p : c.properties) {
            std::string error;
            if (!item->SetProperty(p.key, p.value, error)) {
                ThrowDescriptionError(name_, file, p.line, error);
            }
        }
        // Tested after the control's own properties are applied, and before it or any child is
        // stored.
        if (!c.children.empty() && !item->IsContainer()) {
            ThrowDescriptionError(name_, file, c.line, "a " + c.type + " cannot hold controls");
        }
        // Taken before the unique_ptr is moved into the entry; children and the placing list refer
        // to the control by this pointer.
        Item* raw = item.get();
        // Type and property lines are stored with the control so that LoadElement can repeat them.
        items_.push_back(
            std::make_unique<Entry>(Entry{std::move(item), container, c.type, c.properties}));
        placed.emplace_back(raw, container);
        BuildControls(c.children, raw, file, placed);
    }
}

// Without a parent the item joins the menu bar's top level; children are added through the same
// function with this item as parent.
void Form::BuildMenu(const ControlDescription& d, MenuItem* parent, const std::string& file) {
    MenuItem& m = parent ? parent->Add(d.name, "", d.index) : menus_.Add(d.name, "", d.index);
    for (const PropertyLine& p : d.properties) {
        const bool text = p.key == "Caption";
        // Tried for every property, though Caption ignores the result. The branches below report
        // an unknown key before a bad value.
        const auto flag = ParseBool(p.value);
        if (text) {
            m.SetCaption(Unquote(p.value));
        } else if (p.key != "Enabled" && p.key != "Checked" && p.key != "Visible") {
            ThrowDescriptionError(name_, file, p.line, "unknown property '" + p.key + "' for Menu");
        } else if (!flag) {
            ThrowDescriptionError(
                name_, file, p.line,
                "expected True or False for '" + p.key + "', found '" + p.value + "'");
        } else if (p.key == "Enabled") {
            m.SetEnabled(*flag);
        } else if (p.key == "Checked") {
            m.SetChecked(*flag);
        } else {
            m.SetVisible(*flag);
        }
    }
    for (const ControlDescription& child : d.children) {
        if (child.type != "Menu") {
            ThrowDescriptionError(name_, file, child.line, "a menu holds only menus");
        }
        BuildMenu(child, &m, file);
    }
}

void Form::CreateFormWindow() {
    const StyleBits s = FormStyle(borderStyle_, controlBox_, minButton_, maxButton_);
    // The size in pixels of the whole window when neither a client size nor bounds were given.
    RECT r{0, 0, 320, 240};
    if (clientWidth_ > 0 || clientHeight_ > 0) {
        r = RECT{0, 0, TwipsToPixelsX(clientWidth_), TwipsToPixelsY(clientHeight_)};
        // Grows the client area by the frame and caption of the chosen style, which usually leaves
        // left and top negative.
        AdjustWindowRectEx(&r, s.style, FALSE, s.exStyle);
    } else if (bounds_.right > bounds_.left) {
        r = RECT{0, 0, bounds_.right - bounds_.left, bounds_.bottom - bounds_.top};
    }
    // Moves the outer corner to the wanted place. If the frame made r.left -8 and bounds_.left is
    // 100, the shift is 108 and the window starts at 100.
    OffsetRect(&r, bounds_.left - r.left, bounds_.top - r.top);
    if (!Create({.parent = showInTaskbar_ ? nullptr : HiddenOwner(),
                 .ownClass = WindowClass::Form,
                 .text = caption_,
                 .style = s.style,
                 .exStyle = s.exStyle,
                 .bounds = r})) {
        throw base::RuntimeError(7, name_, "Out of memory: the window could not be created");
    }
    // Counted only once the window exists, so a failed creation leaves the count alone.
    ++LoadedCount();
    // Must happen before controls are placed, because PlaceItem hands this canvas to those
    // directly on the form.
    canvas_.Attach(Hwnd());
    menus_.Attach(Hwnd());
    if (!icon_.IsEmpty()) {
        SetIcon(icon_);
    }
}

// A control directly on the form gets the form's window and canvas; any other gets what its
// container offers, so the container must be placed first. Ids count up from nextId_ and are not
// reused while the controls stay loaded.
void Form::PlaceItem(Item& item, Item* container) {
    PlaceArgs args =
        container ? container->ChildPlace() : PlaceArgs{.parent = Hwnd(), .canvas = &canvas_};
    args.id = nextId_++;
    item.Place(args);
}

void Form::ApplyTabOrder() {
    // Tab moves through sibling windows in z-order, so order each container's windows by TabIndex.
    std::vector<std::pair<Item*, Control*>> windows;
    for (const auto& e : items_) {
        // Windowless controls have no z-order position and are left out.
        if (auto* c = dynamic_cast<Control*>(e->item.get()); c && c->Hwnd()) {
            windows.emplace_back(e->container, c);
        }
    }
    // Groups windows by container; the order of the groups themselves does not matter. The sort is
    // stable, so equal TabIndex values keep their creation order.
    std::stable_sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->TabIndex() < b.second->TabIndex();
    });
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const bool first = i == 0 || windows[i - 1].first != windows[i].first;
        // The first window of a group goes to the top and each later one directly behind its
        // predecessor. With TabIndex A=2, B=0, C=1 the result is B, C, A.
        SetWindowPos(windows[i].second->Hwnd(), first ? HWND_TOP : windows[i - 1].second->Hwnd(), 0,
                     0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// Matches the name without regard to case, but the index exactly; nullptr when there is no such
// control.
Item* Form::Find(std::string_view name, int index) const {
    for (const auto& e : items_) {
        if (e->item && e->item->Index() == index &&
            _stricmp(e->item->Name().c_str(), std::string(name).c_str()) == 0) {
            return e->item.get();
        }
    }
    return nullptr;
}

// The pointers are borrowed: the form still owns the controls, and unloading an element ends its
// pointer.
std::vector<Item*> Form::Items() const {
    std::vector<Item*> out;
    for (const auto& e : items_) {
        if (e->item) {
            out.push_back(e->item.get());
        }
    }
    return out;
}

std::vector<std::string> Form::ControlNames() const {
    std::vector<std::string> names;
    const auto add = [&](const std::string& n) {
        // Elements of a control array share a name, which is listed once. Controls come first,
        // then menus.
        if (std::find(names.begin(), names.end(), n) == names.end()) {
            names.push_back(n);
        }
    };
    for (Item* item : Items()) {
        add(item->Name());
    }
    for (MenuItem* m : menus_.All()) {
        add(m->Name());
    }
    return names;
}

// Changes every control and menu item of that name, so a whole control array is set in one call.
// Returns how many took the text; controls whose SetCaptionText refuses are not counted, and 0
// means nothing changed.
int Form::SetControlCaption(std::string_view name, std::string_view text) {
    const std::string wanted(name);
    int count = 0;
    for (Item* item : Items()) {
        if (_stricmp(item->Name().c_str(), wanted.c_str()) == 0 && item->SetCaptionText(text)) {
            ++count;
        }
    }
    for (MenuItem* m : menus_.All()) {
        if (_stricmp(m->Name().c_str(), wanted.c_str()) == 0) {
            m->SetCaption(text);
            ++count;
        }
    }
    return count;
}

std::vector<Item*> Form::Elements(std::string_view name) const {
    std::vector<Item*> out;
    for (const auto& e : items_) {
        // A negative index marks a control that belongs to no array, so it is skipped.
        if (e->item && e->item->Index() >= 0 &&
            _stricmp(e->item->Name().c_str(), std::string(name).c_str()) == 0) {
            out.push_back(e->item.get());
        }
    }
    // items_ is in creation order, so elements loaded as 0, 5, 2 must be sorted to come out as 0,
    // 2, 5.
    std::sort(out.begin(), out.end(), [](Item* a, Item* b) { return a->Index() < b->Index(); });
    return out;
}

Item& Form::LoadElement(std::string_view name, int index) {
    if (Find(name, index)) {
        throw base::RuntimeError(360, name_, "Object already loaded");
    }
    // Element 0 is the pattern for new elements. The pointer survives the push_back below because
    // the vector holds entries through unique_ptr.
    const Entry* first = nullptr;
    for (const auto& e : items_) {
        if (e->item && e->item->Index() == 0 &&
            _stricmp(e->item->Name().c_str(), std::string(name).c_str()) == 0) {
            first = e.get();
        }
    }
    if (!first) {
        throw base::RuntimeError(
            340, name_, "Control array element '" + std::string(name) + "(0)' does not exist");
    }
    auto item = MakeControl(first->type);
    item->SetIdentity(first->item->Name(), index);
    // Repeats the stored lines of element 0, not changes made to it since; its position, however,
    // is read from the live control below.
    for (const PropertyLine& p : first->properties) {
        std::string error;
        item->SetProperty(p.key, p.value, error);
    }
    const RECT at = first->item->PixelBounds();
    item->SetPixelBounds(at);
    // Must follow the property lines, since one of them may have set Visible.
    item->SetVisible(false);  // new elements start hidden
    Item* raw = item.get();
    items_.push_back(std::make_unique<Entry>(
        Entry{std::move(item), first->container, first->type, first->properties}));
    // Placing needs the form's window, so it is done here only for a loaded form.
    if (Loaded()) {
        PlaceItem(*raw, first->container);
    }
    return *raw;
}

void Form::UnloadElement(std::string_view name, int index) {
    Item* target = Find(name, index);
    // Element 0 stays because LoadElement copies it, and negative indexes are not array elements.
    // Such calls, and those for an unknown element, do nothing.
    if (!target || index <= 0) {
        return;
    }
    // Erasing the entry destroys the control, so pointers to it held elsewhere end here.
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [&](const auto& e) { return e->item.get() == target; }),
                 items_.end());
}

// Takes ownership and returns a reference that is good for as long as the form keeps the control.
Item& Form::AddControl(std::unique_ptr<Item> control, std::string name, int index,
                       Item* container) {
    control->SetIdentity(std::move(name), index);
    Item* raw = control.get();
    const std::string type(raw->TypeName());
    // Stored without property lines, so an array element later copied from this control gets only
    // its type, name and bounds.
    items_.push_back(std::make_unique<Entry>(Entry{std::move(control), container, type, {}}));
    if (Loaded()) {
        PlaceItem(*raw, container);
    }
    return *raw;
}

}  // namespace forms
