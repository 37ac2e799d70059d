#pragma once
// A look at the first bytes of a picture file before any decoder runs: pictures whose header
// claims more pixels than we allow are refused before anything is allocated for them.

#include <cstdint>
#include <optional>

#include "base/ByteReader.h"

namespace pictures {

constexpr std::uint64_t kLoaderMaxPixels = 64ull * 1024 * 1024;
// Enough of a file's start to see the sizes of every format checked here.
constexpr std::size_t kLoaderPeekBytes = 64;

// The width x height a BMP, PNG, PCX or binary PPM header claims; nothing for other files.
std::optional<std::uint64_t> ClaimedPixels(base::ByteView head);

// True when the header claims a size we refuse (above the cap, or a side of 0).
bool ClaimsTooManyPixels(base::ByteView head);

// The platform's loader trusts the offsets and sizes inside bitmaps and icon files: true only
// when every one of them points inside `file`. Other files are left to the loader.
bool PlatformBytesSafe(base::ByteView file);
bool BitmapDataFits(base::ByteView file);
bool IconEntriesFit(base::ByteView file);

}  // namespace pictures
