#pragma once
// The kinds of TIFF the image library's reader does not decode, told from the first directory:
// so that a TIFF the picture check refuses for its kind is told as such, not passed over as no
// picture.

#include <string>

#include "base/ByteReader.h"

namespace pictures {

// Why the library cannot decode the TIFF `file` (its first page), in the user's words ("12 bits
// a sample"); empty when its kind is one the library decodes, or its first directory cannot be
// read.
std::string TiffKindNotDecoded(base::ByteView file);

}  // namespace pictures
