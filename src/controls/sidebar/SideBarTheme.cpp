// The system's theme for the side bar, and its click-sound player.

#include "controls/sidebar/SideBarTheme.h"

#include <mmsystem.h>
#include <uxtheme.h>

namespace controls::sidebar {
namespace {

class UxSideBarTheme final : public SideBarTheme {
   public:
    bool DrawPart(HWND hwnd, HDC dc, int part, int state, const RECT& rect) override {
        HTHEME theme = OpenThemeData(hwnd, L"EXPLORERBAR");
        if (!theme) {
            return false;
        }
        const bool drawn = DrawThemeBackground(theme, dc, part, state, &rect, &rect) == S_OK;
        CloseThemeData(theme);
        return drawn;
    }
};

class ResourceSoundPlayer final : public ClickSoundPlayer {
   public:
    void Play(int id) override {
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "Sounds");
        HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (bytes) {
            // A resource stays mapped while the program runs, so playing it asynchronously from
            // memory is safe.
            PlaySoundA(static_cast<LPCSTR>(bytes), nullptr, SND_ASYNC | SND_NODEFAULT | SND_MEMORY);
        }
    }
};

}  // namespace

SideBarTheme& SystemSideBarTheme() {
    static UxSideBarTheme theme;
    return theme;
}

ClickSoundPlayer& SystemClickSoundPlayer() {
    static ResourceSoundPlayer player;
    return player;
}

}  // namespace controls::sidebar
