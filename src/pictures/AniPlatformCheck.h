#pragma once
// Whether the platform's cursor loader can take an animated cursor without reading past its
// bytes. That loader walks the chunks of the "ACON" form one level deep (a list's insides are
// skipped), takes the first "anih" chunk and the first "LIST" of type "fram", and reads the
// header's number of frames one after another from the start of that list, each as an icon file
// of its chunk's size, whatever the list holds and whatever the chunks' ids. Its own checks
// measure against the sizes that the file states, so a list without the frames it promises
// sends it outside the file. It reads a "seq " and a "rate" table for every step of the header,
// however short their chunks are.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/ByteReader.h"

namespace pictures {

// A frame as that loader takes it: the icon file at `at`, of its chunk's size.
struct AniPlatformFrame {
    std::uint64_t at = 0;
    std::uint64_t size = 0;
};

// The frames that loader reads, when every byte it reads lies in `file` and each frame it takes
// is a chunk holding an icon directory whose images lie inside the chunk, each image followed by
// at least a bitmap header's bytes of the file; nothing otherwise.
std::optional<std::vector<AniPlatformFrame>> AniFramesReadByPlatform(base::ByteView file);
bool AniReadableByPlatform(base::ByteView file);

// The image the platform's cursor loader shows first, for a file AniReadableByPlatform takes:
// when no sequence sends the first step elsewhere, the first frame's, and when that frame's
// directory lists one image, the loader takes that image and makes it a frame of the header's
// width and height (the image's entry's when the header gives none). `at` is the image's offset
// (its bitmap header's); the loader reads it up to the file's end.
struct AniShownImage {
    std::uint64_t at = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
// Nothing when the file is not taken, or the first step may show another frame or image.
std::optional<AniShownImage> AniFirstShownImage(base::ByteView file);

}  // namespace pictures
