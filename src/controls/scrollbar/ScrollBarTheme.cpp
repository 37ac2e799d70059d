// The visual-style theme of the running system, through uxtheme.

#include "controls/scrollbar/ScrollBarTheme.h"

#include <uxtheme.h>

#include <string>

namespace controls::scrollbar {
namespace {

// Finds out whether a visual style is available and in use, and draws single scroll bar pieces
// with it. StylesInUse goes from the platform version to the library, the theme file and the
// theme's name, and the first step that fails answers false. DrawPart does not repeat these checks
// and reports failure through its result. No theme state is kept between calls, so each answer
// reflects the system at that moment.
constexpr DWORD kNtPlatform = 2;  // VER_PLATFORM_WIN32_NT
constexpr int kNameLength = 255;

class LibraryHandle {
   public:
    explicit LibraryHandle(const char* name) : module_(LoadLibraryA(name)) {}
    ~LibraryHandle() {
        if (module_) {
            FreeLibrary(module_);
        }
    }
    LibraryHandle(const LibraryHandle&) = delete;
    LibraryHandle& operator=(const LibraryHandle&) = delete;
    HMODULE get() const { return module_; }

   private:
    HMODULE module_;
};

// Text up to the first NUL of a wide buffer.
std::wstring CutAtNul(const wchar_t* text) { return std::wstring(text); }

class UxScrollBarTheme final : public ScrollBarTheme {
   public:
    bool StylesPossible() override {
        OSVERSIONINFOA info{};
        info.dwOSVersionInfoSize = sizeof(info);
        if (!GetVersionExA(&info) || info.dwPlatformId != kNtPlatform) {
            return false;
        }
        // Version 5.0 fails and 5.1 passes, as does every major version above 5.
        return info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion > 0);
    }

    bool StylesInUse() override {
        if (!StylesPossible()) {
            return false;
        }
        // Loaded only for this check; the destructor frees it on each of the returns below.
        LibraryHandle library("UXTheme.dll");
        if (!library.get()) {
            return false;
        }
        // The extra zeroed element keeps the text terminated even if all kNameLength characters
        // are filled.
        wchar_t file[kNameLength + 1] = {};
        if (FAILED(GetCurrentThemeName(file, kNameLength, nullptr, 0, nullptr, 0)) ||
            CutAtNul(file).empty()) {
            return false;
        }
        wchar_t name[kNameLength + 1] = {};
        if (FAILED(GetThemeDocumentationProperty(file, L"ThemeName", name, kNameLength))) {
            return false;
        }
        return !CutAtNul(name).empty();
    }

    bool DrawPart(HWND hwnd, HDC dc, int part, int state, const RECT& rect) override {
        // Opened and closed for each piece, so no theme handle outlives a change of the visual
        // style.
        HTHEME theme = OpenThemeData(hwnd, L"ScrollBar");
        if (!theme) {
            return false;
        }
        const bool drawn = SUCCEEDED(DrawThemeBackground(theme, dc, part, state, &rect, &rect));
        CloseThemeData(theme);
        return drawn;
    }
};

}  // namespace

ScrollBarTheme& SystemScrollBarTheme() {
    // Created on the first call and kept until the program ends, so controls may hold a pointer to
    // it.
    static UxScrollBarTheme theme;
    return theme;
}

}  // namespace controls::scrollbar
