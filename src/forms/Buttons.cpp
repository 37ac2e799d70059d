/*
 * Creates the button controls and keeps their stored state in step with the system windows.
 * Properties applied before a window exists go into members, and Place creates the window and
 * hands those values over. Afterwards clicks come in through OnReflect, which updates the state
 * and raises onClick. The frame differs: it has a canvas that sees its messages first and draws
 * its border and caption.
 */
#include "forms/Buttons.h"

#include "forms/PictureBox.h"
#include "forms/Values.h"

namespace forms {
namespace {

bool IsClick(UINT msg, WPARAM wp) { return msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED; }

}  // namespace

bool CommandButton::Place(const PlaceArgs& args) {
    // The style is fixed at creation, so Default has to be applied before Place to show.
    const DWORD kind = isDefault_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    return CreateControl(args, {.systemClass = "BUTTON", .style = kind | WS_TABSTOP});
}

bool CommandButton::OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (IsClick(msg, wp)) {
        Click();
        result = 0;
        return true;
    }
    return Control::OnReflect(msg, wp, lp, result);
}

bool CommandButton::ApplyProperty(std::string_view key, std::string_view value,
                                  std::string& error) {
    if (key == "Default" || key == "Cancel") {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        (key == "Default" ? isDefault_ : isCancel_) = *v;
        return true;
    }
    return Control::ApplyProperty(key, value, error);
}

int CheckBox::Value() const {
    // Before the window exists value_ is the state; afterwards the window is asked.
    if (!Hwnd()) {
        return value_;
    }
    const LRESULT state = SendMessageA(Hwnd(), BM_GETCHECK, 0, 0);
    return state == BST_CHECKED ? 1 : state == BST_INDETERMINATE ? 2 : 0;
}

void CheckBox::SetValue(int v) {
    if (v < 0 || v > 2) {
        return;
    }
    // Compared before value_ is overwritten, because without a window Value() returns value_ and a
    // change would go unseen.
    const bool changed = v != Value();
    value_ = v;
    if (Hwnd()) {
        // The values 0, 1 and 2 equal BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE, so no
        // mapping is needed.
        SendMessageA(Hwnd(), BM_SETCHECK, static_cast<WPARAM>(v), 0);
    }
    if (changed) {
        RaiseEvent(onClick);
    }
}

bool CheckBox::Place(const PlaceArgs& args) {
    // BS_3STATE does not change its own mark on a click, which leaves the next state to OnReflect.
    // An automatic style would toggle a second time.
    if (!CreateControl(args, {.systemClass = "BUTTON", .style = BS_3STATE | WS_TABSTOP})) {
        return false;
    }
    SendMessageA(Hwnd(), BM_SETCHECK, static_cast<WPARAM>(value_), 0);
    return true;
}

bool CheckBox::OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (IsClick(msg, wp)) {
        // A user's click toggles between checked and unchecked (a grayed box becomes unchecked).
        const int next = Value() == 0 ? 1 : 0;
        value_ = next;
        SendMessageA(Hwnd(), BM_SETCHECK, static_cast<WPARAM>(next), 0);
        RaiseEvent(onClick);
        result = 0;
        return true;
    }
    return Control::OnReflect(msg, wp, lp, result);
}

bool CheckBox::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "Value") {
        const auto v = ParseLong(value);
        if (!v || *v < 0 || *v > 2) {
            return ValueError(error, "0, 1 or 2", key, value);
        }
        // Stored without a message or an event; Place sends it to the window.
        value_ = *v;
        return true;
    }
    return Control::ApplyProperty(key, value, error);
}

