// The system's theme for the side bar, and its click-sound player.

#include "controls/sidebar/SideBarTheme.h"

#include <mmsystem.h>
#include <uxtheme.h>

#include <unordered_map>

namespace controls::sidebar {
namespace {

class UxSideBarTheme final : public SideBarTheme {
   public:
    bool DrawPart(HWND hwnd, HDC dc, int part, int state, const RECT& rect) override {
        HTHEME theme = Opened(hwnd);
        return theme && DrawThemeBackground(theme, dc, part, state, &rect, &rect) == S_OK;
    }

    void Forget(HWND hwnd) override {
        const auto it = opened_.find(hwnd);
        if (it == opened_.end()) {
            return;
        }
        if (it->second) {
            CloseThemeData(it->second);
        }
        opened_.erase(it);
    }

   private:
    // A window's theme data is opened once, not at every part: under Wine each opening costs
    // calls to its server, and a redraw of the bar draws a dozen parts. No theme is kept too.
    // Each bar lets go of its own when destroyed; what is left at exit goes with the process.
    HTHEME Opened(HWND hwnd) {
        const auto it = opened_.find(hwnd);
        if (it != opened_.end()) {
            return it->second;
        }
        HTHEME theme = OpenThemeData(hwnd, L"EXPLORERBAR");
        opened_.emplace(hwnd, theme);
        return theme;
    }

    std::unordered_map<HWND, HTHEME> opened_;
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
