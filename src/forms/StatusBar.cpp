/*
 * Wraps the common-controls status bar and works out the widths of its panels. Panels, simple text
 * and style are kept in the object, so they can be set before the window exists, and Place sends
 * them once it has been created. Adding a panel, changing a panel's text or resizing the bar runs
 * the whole layout again, which sends all part edges and texts anew.
 */
#include "forms/StatusBar.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "forms/Gdi.h"
#include "forms/ImageList.h"
#include "forms/Screen.h"
#include "forms/Values.h"

namespace forms {

StatusBar::StatusBar() {
    EnsureCommonControls();
    SetAlign(forms::Align::Bottom);
}

int StatusBar::AddPanel(std::string_view text, int widthTwips, PanelAutoSize autoSize) {
    // The width is converted to pixels once, here: 1440 twips are 96 pixels at 96 dpi.
    panels_.push_back({std::string(text), TwipsToPixelsX(widthTwips), autoSize});
    Layout();
    return PanelCount();
}

// Panel numbers start at 1; a number out of range gives an empty string.
std::string StatusBar::PanelText(int panel) const {
    return panel >= 1 && panel <= PanelCount() ? panels_[static_cast<std::size_t>(panel - 1)].text
                                               : std::string();
}

void StatusBar::SetPanelText(int panel, std::string_view text) {
    if (panel < 1 || panel > PanelCount()) {
        return;
    }
    panels_[static_cast<std::size_t>(panel - 1)].text = std::string(text);
    Layout();
}

void StatusBar::SetSimpleText(std::string_view text) {
    // The temporary copy lets SetSimple pass a view of simpleText_ itself.
    simpleText_ = std::string(text);
    if (Hwnd()) {
        SendMessageA(Hwnd(), SB_SETTEXTA, SB_SIMPLEID,
                     reinterpret_cast<LPARAM>(simpleText_.c_str()));
    }
}

void StatusBar::SetSimple(bool on) {
    simple_ = on;
    if (Hwnd()) {
        SendMessageA(Hwnd(), SB_SIMPLE, on, 0);
    }
    SetSimpleText(simpleText_);
}

// Works in three passes: measure each panel, share the spare room among the springs, then cut
// widths if the sum is too large. Does nothing until there is both a window and a panel.
void StatusBar::Layout() {
    if (!Hwnd() || panels_.empty()) {
        return;
    }
    const int total = ClientRect().right;
    MemoryDc dc(CreateCompatibleDC(nullptr));
    SelectGuard font(dc.get(), reinterpret_cast<HFONT>(SendMessageA(Hwnd(), WM_GETFONT, 0, 0)));
    std::vector<int> widths;
    int fixed = 0, springs = 0;
    for (const Panel& p : panels_) {
        int w = p.width;
        if (p.autoSize == PanelAutoSize::Contents) {
            SIZE size{};
            GetTextExtentPoint32A(dc.get(), p.text.c_str(), static_cast<int>(p.text.size()), &size);
            // The text's extent plus 12 pixels of spacing.
            w = size.cx + 12;
        }
        springs += p.autoSize == PanelAutoSize::Spring;
        fixed += p.autoSize == PanelAutoSize::Spring ? 0 : w;
        widths.push_back(w);
    }
    const int room = total > fixed ? total - fixed : 0;
    int sum = 0;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (panels_[i].autoSize == PanelAutoSize::Spring) {
            // A spring's own width is its minimum. With 600 pixels in total, 200 of them fixed and
            // two springs, each spring gets 200. The divisor cannot be zero, as this panel was
            // itself counted.
            widths[i] = std::max(panels_[i].width, room / springs);
        }
        sum += widths[i];
    }
    // Too narrow for every panel: the first ones give up room, so the last stays in sight
    // beside the size grip.
    const int grip = (GetWindowLongA(Hwnd(), GWL_STYLE) & SBARS_SIZEGRIP) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int excess = sum + grip - total;
    for (std::size_t i = 0; excess > 0 && i + 1 < panels_.size(); ++i) {
        // Widths 150, 150 and 100 with a grip of 17 in 300 pixels are 117 too many, so the first
        // panel shrinks to 33. A panel stops at 0 and the next one gives up the rest; the last is
        // not cut.
        const int give = std::min(excess, widths[i]);
        widths[i] -= give;
        excess -= give;
    }
    std::vector<int> edges;
    int x = 0;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        x += widths[i];
        // SB_SETPARTS takes right edges, not widths; -1 runs the last part to the end of the bar.
        edges.push_back(i + 1 == panels_.size() ? -1 : x);
    }
    SendMessageA(Hwnd(), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        SendMessageA(Hwnd(), SB_SETTEXTA, i, reinterpret_cast<LPARAM>(panels_[i].text.c_str()));
    }
}

bool StatusBar::Place(const PlaceArgs& args) {
    // CCS_NORESIZE: the form docks the bar, the bar does not place itself.
    if (!CreateControl(args, {.systemClass = STATUSCLASSNAMEA,
                              .style = CCS_NORESIZE | CCS_NOPARENTALIGN | SBARS_SIZEGRIP})) {
        return false;
    }
    // Panels added before the window existed have not been sent yet.
    Layout();
    if (simple_) {
        SetSimple(true);
    }
    return true;
}

LRESULT StatusBar::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const LRESULT r = Control::OnMessage(msg, wp, lp);
    if (msg == WM_SIZE) {
        Layout();
        // The bar repaints only what a wider size uncovers: the old size grip would stay.
        InvalidateRect(Hwnd(), nullptr, TRUE);
    }
    return r;
}

// Both properties are just stored, with no message to the window; Place applies them when it
// creates the bar.
bool StatusBar::ApplyProperty(std::string_view key, std::string_view value, std::string& error) {
    if (key == "SimpleText") {
        simpleText_ = Unquote(value);
        return true;
    }
    if (key == "Style") {
        const auto v = ParseLong(value);
        if (!v || *v < 0 || *v > 1) {
            return ValueError(error, "0 (panels) or 1 (simple)", key, value);
        }
        simple_ = *v == 1;
        return true;
    }
    return Control::ApplyProperty(key, value, error);
}

}  // namespace forms
