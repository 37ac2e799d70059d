#pragma once
// A stream over a copy of bytes in memory, for the platform's loaders that read streams.

#include <objidl.h>

#include "base/ByteReader.h"

namespace pictures {

// A stream on a copy of `bytes` that frees the copy when released; nullptr when `bytes` is
// empty or the memory or the stream cannot be had.
IStream* StreamOnCopy(base::ByteView bytes);

}  // namespace pictures
