#pragma once
// The icon model's drawing side: filling an image from a drawing surface, drawing an image or
// its mask, system icon handles, and reading icon resources of a program file.

#include <windows.h>

#include <string>

#include "forms/Picture.h"
#include "pictures/IconFile.h"

namespace pictures {

// Transparent colour that means "the colour of the pixel at (x, y)".
constexpr long kTransparentFromCorner = -1;

// Fills image `index` from the area at (x, y) of `dc`, its own size. Pixels of the transparent
// colour (or, with `maskDc`, the pixels of that DC's background colour) become transparent in
// the mask and black in the colour bits. `useTransparentColour` has no effect.
void SetIconFromBitmap(cFileIcon& icon, HDC dc, long index, long x, long y,
                       bool useTransparentColour, long transparentColour, HDC maskDc = nullptr);

// Draws the colour image (type 0) or the mask (any other type) at (x, y), stretched to
// width x height unless both are 0.
void DrawIconImage(const cFileIcon& icon, HDC dc, long index, long type, long x, long y, long width,
                   long height, DWORD rasterOp);

// A system icon made of the image and its mask, hot spot (0, 0); owned by the caller (null on
// failure).
HICON IconHandle(const cFileIcon& icon, HDC dc, long index);
// The same wrapped in a picture that owns it; the empty picture when there is no handle.
forms::Picture IconPicture(const cFileIcon& icon, HDC dc, long index);

// Replaces the icon with an icon group of a program file, found by number (id not 0) or by name.
// Raises 1054 to 1057 as base::RuntimeError; false for a group without images.
bool LoadIconFromEXE(cFileIcon& icon, const std::string& file, long id, const std::string& name);

}  // namespace pictures
