#pragma once
// Whether the platform's cursor loader can take an animated cursor without reading past its
// bytes. That loader walks the chunks of the "ACON" form one level deep (a list's insides are
// skipped), takes the first "anih" chunk and the first "LIST" of type "fram", and reads the
// header's number of frames one after another from the start of that list, each as an icon file
// of its chunk's size, whatever the list holds. Its own checks measure against the sizes that
// the file states, so a list without the frames it promises sends it outside the file.

#include "base/ByteReader.h"

namespace pictures {

// True when every byte that loader reads lies in `file` and each frame it takes is an "icon"
// chunk holding an icon directory whose images lie inside the chunk.
bool AniReadableByPlatform(base::ByteView file);

}  // namespace pictures