bool OptionButton::Value() const {
    return Hwnd() ? SendMessageA(Hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED : value_;
}

// Walks the windows that share this one's parent and clears the other option buttons; other
// controls fail the cast and are skipped. Without a window there is no parent and the loop does
// not run.
void OptionButton::ClearSiblings() {
    HWND parent = Hwnd() ? GetParent(Hwnd()) : nullptr;
    for (HWND w = parent ? GetWindow(parent, GW_CHILD) : nullptr; w;
         w = GetWindow(w, GW_HWNDNEXT)) {
        auto* other = dynamic_cast<OptionButton*>(Window::FromHandle(w));
        if (other && other != this) {
            // The stored value is cleared along with the mark, since OnReflect compares against
            // it: a stale true would swallow onClick at the sibling's next click.
            other->value_ = false;
            SendMessageA(w, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

void OptionButton::SetValue(bool on) {
    const bool changed = on != Value();
    value_ = on;
    if (Hwnd()) {
        SendMessageA(Hwnd(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if (on) {
        ClearSiblings();
    }
    // Switching a button off raises nothing, so a change of selection gives one event, from the
    // button that was chosen.
    if (changed && on) {
        RaiseEvent(onClick);
    }
}

bool OptionButton::Place(const PlaceArgs& args) {
    // Automatic, so that the dialog keys' arrows select within the group as they move.
    if (!CreateControl(args, {.systemClass = "BUTTON", .style = BS_AUTORADIOBUTTON | WS_TABSTOP})) {
        return false;
    }
    // The new window starts unchecked, so SetValue sees a change: it sets the mark, clears the
    // siblings and raises onClick.
    if (value_) {
        SetValue(true);
    }
    return true;
}

bool OptionButton::OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (IsClick(msg, wp)) {
        // Value() would ask the window, which may already show the new mark, so the stored value
        // decides whether this click is a change.
        const bool was = value_;  // the button may have checked itself already
        SendMessageA(Hwnd(), BM_SETCHECK, BST_CHECKED, 0);
        value_ = true;
        ClearSiblings();
        if (!was) {
            RaiseEvent(onClick);
        }
        result = 0;
        return true;
    }
    return Control::OnReflect(msg, wp, lp, result);
}

bool OptionButton::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "Value") {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        value_ = *v;
        return true;
    }
    return Control::ApplyProperty(key, value, error);
}

bool Frame::Place(const PlaceArgs& args) {
    // WS_EX_CONTROLPARENT lets the Tab key reach the controls inside, and WS_CLIPCHILDREN keeps
    // the frame from painting over them.
    if (!CreateControl(args, {.ownClass = WindowClass::Surface,
                              .style = WS_CLIPCHILDREN,
                              .exStyle = WS_EX_CONTROLPARENT})) {
        return false;
    }
    canvas_.Attach(Hwnd());
    canvas_.SetUnderlay([this](HDC dc) { DrawBorder(dc); });
    return true;
}

void Frame::DrawBorder(HDC dc) {
    SelectGuard font(dc, Font().Handle());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    RECT r = ClientRect();
    // Lowers the edge by half a text line so that it runs through the middle of the caption; a
    // height of 16 puts it at 8.
    r.top += tm.tmHeight / 2;
    DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
    const std::string caption = Caption();
    if (caption.empty()) {
        return;
    }
    SIZE size{};
    GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    // Leaves two pixels on each side of the text: a caption 50 wide gets the rectangle from 8 to
    // 62 and is drawn from 10 to 60. ETO_OPAQUE fills it with the back colour, which interrupts
    // the edge behind the caption.
    RECT text{8, 0, 8 + size.cx + 4, tm.tmHeight};
    SetBkColor(dc, TranslateColor(canvas_.Surface().BackColor()));
    SetTextColor(dc, TranslateColor(canvas_.Surface().ForeColor()));
    ExtTextOutA(dc, 10, 0, ETO_OPAQUE, &text, caption.c_str(), static_cast<UINT>(caption.size()),
                nullptr);
}

LRESULT Frame::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (canvas_.HandleMessage(msg, wp, lp, result, nullptr)) {
        return result;
    }
    if (msg == WM_NCDESTROY) {
        // The canvas lets go of the handle as the window is destroyed, and the message still goes
        // on to Control.
        canvas_.Attach(nullptr);
    }
    return Control::OnMessage(msg, wp, lp);
}

bool Frame::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "BackColor" || key == "ForeColor") {
        // An empty result means the surface did not take the property, which then falls through to
        // Control.
        if (const auto r = ApplySurfaceProperty(canvas_.Surface(), key, value, error)) {
            return *r;
        }
    }
    return Control::ApplyProperty(key, value, error);
}

}  // namespace forms
