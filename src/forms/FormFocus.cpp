// The keyboard focus of a form: the tab route through all its containers, the focus a form
// gets when it is activated, and Enter on a focused button.

#include <algorithm>
#include <utility>

#include "forms/Buttons.h"
#include "forms/Control.h"
#include "forms/Form.h"

namespace forms {
namespace {

bool KeyHeld(int key) { return GetKeyState(key) < 0; }

// Visible (with all its containers) and enabled (with all its containers up to the form).
bool Reachable(HWND form, HWND w) {
    if (!w || !IsWindowVisible(w)) {
        return false;
    }
    for (HWND h = w; h && h != form; h = GetParent(h)) {
        if (!IsWindowEnabled(h)) {
            return false;
        }
    }
    return true;
}

// The tab stop that holds `focus` (the tab stop itself or a window inside it, as the edit box of
// a combo box); stops.size() when none does.
std::size_t OwnerOf(const std::vector<HWND>& stops, HWND focus) {
    for (HWND h = focus; h; h = GetParent(h)) {
        const auto it = std::find(stops.begin(), stops.end(), h);
        if (it != stops.end()) {
            return static_cast<std::size_t>(it - stops.begin());
        }
    }
    return stops.size();
}

// The option buttons beside `option` in its container that can be chosen, in their order there.
std::vector<OptionButton*> OptionGroup(HWND form, HWND option) {
    std::vector<OptionButton*> group;
    const HWND container = GetParent(option);
    for (HWND w = container ? GetWindow(container, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
        auto* other = dynamic_cast<OptionButton*>(Window::FromHandle(w));
        if (other && (w == option || Reachable(form, w))) {
            group.push_back(other);
        }
    }
    return group;
}

}  // namespace

bool Form::MoveInOptionGroup(const MSG& msg) {
    const WPARAM key = msg.wParam;
    if (key != VK_UP && key != VK_DOWN && key != VK_LEFT && key != VK_RIGHT) {
        return false;
    }
    const HWND focus = GetFocus();
    if (!focus || !IsChild(Hwnd(), focus) || !dynamic_cast<OptionButton*>(Window::FromHandle(focus))) {
        return false;
    }
    const std::vector<OptionButton*> group = OptionGroup(Hwnd(), focus);
    const auto at = std::find_if(group.begin(), group.end(), [&](const OptionButton* o) { return o->Hwnd() == focus; });
    if (at == group.end()) {
        return false;
    }
    const std::size_t n = group.size(), i = static_cast<std::size_t>(at - group.begin());
    OptionButton* next = group[key == VK_UP || key == VK_LEFT ? (i + n - 1) % n : (i + 1) % n];
    const HWND target = next->Hwnd();
    // Chosen while the focus is still on the option the key was pressed on: the choice's handler
    // can tell it from a click, which gives the option the focus first. The handler may unload
    // the form.
    next->SetValue(true);
    if (IsWindow(target)) {
        ::SetFocus(target);
    }
    return true;
}

std::vector<HWND> Form::TabStops() const {
    std::vector<std::pair<int, HWND>> found;
    for (const auto& e : items_) {
        const auto* c = dynamic_cast<const Control*>(e->item.get());
        const HWND w = c ? c->Hwnd() : nullptr;
        if (w && (GetWindowLongA(w, GWL_STYLE) & WS_TABSTOP) && Reachable(Hwnd(), w)) {
            found.emplace_back(c->TabIndex(), w);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<HWND> stops;
    for (const auto& [index, w] : found) {
        stops.push_back(w);
    }
    return stops;
}

void Form::FocusFirstTabStop() {
    if (!Hwnd()) {
        return;
    }
    const std::vector<HWND> stops = TabStops();
    ::SetFocus(stops.empty() ? Hwnd() : stops.front());
}

void Form::MoveFocus(HWND from, bool backward) {
    const std::vector<HWND> stops = TabStops();
    if (stops.empty()) {
        return;
    }
    const std::size_t n = stops.size();
    const std::size_t at = OwnerOf(stops, from);
    std::size_t next = backward ? n - 1 : 0;
    if (at < n) {
        next = backward ? (at + n - 1) % n : (at + 1) % n;
    }
    ::SetFocus(stops[next]);
}

bool Form::HandleNavigationKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || KeyHeld(VK_MENU) || Destroying()) {
        return false;
    }
    if (msg.wParam != VK_TAB && msg.wParam != VK_RETURN) {
        return !KeyHeld(VK_CONTROL) && MoveInOptionGroup(msg);
    }
    if (KeyHeld(VK_CONTROL)) {
        if (msg.wParam != VK_TAB || !OnTurnPage(KeyHeld(VK_SHIFT))) {
            return false;
        }
        FocusFirstTabStop();
        return true;
    }
    const HWND focus = GetFocus();
    if (focus && focus != Hwnd() && !IsChild(Hwnd(), focus)) {
        return false;
    }
    LRESULT code = 0;
    if (focus && focus != Hwnd()) {
        MSG copy = msg;
        code = SendMessageA(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy));
    }
    if (msg.wParam == VK_TAB) {
        if (code & DLGC_WANTTAB) {
            return false;
        }
        MoveFocus(focus, KeyHeld(VK_SHIFT));
        return true;
    }
    // Enter presses the focused button, whichever button is the form's default.
    const bool button = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
    if (!button || (code & DLGC_WANTMESSAGE) || !IsWindowEnabled(focus)) {
        return false;
    }
    SendMessageA(focus, BM_CLICK, 0, 0);
    return true;
}

LRESULT Form::OnActivateMessage(WPARAM wp) {
    if (LOWORD(wp) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(Hwnd(), focus)) {
            savedFocus_ = focus;
        }
        if (!Destroying()) {
            OnDeactivate();
        }
        return 0;
    }
    // The system's default would put the focus on the form itself, after OnActivate chose one.
    if (HIWORD(wp) == 0 && !Destroying()) {
        RestoreFocus();
    }
    if (!Destroying()) {
        OnActivate();
    }
    return 0;
}

void Form::RestoreFocus() {
    const HWND focus = GetFocus();
    if (focus && IsChild(Hwnd(), focus) && Reachable(Hwnd(), focus)) {
        return;
    }
    if (savedFocus_ && IsWindow(savedFocus_) && IsChild(Hwnd(), savedFocus_) &&
        Reachable(Hwnd(), savedFocus_)) {
        ::SetFocus(savedFocus_);
        return;
    }
    FocusFirstTabStop();
}

void Form::FocusTakenAway(HWND control) {
    const HWND root = control ? GetAncestor(control, GA_ROOT) : nullptr;
    if (root && dynamic_cast<Form*>(Window::FromHandle(root))) {
        PostMessageA(root, kRefocusMessage, reinterpret_cast<WPARAM>(GetFocus()), 0);
    }
}

void Form::RefocusIfLost(HWND fallback) {
    if (Destroying() || GetActiveWindow() != Hwnd()) {
        return;
    }
    const HWND focus = GetFocus();
    const std::vector<HWND> stops = TabStops();
    const bool lost = !focus || focus == Hwnd() ||
                      (focus == fallback && OwnerOf(stops, focus) == stops.size());
    if (lost) {
        FocusFirstTabStop();
    }
}

}  // namespace forms
