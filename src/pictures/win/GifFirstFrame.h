#pragma once
// The first image of a GIF file as the image library gives it (its own size, its palette's
// colours), decoded here from bytes already in memory: the library's GIF reader costs tens of
// milliseconds a file, which a page of thumbnails cannot afford.

#include "base/ByteReader.h"
#include "forms/Picture.h"

namespace pictures {

// The first image of an ordinary GIF file as a device-dependent bitmap; the empty picture for
// any file off the plain path (damaged or short data, no palette, an index past the palette,
// unusual code sizes), which the library then reads as before.
forms::Picture GifFirstFramePicture(base::ByteView file);

// True only for a GIF the image library is sure to read with a picture of its first image:
// every block whole from the screen to the trailer, every image inside the screen, and the first
// image whole on the plain path above. False says nothing either way.
bool GifLibraryReadsForSure(base::ByteView file);

}  // namespace pictures
