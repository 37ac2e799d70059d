#pragma once
// The one call that puts a picture file into a picture box, choosing the loader by the last
// three letters of the name.

#include <string>
#include <string_view>

#include "base/ByteReader.h"
#include "forms/Picture.h"
#include "forms/PictureBox.h"
#include "pictures/PictureHeaderCheck.h"

namespace pictures {

constexpr long kErrPictureLoad = 99;

enum class PictureLoaderKind { Library, Png, Platform, IconByCount, AniFirstFrame };

// The loader for a name: TGA, IFF, PCX, JPG, TIF, GIF, PPM go to the image library, PNG to
// GDI+, ICO by its image count, ANI to its first frame, BMP, WMF and every other name to the
// platform's picture loader. Case is ignored; only the last three characters count.
PictureLoaderKind PictureLoaderFor(std::string_view path);

// Clears the box and makes the file's picture its picture, at the picture's own size. On any
// failure the box is left empty and base::RuntimeError 99 is raised. A picture with an alpha
// channel (a bitmap whose header gives one, a 32-bit icon image, TGA or TIFF) is drawn over
// white, as transparent PNGs are.
void LoadPictureFile(const std::string& path, forms::PictureBox& box);

// LoadPictureFile for the bytes of a file named `name`, read from memory: the name chooses the
// loader and the same budget checks come first. Animated cursors are read from files only: for
// them the box is left empty and error 99 raised.
void LoadPictureBytes(base::ByteView bytes, const std::string& name, forms::PictureBox& box);

// Whether LoadPictureBytes would give a box a picture of at least a pixel each way: the same
// loaders and budget checks, without a box and without copying a loader's picture to measure it.
// Throws std::bad_alloc when the check runs out of memory (as LibraryFileLoadsWithASize).
bool BytesLoadWithASize(base::ByteView bytes, const std::string& name);

// What the budget check that comes before the loader of `name` refuses these bytes for; None
// when they pass it (the decoder may still refuse them).
BudgetRefusal BytesBudgetRefusal(base::ByteView bytes, const std::string& name);
// The same for the file at `path`; None as well when it cannot be read.
BudgetRefusal FileBudgetRefusal(const std::string& path);

// For a file of the image library's formats: whether LoadPictureFile would give a box a picture
// of at least a pixel each way, found by the same budget checks and decoder without a box, the
// platform making a bitmap of the picture's first row only. False for every other name.
bool LibraryFileLoadsWithASize(const std::string& path);

// The first frame of an animated cursor as a 32 x 32 icon drawn on the box's background; the
// box is left empty when the file gives no icon (false).
bool DrawAniFirstFrame(const std::string& path, forms::PictureBox& box);
// LoadPictureFile for an animated cursor whose bytes were read whole from `path`: the same checks
// on them, the file read again only where the platform's loader takes the whole cursor.
void LoadAniFileBytes(base::ByteView bytes, const std::string& path, forms::PictureBox& box);

// The platform's picture loader (bitmaps, metafiles, icons and what else it reads). Raises
// base::RuntimeError 53 for a missing file and 481 for one it cannot read.
forms::Picture LoadPicturePlatform(const std::string& path);
// The same for a file's bytes in memory (481 when it cannot read them).
forms::Picture LoadPicturePlatformBytes(base::ByteView bytes);
// The size in pixels of the picture LoadPicturePlatformBytes gives, measured without copying
// it out of the loader; raises as that does.
SIZE LoadedPlatformBytesSize(base::ByteView bytes);

}  // namespace pictures
