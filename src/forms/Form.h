#pragma once
// Top-level windows: load (from the window's description), show modeless or modal, hide, unload
// with QueryUnload/Unload cancel, geometry in twips, controls by name and index.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/RuntimeError.h"
#include "forms/Canvas.h"
#include "forms/FormFile.h"
#include "forms/Item.h"
#include "forms/Menu.h"
#include "forms/Picture.h"
#include "forms/Window.h"

namespace forms {

enum class BorderStyle {
    None = 0,
    FixedSingle = 1,
    Sizable = 2,
    FixedDialog = 3,
    FixedToolWindow = 4,
    SizableToolWindow = 5
};
enum class UnloadMode { ControlMenu = 0, Code = 1, AppWindows = 2, TaskManager = 3 };
enum class StartUpPosition { Manual = 0, CenterOwner = 1, CenterScreen = 2, WindowsDefault = 3 };
enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

class Form : public Window, public MouseEvents {
public:
    // `name` names the window's description resource ("Form2"); see SetDescription for tests.
    explicit Form(std::string name);
    ~Form() override;

    const std::string& Name() const { return name_; }
    // Uses this text instead of the compiled-in description.
    void SetDescription(std::string fileName, std::string text);

    // Creates the window and its controls and raises OnLoad; does nothing when loaded.
    // A broken description throws base::RuntimeError with "file:line: message".
    void Load();
    void Show();
    // Shows the form modal to the other windows of the program and returns when it is hidden or
    // unloaded. Opened inside DoEvents, it holds that caller until then.
    void ShowModal();
    void Hide();
    // Asks OnQueryUnload and OnUnload; false when either cancelled. Destroys window and controls.
    bool Unload(UnloadMode mode = UnloadMode::Code);
    bool Loaded() const { return Hwnd() != nullptr; }
    bool Visible() const;
    bool IsModal() const { return modal_; }
    // Whether the message loop should treat this key message as a dialog key (Tab, arrows;
    // Enter and Esc only when the form has a Default or Cancel button, so that lists and
    // other controls get them otherwise).
    bool HandlesDialogKey(const MSG& msg) const;
    // How many forms are loaded in the program.
    static int LoadedForms() { return LoadedCount(); }

    std::string Caption() const;
    void SetCaption(std::string_view caption);
    // Outer geometry in twips (screen coordinates).
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void Move(int left, int top, int width = -1, int height = -1);
    // The client area in the surface's scale units.
    double ScaleWidth() const { return canvas_.Surface().ScaleWidth(); }
    double ScaleHeight() const { return canvas_.Surface().ScaleHeight(); }
    void CenterOnScreen();
    // The title-bar and task-bar icon.
    void SetIcon(const Picture& icon);
    const Picture& Icon() const { return icon_; }
    bool Enabled() const { return Hwnd() && IsWindowEnabled(Hwnd()); }
    void SetEnabled(bool on);
    // A hidden form keeps the state it is given (or its description's WindowState) until it
    // is shown.
    forms::WindowState WindowState() const;
    void SetWindowState(forms::WindowState state);
    // With KeyPreview on, OnKeyDown sees the keys of the form's controls before they do; it
    // always sees the keys pressed while the form itself has the focus.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }
    // For the message loop: raises OnKeyDown for a key bound for one of the form's controls when
    // KeyPreview is on; true when the handler dropped the key (set it to 0).
    bool PreviewKey(const MSG& msg);
    // For the message loop: Tab and Shift+Tab move the focus along the tab route, Enter presses
    // a focused button, the arrows choose within a group of option buttons; true when the key
    // was used.
    bool HandleNavigationKey(const MSG& msg);
    // The tab route as it stands: the visible, enabled tab stops of every container of the form,
    // by TabIndex and then in collection order.
    std::vector<HWND> TabStops() const;
    // Gives the focus to the first tab stop (to the form itself when there is none).
    void FocusFirstTabStop();
    // Gives the focus to the stop after (before) the one that holds `from`, round the route.
    void MoveFocus(HWND from, bool backward);
    // On a focused option button: Up and Left choose the option before it in its container,
    // Down and Right the one after, round the group; the focus follows.
    bool MoveInOptionGroup(const MSG& msg);
    // A control that held the focus was hidden or disabled: once the caller's step is over, the
    // first tab stop takes the focus unless something else took it.
    static void FocusTakenAway(HWND control);

    // Window kind: set before Load (or in the description).
    void SetBorderStyle(forms::BorderStyle s) { borderStyle_ = s; }
    void SetControlBox(bool on) { controlBox_ = on; }
    void SetShowInTaskbar(bool on) { showInTaskbar_ = on; }
    void SetMinButton(bool on) { minButton_ = on; }
    void SetMaxButton(bool on) { maxButton_ = on; }

    forms::Surface& Surface() { return canvas_.Surface(); }
    forms::Canvas& Canvas() { return canvas_; }
    // The form's menus (from "Begin Menu" blocks); a menu item is found with Menus().Find(name).
    MenuBar& Menus() { return menus_; }
    // Shows a menu's items as a popup (at the cursor unless a screen point is given).
    void PopupMenu(MenuItem& menu, std::optional<POINT> at = {},
                   const MenuItem* defaultItem = nullptr) {
        menus_.Popup(menu, at, defaultItem);
    }

