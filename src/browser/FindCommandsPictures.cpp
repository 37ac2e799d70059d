/*
 * Both functions take a snapshot of the loaded picture, pass it on, and empty the shared box
 * whether or not that worked.
 */
#include "browser/FindCommandsPictures.h"

#include "browser/ViewerSteps.h"
#include "forms/Form.h"
#include "forms/PictureBox.h"
#include "pictures/win/PictureLoader.h"
#include "services/Paths.h"
#include "services/Shell.h"

namespace browser {
namespace {

// The find in PicClipboard and a snapshot of it; the empty picture when it does not load.
forms::Picture LoadIntoScratch(const std::string& path, forms::PictureBox& box) {
    TryStep([&] { pictures::LoadPictureFile(path, box); });
    return box.Picture().IsEmpty() ? forms::Picture() : box.Surface().Image();
}

// The box must be left empty: LoadIntoScratch judges a load by whether the box holds a picture,
// and an old one would pass for the new.
void LetGo(forms::PictureBox& box) {
    box.SetPicture(forms::Picture());
    box.Surface().Cls();
}

}  // namespace

bool CopyPictureFileToClipboard(const std::string& path, forms::Form& form1) {
    auto& box = form1.Get<forms::PictureBox>("PicClipboard");
    const forms::Picture image = LoadIntoScratch(path, box);
    const bool ok = !image.IsEmpty() && image.CopyToClipboard(form1.Hwnd());
    LetGo(box);
    return ok;
}

bool SetPictureFileAsWallpaper(const std::string& path, forms::Form& form1) {
    auto& box = form1.Get<forms::PictureBox>("PicClipboard");
    const forms::Picture image = LoadIntoScratch(path, box);
    bool ok = false;
    if (!image.IsEmpty()) {
        const std::string wall = services::WallpaperBitmapPath();
        const std::string shortPath = services::GetShortPath(wall);
        // The file is saved before it is made the wallpaper, and a failed save skips that step.
        // The full path serves when no short one was obtained.
        ok =
            image.Save(wall) && services::SetDesktopWallpaper(shortPath.empty() ? wall : shortPath);
    }
    LetGo(box);
    return ok;
}

}  // namespace browser
