#pragma once
// What one picture may cost the loader: every header check refuses a file past these numbers
// before any decoder or platform call sees it.

#include <cstdint>

namespace pictures::budget {

// Files are read whole for the check, and only then handed to a decoder: the largest
// uncompressed picture the decoder budget below allows (64 MiB of pixels) fits with its
// headers, colour table and metadata.
constexpr std::uint64_t kMaxFileBytes = 80ull * 1024 * 1024;

// Pixels of one picture, and of each of its frames, pages or icon images (4096 x 4096): at 32
// bits a pixel that is 64 MiB, and a load holds the decoder's image, the device bitmap and the
// box's copy at once, so a check stays near 192 MiB, under the 256 MiB it may take in a 32-bit
// process of 2 GiB.
constexpr std::uint64_t kMaxPixels = 16ull * 1024 * 1024;

// Bytes the decoder itself may hold for one picture: the pixels above at 4 bytes each. Deeper
// samples (16-bit PNG, PPM and TIFF) and the coefficients of a progressive JPEG count at their
// real width, so those pictures get fewer pixels.
constexpr std::uint64_t kMaxDecoderBytes = 64ull * 1024 * 1024;

// Pixels of all frames of an animation together: the GIF reader of the check keeps every frame
// at a byte a pixel plus a mask, about 72 MiB at this figure, and refuses more itself.
constexpr std::uint64_t kMaxAnimationPixels = 64ull * 1024 * 1024;

// Scans of one JPEG: a progressive file holds about ten, and the library passes over the
// whole picture once per scan (14 ms at 64 megapixels), so 100 keep a check under a second.
constexpr std::uint32_t kMaxJpegScans = 100;

// Records of one metafile: clip art holds a few thousand; the platform plays each one, so this
// keeps the playing of a check well under a second.
constexpr std::uint32_t kMaxMetafileRecords = 200000;

// Directories of one TIFF (pages and their sub-directories): a long fax holds a few hundred;
// the walk also ends on a chain that loops.
constexpr std::uint32_t kMaxTiffDirectories = 1024;

// Strip or tile offsets of one TIFF page: the library widens each to 8 bytes, so 8 MiB; a page
// within the pixel budget never needs more than this with one row a strip.
constexpr std::uint32_t kMaxTiffStrips = 1024 * 1024;

// Pictures inside pictures (a PNG in an icon in a cursor frame, an EMF in a WMF, TIFF
// sub-directories): real files nest two deep; deeper nesting is refused, never followed.
constexpr int kMaxNesting = 4;

// The largest ratio deflate reaches (258 bytes from 2 bits): compressed data smaller than
// this share of the picture can never fill it.
constexpr std::uint64_t kDeflateMaxRatio = 1032;

// The largest ratio of IFF's ByteRun1 run-length coding (2 bytes give 128).
constexpr std::uint64_t kByteRun1MaxRatio = 64;

}  // namespace pictures::budget