    // The control of that name (and array index); nullptr when there is none.
    Item* Find(std::string_view name, int index = -1) const;
    // The control as its type; throws base::RuntimeError 730 when missing or of another type.
    template <class T>
    T& Get(std::string_view name, int index = -1) const {
        T* c = dynamic_cast<T*>(Find(name, index));
        if (!c) {
            throw base::RuntimeError(730, name_, "Control '" + std::string(name) + "' not found");
        }
        return *c;
    }
    // Every control (not menus) in the order of the form's control collection.
    std::vector<Item*> Items() const;
    // The distinct names of the controls and then of the menus, in collection order.
    std::vector<std::string> ControlNames() const;
    // Sets the caption of every control and menu of that name (all array elements) that has
    // one, as a translation does; returns how many took it.
    int SetControlCaption(std::string_view name, std::string_view text);
    // All elements of a control array in index order.
    std::vector<Item*> Elements(std::string_view name) const;
    // Loads element `index` of a control array with the settings of its element 0. Throws
    // base::RuntimeError 360 when the element exists, 340 when there is no element 0.
    Item& LoadElement(std::string_view name, int index);
    void UnloadElement(std::string_view name, int index);
    // Adds a control made in code into `container` (nullptr = the form) and places it.
    Item& AddControl(std::unique_ptr<Item> control, std::string name, int index = -1,
                     Item* container = nullptr);

protected:
    virtual void OnLoad() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnResize() {}
    virtual void OnPaint() {}
    virtual void OnQueryUnload(bool& /*cancel*/, UnloadMode /*mode*/) {}
    virtual void OnUnload(bool& /*cancel*/) {}
    // Menu commands and other WM_COMMAND ids the form's controls did not take.
    virtual void OnCommand(int /*id*/) {}
    // A key went down (virtual-key code, shift state as in MouseEvent); 0 drops it.
    virtual void OnKeyDown(int& /*key*/, int /*shift*/) {}
    // Ctrl+Tab (Ctrl+Shift+Tab: backward) in a window of pages; false when it has none.
    virtual bool OnTurnPage(bool /*backward*/) { return false; }

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    struct Entry {
        std::unique_ptr<Item> item;
        Item* container = nullptr;
        std::string type;
        std::vector<PropertyLine> properties;  // as described, for new elements of its array
    };
    void BuildFromDescription(const std::string& file, const std::string& text,
                              std::vector<std::pair<Item*, Item*>>& placed);
    void DropControls();
    void InheritFont(Item& item) const;
    void ApplyDescription(const FormDescription& d);
    bool ApplyFormProperty(std::string_view key, std::string_view value, std::string& error);
    bool ApplyWindowKindProperty(std::string_view key, std::string_view value, std::string& error);
    void CreateFormWindow();
    void BuildControls(const std::vector<ControlDescription>& list, Item* container,
                       const std::string& file, std::vector<std::pair<Item*, Item*>>& placed);
    void PlaceItem(Item& item, Item* container);
    void BuildMenu(const ControlDescription& d, MenuItem* parent, const std::string& file);
    void ClickDialogButton(bool cancel);
    Item* DialogButton(bool cancel) const;
    void DockAligned();
    void ApplyTabOrder();
    LRESULT OnClose();
    LRESULT OnKeyDownMessage(WPARAM wp);
    // Activation restores the focus the form had (else the first tab stop) before OnActivate.
    LRESULT OnActivateMessage(WPARAM wp);
    void RestoreFocus();
    void RefocusIfLost(HWND fallback);
    // The session ends: QueryUnload is asked once, when the system asks; the unload follows
    // when the session really ends.
    LRESULT OnQueryEndSession();
    void OnEndSession(bool ending);
    bool UnloadAfterQuery();
    static int& LoadedCount();
    // Posted by FocusTakenAway; wParam is where the system put the focus.
    static constexpr UINT kRefocusMessage = WM_APP + 0x4B46;

    std::string name_;
    std::string descriptionFile_;
    std::string descriptionText_;
    forms::Canvas canvas_;
    MenuBar menus_;
    Picture icon_;
    std::vector<std::unique_ptr<Entry>> items_;
    int nextId_ = 100;
    std::string caption_;
    std::string describedFont_;  // the form's Font as its description gives it
    RECT bounds_{0, 0, 0, 0};    // pixels; width 0 = not set
    int clientWidth_ = 0;        // twips; 0 = not set
    int clientHeight_ = 0;
    forms::BorderStyle borderStyle_ = forms::BorderStyle::Sizable;
    StartUpPosition startUp_ = StartUpPosition::WindowsDefault;
    bool controlBox_ = true;
    bool showInTaskbar_ = true;
    bool minButton_ = true;
    bool maxButton_ = true;
    bool modal_ = false;
    bool shownOnce_ = false;
    bool coverControls_ = false;  // while showing from hidden, until the first erase
    bool loadedEventsOn_ = false;
    bool keyPreview_ = false;
    bool endSessionAgreed_ = false;
    HWND savedFocus_ = nullptr;  // the control that had the focus when the form was deactivated
    std::optional<forms::WindowState> pendingState_;
};

// Runs the message loop until no form is loaded any more (or the quit message).
void RunApplication();

}  // namespace forms
