#pragma once
// Plain PNG files through the image library, drawn on white as the PNG loader draws them: the
// platform's PNG codec costs several milliseconds a file, which a page of thumbnails cannot
// afford.

#include "base/ByteReader.h"
#include "forms/Picture.h"
#include "pictures/win/FreeImageApi.h"

namespace pictures {

// The picture of the PNG file whose bytes are `file`, when nothing in it leaves room
// for a different result: at most 8 bits a sample, no colour profile, no gamma other than the
// display's own, and transparency only in an alpha channel or as fully transparent palette
// entries. Transparent pixels are blended on white. The empty picture for any other file,
// which then goes to the PNG loader.
forms::Picture PlainPngOnWhite(base::ByteView file);

// The library image PlainPngOnWhite makes its picture of: 24-bit colour for a file without
// transparency, 32-bit colour and alpha otherwise, owned by the caller (UnloadImage). Null where
// PlainPngOnWhite gives the empty picture.
FIBITMAP* PlainPngOnWhiteImage(const FreeImageApi& fi, base::ByteView file);

}  // namespace pictures
