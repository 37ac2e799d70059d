#pragma once
// Offsets inside bitmaps and icon files, checked before the platform's loader follows them.

#include <cstdint>

#include "base/ByteReader.h"

namespace pictures {

// The platform's loader trusts the offsets and sizes inside bitmaps and icon files: true only
// when every one of them points inside `file`. Other files are left to the loader.
bool PlatformBytesSafe(base::ByteView file);
bool BitmapDataFits(base::ByteView file);
bool IconEntriesFit(base::ByteView file);

}  // namespace pictures
