/*
 * Drives the system's EDIT control through window messages and keeps the settings it is created
 * from. ApplyProperty parses form text into fields, and Place later turns those fields into window
 * styles and start-up messages. Selection calls go straight to the live control, so without a
 * window they read as 0 or do nothing. Changes of the text come back through OnReflect, which
 * raises onChange.
 */
#include "forms/TextBox.h"

#include "forms/Values.h"

namespace forms {

int TextBox::SelStart() const {
    DWORD start = 0;
    if (Hwnd()) {
        SendMessageA(Hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    }
    return static_cast<int>(start);
}

int TextBox::SelLength() const {
    DWORD start = 0, end = 0;
    if (Hwnd()) {
        SendMessageA(Hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
    }
    return static_cast<int>(end - start);
}

// EM_SETSEL takes an end position, not a length: start 2 and length 3 select from 2 up to 5.
void TextBox::SetSel(int start, int length) {
    if (Hwnd()) {
        SendMessageA(Hwnd(), EM_SETSEL, static_cast<WPARAM>(start),
                     static_cast<LPARAM>(start + length));
    }
}

std::string TextBox::SelText() const {
    const std::string all = Text();
    const auto start = static_cast<std::size_t>(SelStart());
    // substr throws when the start lies past the end, hence the check; a length that runs over is
    // cut. With "hello", start 1 and length 3 give "ell".
    return start <= all.size() ? all.substr(start, static_cast<std::size_t>(SelLength()))
                               : std::string();
}

void TextBox::SetLocked(bool on) {
    // Kept even without a window, so that Place can create the control read-only.
    locked_ = on;
    if (Hwnd()) {
        SendMessageA(Hwnd(), EM_SETREADONLY, on, 0);
    }
}

bool TextBox::Place(const PlaceArgs& args) {
    DWORD style =
        WS_TABSTOP | (multiLine_ ? ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL : ES_AUTOHSCROLL);
    if (!multiLine_ || !(scrollBars_ & 1)) {
        style |= multiLine_ ? 0 : ES_AUTOHSCROLL;
    }
    if (scrollBars_ & 1) {
        // In a multi-line box ES_AUTOHSCROLL turns word wrap off, which gives the horizontal bar
        // something to scroll.
        style |= WS_HSCROLL | ES_AUTOHSCROLL;
    }
    if (scrollBars_ & 2) {
        style |= WS_VSCROLL;
    }
    if (locked_) {
        style |= ES_READONLY;
    }
    if (passwordChar_) {
        style |= ES_PASSWORD;
    }
    style |= alignment_ == 1 ? ES_RIGHT : alignment_ == 2 ? ES_CENTER : ES_LEFT;
    if (!CreateControl(args, {.systemClass = "EDIT",
                              .style = style,
                              .exStyle = static_cast<DWORD>(border_ ? WS_EX_CLIENTEDGE : 0)})) {
        return false;
    }
    // 0 sends nothing and leaves the control's own limit in force.
    if (maxLength_ > 0) {
        SendMessageA(Hwnd(), EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
    }
    if (passwordChar_) {
        // ES_PASSWORD alone shows the system's default mask, so the chosen character is set here.
        // The unsigned cast keeps characters above 127 from turning into negative values.
        SendMessageA(Hwnd(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(passwordChar_), 0);
    }
    return true;
}

bool TextBox::OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) {
        RaiseEvent(onChange);
        result = 0;
        return true;
    }
    return Control::OnReflect(msg, wp, lp, result);
}

bool TextBox::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    // These keys only fill fields. Place reads them when it builds the window, so they must be
    // applied before it.
    if (key == "MultiLine" || key == "Locked" || key == "BorderStyle") {
        const auto v = ParseBool(value);
        if (!v) {
            return ValueError(error, "True or False", key, value);
        }
        (key == "MultiLine" ? multiLine_ : key == "Locked" ? locked_ : border_) = *v;
        return true;
    }
    if (key == "ScrollBars" || key == "MaxLength" || key == "Alignment") {
        const auto v = ParseLong(value);
        if (!v || *v < 0) {
            return ValueError(error, "a number", key, value);
        }
        (key == "ScrollBars" ? scrollBars_ : key == "MaxLength" ? maxLength_ : alignment_) = *v;
        return true;
    }
    if (key == "PasswordChar") {
        const std::string c = Unquote(value);
        if (c.size() > 1) {
            return ValueError(error, "one character", key, value);
        }
        // An empty value gives 0, which Place takes as no masking.
        passwordChar_ = c.empty() ? 0 : c[0];
        return true;
    }
    return Control::ApplyProperty(key, value, error);
}

}  // namespace forms
