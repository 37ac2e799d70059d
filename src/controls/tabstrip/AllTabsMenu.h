#pragma once
// The all-tabs popup menu: a fixed list of entries, entry k standing for tab k + 1.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace controls::tabstrip {

constexpr int kMenuEntries = 100;

// The caption of each entry; an empty caption is a hidden entry.
std::vector<std::string> MenuCaptions(const std::function<std::string(int tab)>& captionOf);

// Shows the visible entries at a screen point; the chosen entry's index, or -1.
int PopUpAllTabsMenu(HWND owner, const std::vector<std::string>& captions, POINT screen);

}  // namespace controls::tabstrip
