#include "scan/win/PictureCheck.h"

#include <windows.h>

#include <exception>

#include "forms/PictureBox.h"
#include "pictures/Gif.h"
#include "pictures/win/PictureLoader.h"
#include "scan/Writer.h"

namespace scan::win {
namespace {

// True when the loader gives the file a size of at least a pixel each way. The box and its
// picture are gone on return, so a GIF's frames are read without them in memory too.
bool LoadsWithASize(const std::string& path) {
    forms::PictureBox box;  // never shown: only the loaded picture's size is read
    box.SetAutoSize(true);
    pictures::LoadPictureFile(path, box);
    const forms::Picture& picture = box.Picture();
    return !picture.IsEmpty() && picture.WidthPixels() >= 1 && picture.HeightPixels() >= 1;
}

}  // namespace

bool IsPictureFile(const std::string& path) {
    try {
        if (!LoadsWithASize(path)) return false;
        if (PathTail(path) != "gif") return true;
        pictures::cGIF gif;
        return gif.LoadFromFile(path) && gif.FramesCount() != 0;
    } catch (...) {
        return false;  // a picture that does not load is not a find
    }
}

}  // namespace scan::win
