#pragma once
// What one picture may cost the loader: every header check refuses a file past these numbers
// before any decoder or platform call sees it.

#include <cstdint>

namespace pictures::budget {

// Files are checked whole (a file on disk through a read-only mapping), and only then handed to
// a decoder: the largest uncompressed picture within the budget below (72 MiB at 16 bits a
// sample) fits with its headers, colour table and metadata.
constexpr std::uint64_t kMaxFileBytes = 80ull * 1024 * 1024;

// Pixels of one picture, and of each of its frames, pages or icon images (4096 x 3072, a
// 12-megapixel photo): one copy at 32 bits is 48 MiB, and a check holds up to three at once
// (the platform's picture, its copy and the box's), measured at 145 MiB, well under the
// 256 MiB a check may take in the 2 GiB of a 32-bit process.
constexpr std::uint64_t kMaxPixels = 12ull * 1024 * 1024;

// Pixels of one JPEG photo (16384 x 8192; cameras and phones write 12 to 100 megapixels). A
// JPEG past kMaxPixels is decoded at the reader's 1/2, 1/4 or 1/8 scale, the largest that keeps
// the decoded image within kMaxPixels, so the check, a thumbnail and the viewer hold no more than
// for a picture within the budget; one of several scans also keeps its coefficients at full
// size, which kMaxJpegCoefficientBytes bounds.
constexpr std::uint64_t kMaxPhotoPixels = 128ull * 1024 * 1024;

// The divisor (1, 2, 4 or 8) of the scale a `width` x `height` JPEG is decoded at, the smallest
// whose image holds at most kMaxPixels; 0 for a photo past kMaxPhotoPixels or without pixels.
constexpr unsigned JpegScaleDivisor(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0 || width > kMaxPhotoPixels || height > kMaxPhotoPixels ||
        width * height > kMaxPhotoPixels)
        return 0;
    for (unsigned d = 1; d <= 8; d *= 2) {
        if (((width + d - 1) / d) * ((height + d - 1) / d) <= kMaxPixels) return d;
    }
    return 0;
}

// Bytes the decoder may hold for one picture's image at the samples' real width (at least 4
// bytes a pixel; 8 for 16-bit PNG, 6 for 16-bit PPM). With the 48 MiB device bitmap beside it a
// check stays near 136 MiB.
constexpr std::uint64_t kMaxDecoderBytes = 88ull * 1024 * 1024;

// Coefficients a JPEG of several scans keeps besides its image, 2 bytes each: four components at
// full resolution over the pixel budget (a CMYK photo; 4:4:4 colour takes three quarters of it,
// 4:2:0 three eighths). The image, these and the device bitmap stay under 200 MiB.
constexpr std::uint64_t kMaxJpegCoefficientBytes = kMaxPixels * 4 * 2;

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
