#pragma once
// Plain PNG files through the image library, drawn on white as the PNG loader draws them: the
// platform's PNG codec costs several milliseconds a file, which a page of thumbnails cannot
// afford.

#include <string>

#include "base/ByteReader.h"
#include "forms/Picture.h"

namespace pictures {

// The picture of the PNG file `path`, whose bytes `file` are, when nothing in it leaves room
// for a different result: at most 8 bits a sample, no colour profile, no gamma other than the
// display's own, and every pixel either opaque or fully transparent (white). The empty picture
// for any other file, which then goes to the PNG loader.
forms::Picture PlainPngOnWhite(base::ByteView file, const std::string& path);

}  // namespace pictures
