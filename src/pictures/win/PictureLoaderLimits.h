#pragma once
// Offsets inside bitmaps, icon files and PNG files, checked before the platform's loaders
// follow them.

#include <cstdint>

#include "base/ByteReader.h"

namespace pictures {

// The platform's loader trusts the offsets and sizes inside bitmaps and icon files: true only
// when every one of them points inside `file`. Other files are left to the loader.
bool PlatformBytesSafe(base::ByteView file);
bool BitmapDataFits(base::ByteView file);
bool IconEntriesFit(base::ByteView file);

// GDI+ walks a PNG's chunks in memory by their lengths and reads past the end at one that runs
// past it: true when every chunk before IEND lies inside `file`. A tail too short for a chunk's
// header, and bytes that are no PNG, are left to the reader.
bool PngChunksFit(base::ByteView file);

}  // namespace pictures
