#pragma once
// PNG pictures through the flat API of GDI+ (gdiplus.dll from the system folder), started and
// shut down around every load; the picture is drawn onto a background colour.

#include <windows.h>

#include <string>

#include "base/ByteReader.h"
#include "forms/Picture.h"
#include "forms/PictureBox.h"

namespace pictures {

constexpr long kErrGdiplusLoad = 999;
constexpr const char* kGdiplusSource = "GDI+ Module";
constexpr COLORREF kPngBackColor = 0xFFFFFF;
// The largest picture drawn into a bitmap (checked before the bitmap is made).
constexpr unsigned long long kGdiplusMaxPixels = 64ull * 1024 * 1024;

// Loads a picture file into a bitmap of width x height (-1 by -1: its own size, written back),
// drawn over `backColor`, stretched or with its proportions kept. Raises base::RuntimeError 999
// ("GDI+ Module", "Error loading picture " and the path).
forms::Picture LoadPictureGdip(const std::string& path, long& width, long& height,
                               COLORREF backColor = kPngBackColor, bool keepRatio = false);

// LoadPictureGdip for a file's bytes in memory; the error names "(memory)" for the path.
forms::Picture LoadPictureGdipBytes(base::ByteView bytes, long& width, long& height,
                                    COLORREF backColor = kPngBackColor, bool keepRatio = false);
// The size of the picture LoadPictureGdipBytes gives at its own size, found without drawing
// the picture (through GDI+'s own PNG decoder when it can be had); raises as that does.
SIZE LoadedGdipBytesSize(base::ByteView bytes);

// The box's picture becomes the file drawn on white, at its own size unless `fitToBox`.
void LoadPngIntoPictureBox(const std::string& path, forms::PictureBox& box, bool fitToBox = false);

// The box's picture becomes the bytes' picture drawn on white, at its own size.
void LoadPngBytesIntoPictureBox(base::ByteView bytes, forms::PictureBox& box);

// Where an image of imageW x imageH lands in a box of width x height with its ratio kept.
RECT KeepRatioRect(unsigned imageW, unsigned imageH, long width, long height);

}  // namespace pictures
