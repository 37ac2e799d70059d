// The per-button properties that act on Buttons(Button_Index), the designer's editing commands
// and the methods that reorder and remove buttons.

#include <algorithm>

#include "controls/toolbar/VoToolBar.h"

namespace controls {

using toolbar::ToolbarButton;

// Null means buttonIndex_ names no button, so callers test the result before using it. PointerMove
// writes the hot button into this same index, so the button that the per-button properties act on
// follows the mouse.
ToolbarButton* VoToolBar::Addressed() {
    return buttons_.Contains(buttonIndex_) ? &buttons_[buttonIndex_] : nullptr;
}

const ToolbarButton* VoToolBar::Addressed() const {
    return buttons_.Contains(buttonIndex_) ? &buttons_[buttonIndex_] : nullptr;
}

// With no button addressed the write is dropped: change is not run and Changed is not called.
// Otherwise the field is altered first, so whatever Changed sets off already sees the new value.
void VoToolBar::ChangeAddressed(std::string_view name, Effect effect,
                                const std::function<void(ToolbarButton&)>& change) {
    if (ToolbarButton* b = Addressed()) {
        change(*b);
        Changed(name, effect);
    }
}

namespace {

// A field of the addressed button, or the empty value of its type when none is addressed.
template <class T>
T FieldOr(const ToolbarButton* b, T ToolbarButton::*field, T empty) {
    return b ? b->*field : empty;
}

}  // namespace

std::string VoToolBar::ButtonCaption() const {
    return FieldOr(Addressed(), &ToolbarButton::Caption, std::string());
}
forms::Picture VoToolBar::ButtonIcon() const {
    return FieldOr(Addressed(), &ToolbarButton::Icon, forms::Picture());
}
std::int32_t VoToolBar::Button_Type() const {
    return FieldOr(Addressed(), &ToolbarButton::Type, 0);
}
std::string VoToolBar::ButtonToolTip() const {
    return FieldOr(Addressed(), &ToolbarButton::ToolTipText, std::string());
}
std::int32_t VoToolBar::ButtonToolTipIcon() const {
    return FieldOr(Addressed(), &ToolbarButton::ToolTipIcon, 0);
}
bool VoToolBar::ButtonEnabled() const {
    return FieldOr(Addressed(), &ToolbarButton::Enabled, false);
}
bool VoToolBar::ButtonPressed() const {
    return FieldOr(Addressed(), &ToolbarButton::Pressed, false);
}
std::int32_t VoToolBar::ButtonIconAllignment() const {
    return FieldOr(Addressed(), &ToolbarButton::IconAllignment, 0);
}

void VoToolBar::SetButtonCaption(std::string_view v) {
    ChangeAddressed("ButtonCaption", Effect::Repaint, [v](ToolbarButton& b) { b.Caption = v; });
}
void VoToolBar::SetButtonIcon(const forms::Picture& v) {
    ChangeAddressed("ButtonIcon", Effect::Repaint, [&v](ToolbarButton& b) { b.Icon = v; });
}
// The one setter here that asks for a layout pass; SetButtonValue likewise calls LayOut for the
// type and a plain Redraw for the rest.
void VoToolBar::SetButton_Type(std::int32_t v) {
    ChangeAddressed("Button_Type", Effect::LayOut, [v](ToolbarButton& b) { b.Type = v; });
}
void VoToolBar::SetButtonToolTip(std::string_view v) {
    // ShowButtonToolTip reads the text when it next opens a tip, so neither a repaint nor a layout
    // is requested.
    ChangeAddressed("ButtonToolTip", Effect::None, [v](ToolbarButton& b) { b.ToolTipText = v; });
}
void VoToolBar::SetButtonToolTipIcon(std::int32_t v) {
    ChangeAddressed("ButtonToolTipIcon", Effect::None,
                    [v](ToolbarButton& b) { b.ToolTipIcon = v; });
}
void VoToolBar::SetButtonEnabled(bool v) {
    ChangeAddressed("ButtonEnabled", Effect::Repaint, [v](ToolbarButton& b) { b.Enabled = v; });
}
void VoToolBar::SetButtonPressed(bool v) {
    ChangeAddressed("ButtonPressed", Effect::Repaint, [v](ToolbarButton& b) { b.Pressed = v; });
}
void VoToolBar::SetButtonIconAllignment(std::int32_t v) {
    ChangeAddressed("ButtonIconAllignment", Effect::Repaint,
                    [v](ToolbarButton& b) { b.IconAllignment = v; });
}

// A command in the shape of a property: 1 removes the addressed button and other values do
// nothing.
void VoToolBar::SetButtonRemove(std::int32_t v) {
    if (v != 1) {
        return;
    }
    RemoveButton(buttonIndex_);
    // Keeps the index from pointing past the end. With the last of five buttons removed, Count()
    // is 4 and index 5 becomes 4, while -1 stays -1.
    buttonIndex_ = std::min(buttonIndex_, buttons_.Count());
    // The pass inside RemoveButton painted with the old index, so this one paints with the
    // adjusted one.
    LayOut();
}

void VoToolBar::SetButtonMoveTo(std::int32_t v) {
    MoveButtonTo(buttonIndex_, v);
    // Set after the move, which needs the old index as its source. The selection then follows the
    // button, and Redraw shows it there.
    buttonIndex_ = v;
    Redraw();
}

void VoToolBar::SetButtonInsertTo(std::int32_t v) {
    InsertButtonTo(buttonIndex_, v);
    buttonIndex_ = v;
    Redraw();
}

void VoToolBar::RemoveButton(std::int32_t buttonIndex) {
    const std::int32_t before = buttons_.Count();
    buttons_.Remove(buttonIndex);
    // The count tells whether Remove took anything out; if it is unchanged, the layout pass is
    // skipped.
    if (buttons_.Count() != before) {
        LayOut();
    }
}

void VoToolBar::InsertButtonTo(std::int32_t buttonIndex, std::int32_t newIndex) {
    buttons_.InsertTo(buttonIndex, newIndex);
    LayOut();
}

// Lays out without checking whether the order changed, unlike RemoveButton, which compares counts
// first.
void VoToolBar::MoveButtonTo(std::int32_t buttonIndex, std::int32_t newIndex) {
    buttons_.MoveTo(buttonIndex, newIndex);
    LayOut();
}

}  // namespace controls
