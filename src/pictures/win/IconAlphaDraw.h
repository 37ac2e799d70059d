#pragma once
// Drawing an icon image with an alpha channel as the platform draws its icon: blended over
// what is there, stretched dropping rows and columns.

#include <windows.h>

#include "pictures/IconAlphaImage.h"

namespace pictures {

// False, drawing nothing, where the platform would not blend (a target of 8 bits a pixel or
// fewer) or the blend fails: the caller then draws the icon itself.
bool DrawAlphaIconImage(HDC dc, const RECT& to, const AlphaIconImage& image);

}  // namespace pictures
