#pragma once
// Writing pictures as 24-bit, three-plane PCX files, and the length a candidate PCX gets when
// it is decoded and written again that way.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/ByteReader.h"
#include "pictures/PcxReader.h"

namespace pictures {

// The largest side the 16-bit header fields can hold.
constexpr int kPcxMaxSide = 32767;

// The whole file: header (window 1,1 to W,H, BytesPerLine the width rounded up to even), then
// per scanline the red, green and blue plane lines, run-length encoded when `compress` is set.
// Nothing when a side is 0 or it, or the even line length, does not fit the header.
std::optional<std::vector<std::uint8_t>> EncodePcxFile(const PcxPicture& picture, bool compress);

// What decoding a candidate and writing it again as a compressed file yields in bytes, without
// building the file. A candidate whose pixels cannot be decoded is written as a blank (white)
// picture of its header's size. Nothing when the header is no PCX header or gives a size that
// cannot be written. The length is capped at `limit`, where counting stops.
std::optional<std::size_t> PcxReencodedLength(base::ByteView file, std::uint64_t limit = UINT64_MAX);

}  // namespace pictures
