#pragma once
// Copy Image To Clipboard and Set Wallpaper, shared by the commands on finds and the viewer:
// the find is loaded into the main window's scratch box PicClipboard, used, and let go.

#include <string>

namespace forms {
class Form;
}

namespace browser {

// Puts the find's picture on the clipboard as a bitmap. A find that does not load as a picture
// leaves the clipboard as it was; false then.
bool CopyPictureFileToClipboard(const std::string& path, forms::Form& form1);

// Writes the find's picture as "KVG_WALL.bmp" in the Windows folder and makes that the desktop
// wallpaper. A find that does not load as a picture changes nothing; false then.
bool SetPictureFileAsWallpaper(const std::string& path, forms::Form& form1);

}  // namespace browser
