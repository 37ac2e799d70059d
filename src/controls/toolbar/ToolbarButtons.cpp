/*
 * Holds the toolbar's buttons in a vector and resizes, removes and reorders them by index. Remove,
 * InsertTo and MoveTo check their indexes first, so a bad one throws before anything has changed.
 * The list is not emptied here: Resize ignores counts below 1, Reset raises them to 1, and Remove
 * keeps a last button.
 */
#include "controls/toolbar/ToolbarButtons.h"

#include <algorithm>
#include <utility>

#include "base/RuntimeError.h"

namespace controls::toolbar {

void RaiseIndexOutOfRange() { throw base::RuntimeError(33, "", "Index out or range!!"); }

void RaiseSubscriptOutOfRange() { throw base::RuntimeError(9, "", "Subscript out of range"); }

void ButtonList::Check(std::int32_t index) const {
    if (!Contains(index)) {
        RaiseIndexOutOfRange();
    }
}

void ButtonList::Resize(std::int32_t n) {
    if (n < 1) {
        return;
    }
    buttons_.resize(static_cast<std::size_t>(n));
}

void ButtonList::Reset(std::int32_t n) {
    buttons_.assign(static_cast<std::size_t>(std::max(n, 1)), ToolbarButton{});
}

void ButtonList::Remove(std::int32_t index) {
    Check(index);
    if (Count() == 1) {
        return;
    }
    buttons_.erase(buttons_.begin() + static_cast<std::ptrdiff_t>(Slot(index)));
}

void ButtonList::InsertTo(std::int32_t index, std::int32_t newIndex) {
    Check(index);
    Check(newIndex);
    const auto from = buttons_.begin() + static_cast<std::ptrdiff_t>(Slot(index));
    const auto to = buttons_.begin() + static_cast<std::ptrdiff_t>(Slot(newIndex));
    if (newIndex < index) {
        // Moving 5 to 2 shifts 2, 3 and 4 up by one; the other branch shifts the buttons between
        // down.
        std::rotate(to, from, from + 1);
    } else if (newIndex > index) {
        std::rotate(from, from + 1, to + 1);
    }
}

void ButtonList::MoveTo(std::int32_t index, std::int32_t newIndex) {
    Check(index);
    Check(newIndex);
    // Only these two trade places, unlike InsertTo.
    std::swap(buttons_[Slot(index)], buttons_[Slot(newIndex)]);
}

}  // namespace controls::toolbar
