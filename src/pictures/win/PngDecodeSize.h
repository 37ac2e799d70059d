#pragma once
// The size GDI+ gives a PNG held in memory, found through the imaging component's PNG decoder,
// whose class object is kept from one call to the next.

#include <windows.h>

#include <optional>

#include "base/ByteReader.h"

namespace pictures {

// GDI+ reads a PNG through that decoder: it decodes it, converts formats GDI+ holds no bitmap
// for (and, as GDI+ does, grey and keyed-transparency pictures) to 32-bit BGRA, and copies
// every row out. This makes the same calls on a stream over a copy of `bytes` and copies each
// row into one row's buffer: the picture's size when every call succeeds, 0 x 0 when one
// fails. Nothing when `bytes` do not start with the PNG signature or the decoder cannot be
// had: GDI+ itself is then the judge.
std::optional<SIZE> DecodedPngSize(base::ByteView bytes);

}  // namespace pictures
