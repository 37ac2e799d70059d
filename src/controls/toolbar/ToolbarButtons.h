#pragma once
// The toolbar's button records and the list that holds them, addressed from 1, with the
// reordering operations the designer's property list and the host call.

#include <cstdint>
#include <string>
#include <vector>

#include "forms/Picture.h"

namespace controls::toolbar {

// One button or separator. X, Y and InChevron are written only by the layout pass.
struct ToolbarButton {
    std::string Caption = "B";
    forms::Picture Icon;
    bool Enabled = true;
    std::int32_t Type = 0;  // 0 button; anything else is drawn and laid out as a separator
    std::string ToolTipText;
    std::int32_t ToolTipIcon = 1;  // 0 none, 1 information, 2 warning, 3 error
    bool Pressed = false;
    std::int32_t IconAllignment = 4;  // 0 top, 1 bottom, 2 left, 3 right, 4 centre
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool InChevron = false;

    bool IsSeparator() const { return Type != 0; }
};

// The error every bad button index gives through the control's own operations.
[[noreturn]] void RaiseIndexOutOfRange();
// The error of the value methods' bad button index.
[[noreturn]] void RaiseSubscriptOutOfRange();

class ButtonList {
   public:
    ButtonList() : buttons_(1) {}

    std::int32_t Count() const { return static_cast<std::int32_t>(buttons_.size()); }
    bool Contains(std::int32_t index) const { return index >= 1 && index <= Count(); }
    // 1-based; the caller checks the index first.
    ToolbarButton& operator[](std::int32_t index) { return buttons_[Slot(index)]; }
    const ToolbarButton& operator[](std::int32_t index) const { return buttons_[Slot(index)]; }

    // Keeps buttons 1..min(old, n); appended ones are new buttons. n below 1 is refused.
    void Resize(std::int32_t n);
    // n fresh records (for loading).
    void Reset(std::int32_t n);
    // Raise error 33 for a bad index; the last remaining button is never removed.
    void Remove(std::int32_t index);
    void InsertTo(std::int32_t index, std::int32_t newIndex);
    void MoveTo(std::int32_t index, std::int32_t newIndex);

   private:
    static std::size_t Slot(std::int32_t index) { return static_cast<std::size_t>(index - 1); }
    void Check(std::int32_t index) const;

    std::vector<ToolbarButton> buttons_;
};

}  // namespace controls::toolbar
