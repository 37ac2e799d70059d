#pragma once
// The side bar's tooltip: one tool over the component's window whose text follows the box
// under the pointer (empty text shows nothing).

#include <windows.h>

#include <string>
#include <string_view>

namespace controls::sidebar {

class SideBarToolTip {
   public:
    SideBarToolTip() = default;
    ~SideBarToolTip();
    SideBarToolTip(const SideBarToolTip&) = delete;
    SideBarToolTip& operator=(const SideBarToolTip&) = delete;

    // Makes the tooltip window for `owner`; false when the platform gives none.
    bool Create(HWND owner);
    void SetText(std::string_view text);
    const std::string& Text() const { return text_; }
    HWND Hwnd() const { return tip_; }

   private:
    HWND owner_ = nullptr;
    HWND tip_ = nullptr;
    std::string text_;
};

}  // namespace controls::sidebar
