// The visual-style theme of the running system, through uxtheme.

#include "controls/button/ButtonTheme.h"

#include <uxtheme.h>

namespace controls::button {
namespace {

class ThemeHandle {
   public:
    ThemeHandle(HWND hwnd, LPCWSTR classes) : theme_(OpenThemeData(hwnd, classes)) {}
    ~ThemeHandle() {
        if (theme_) {
            CloseThemeData(theme_);
        }
    }
    ThemeHandle(const ThemeHandle&) = delete;
    ThemeHandle& operator=(const ThemeHandle&) = delete;
    HTHEME get() const { return theme_; }

   private:
    HTHEME theme_;
};

class UxButtonTheme final : public ButtonTheme {
   public:
    bool DrawPushButton(HWND hwnd, HDC dc, int state, const RECT& rect, const RECT& regionRect,
                        HRGN* region) override {
        // The class list is the one wide-character text uxtheme takes; it names a theme class.
        ThemeHandle theme(hwnd, L"Button");
        if (!theme.get()) {
            return false;
        }
        if (region) {
            *region = nullptr;
            HRGN rgn = nullptr;
            if (SUCCEEDED(GetThemeBackgroundRegion(theme.get(), dc, 1, state, &regionRect, &rgn))) {
                *region = rgn;
            }
        }
        return SUCCEEDED(DrawThemeBackground(theme.get(), dc, 1, state, &rect, &rect));
    }
};

}  // namespace

ButtonTheme& SystemButtonTheme() {
    static UxButtonTheme theme;
    return theme;
}

}  // namespace controls::button
